/*
 * Judges a radio image before programming and turns the results into keys, subjects and text.
 * CheckImage first asks LayoutError whether the counts leave an image that can be split into
 * records; if not, that one error is the whole result. Otherwise a Checker walks the header, the
 * groups and the channels and appends warnings to the vector CheckImage owns. The functions that
 * describe a finding work without the image, from the finding, the field table and, for its text,
 * the message store.
 */
#include "channels/image_checks.h"

#include <algorithm>
#include <optional>

#include "channels/channel_frequencies.h"
#include "channels/frequency_plan.h"
#include "channels/frequency_text.h"
#include "params/field_codecs.h"
#include "params/field_table.h"
#include "params/field_values.h"

namespace pelkova {
namespace {

constexpr double kHertzPerMegahertz = 1e6;

Finding ImageError(CheckCode code, int64_t value) {
  return {.severity = Severity::kError, .code = code, .value = value};
}

// The error that makes the bytes no image at all: then nothing inside it can
// be told apart, and no other finding is made.
std::optional<Finding> LayoutError(const RadioImage& image) {
  const int channels = image.ChannelCount();
  const int groups = image.GroupCount();
  switch (FindImageFault(image.Bytes())) {
    case ImageFault::kNone: break;
    case ImageFault::kChannelCount: return ImageError(CheckCode::kChannelCount, channels);
    case ImageFault::kGroupCount: return ImageError(CheckCode::kGroupCount, groups);
    case ImageFault::kCutShort:
      // The size reported is the one the counts call for, not the number of bytes present.
      return ImageError(CheckCode::kChecksumOutside, static_cast<int64_t>(TotalSizeFor(channels, groups)));
  }
  return std::nullopt;
}

// Needs an image that passed LayoutError: Header() takes the first kHeaderSize bytes unchecked. It
// keeps references to the image, the messages and the findings, so it must not outlive them;
// CheckImage uses it as a temporary.
class Checker {
 public:
  Checker(const RadioImage& image, const MessageStore& messages, std::vector<Finding>& findings)
      : image_(image), messages_(messages), findings_(findings) {
    // The plan must be set from this header before Records runs, since both the decoding of
    // frequencies and the choice of band limits read it.
    plan_.FollowImage(Header());
  }

  void Records() {
    Fields(Record::kHeader, 0, {Header(), {}, {}});
    // Groups and channels are indexed from 0 in the image but numbered from 1 in findings, hence g
    // + 1 and c + 1.
    for (int g = 0; g < image_.GroupCount(); ++g) Fields(Record::kGroup, g + 1, {Header(), image_.Group(g), {}});
    for (int c = 0; c < image_.ChannelCount(); ++c) {
      const std::span<const uint8_t> record = image_.Channel(c);
      Fields(Record::kChannel, c + 1, {Header(), {}, record});
      Frequencies(c + 1, record);
    }
  }

 private:
  std::span<const uint8_t> Header() const { return image_.Bytes().first(kHeaderSize); }

  // Returns the new finding so that the caller can add to it. The reference is good only until the
  // next append, which may move the vector's elements.
  Finding& Warn(Record record, int number, int field, CheckCode code, int64_t value = 0) {
    return findings_.emplace_back(Finding{.severity = Severity::kWarning,
                                          .code = code,
                                          .record = record,
                                          .number = number,
                                          .field = field,
                                          .value = value});
  }

  // Runs through the whole field table and skips fields of other records, so warnings come in
  // field order within a record.
  void Fields(Record record, int number, const FieldRecords& records) {
    for (int f = 0; f < kFieldCount; ++f) {
      const FieldDescription& d = FieldAt(f);
      if (d.value.record != record) continue;
      // Message 0 stands for a field without choice items. The two counts let a range depend on
      // the image: with one group, a channel's group index of 1 is out of range.
      const FieldContext context{d.message != 0 ? messages_.MessageText(d.message) : std::string_view{},
                                 image_.ChannelCount(), image_.GroupCount()};
      const int value = ReadFieldValue(d, records);
      if (!InFieldRange(d, value, context)) Warn(record, number, f, CheckCode::kOutOfRange, value);
    }
  }

  // A channel with neither frequency is one finding; one without a single
  // direction's names that direction's field.
  void Frequencies(int number, std::span<const uint8_t> record) {
    const bool transmit = HasFrequency(Direction::kTransmit, record);
    const bool receive = HasFrequency(Direction::kReceive, record);
    // Returning here keeps the loop below from adding two more findings for the same channel.
    if (!transmit && !receive) {
      Warn(Record::kChannel, number, kNoField, CheckCode::kNoFrequency);
      return;
    }
    const BandLimit& band = kBandLimits[static_cast<size_t>(plan_.FrequencyBand())];
    for (const Direction d : {Direction::kTransmit, Direction::kReceive}) {
      const int field = FrequencyField(d);
      if (!HasFrequency(d, record)) {
        Warn(Record::kChannel, number, field, CheckCode::kNoFrequency);
        continue;
      }
      const double hz = DecodeFrequency(plan_, d, Header(), record);
      // Both limits belong to the band: with a top of 174 MHz, 174,000,000 Hz passes and
      // 174,012,500 Hz is warned about.
      if (hz < band.lowest_mhz * kHertzPerMegahertz || hz > band.highest_mhz * kHertzPerMegahertz) {
        Warn(Record::kChannel, number, field, CheckCode::kOutsideBand, static_cast<int64_t>(hz)).band =
            plan_.FrequencyBand();
      }
    }
  }

  // Finds the field number by kind and direction, so the numbers are not repeated here. Without a
  // match the finding names the channel alone.
  static int FrequencyField(Direction d) {
    for (int f = 0; f < kFieldCount; ++f) {
      const FieldDescription& field = FieldAt(f);
      if (field.kind == FieldKind::kFrequency && field.transmit == (d == Direction::kTransmit)) return f;
    }
    return kNoField;
  }

  const RadioImage& image_;
  const MessageStore& messages_;
  std::vector<Finding>& findings_;
  FrequencyPlan plan_;
};

// Starts with a blank because FindingText appends it straight to the message; codes without a
// figure give an empty string.
std::string Figure(const Finding& finding) {
  switch (finding.code) {
    case CheckCode::kTooLarge:
    case CheckCode::kChannelCount:
    case CheckCode::kGroupCount:
    case CheckCode::kChecksumOutside:
    case CheckCode::kOutOfRange: return " " + std::to_string(finding.value);
    case CheckCode::kOutsideBand: {
      const BandLimit& band = kBandLimits[static_cast<size_t>(finding.band)];
      // For 174,012,500 Hz in band 1 this gives " 174.0125 (132-174)"; the limits are cut to whole
      // megahertz.
      return " " + std::string(TrimBlanks(FrequencyText(static_cast<double>(finding.value)))) + " (" +
             std::to_string(static_cast<int>(band.lowest_mhz)) + "-" +
             std::to_string(static_cast<int>(band.highest_mhz)) + ")";
    }
    case CheckCode::kNoFrequency:
    case CheckCode::kNotSaved: break;
  }
  return {};
}

}  // namespace

std::vector<Finding> CheckImage(const RadioImage& image, const MessageStore& messages, bool in_data_file) {
  std::vector<Finding> findings;
  const std::optional<Finding> layout = LayoutError(image);
  if (layout) {
    findings.push_back(*layout);
    return findings;
  }
  // Does not end the check: an image of 2002 bytes gets this error and its warnings too. It comes
  // before the first warning to keep errors in front.
  if (image.TotalSize() >= kProgramSizeLimit) {
    findings.push_back(ImageError(CheckCode::kTooLarge, static_cast<int64_t>(image.TotalSize())));
  }
  if (!in_data_file) findings.push_back({.severity = Severity::kWarning, .code = CheckCode::kNotSaved});
  Checker(image, messages, findings).Records();
  return findings;
}

bool HasErrors(std::span<const Finding> findings) {
  return std::ranges::any_of(findings, [](const Finding& f) { return f.severity == Severity::kError; });
}

std::string_view SeverityKey(Severity severity) { return severity == Severity::kError ? "error" : "warning"; }

std::string_view CheckCodeKey(CheckCode code) {
  switch (code) {
    case CheckCode::kTooLarge: return "too_large";
    case CheckCode::kChannelCount: return "channel_count";
    case CheckCode::kGroupCount: return "group_count";
    case CheckCode::kChecksumOutside: return "checksum_outside";
    case CheckCode::kNoFrequency: return "no_frequency";
    case CheckCode::kOutOfRange: return "out_of_range";
    case CheckCode::kOutsideBand: return "outside_band";
    case CheckCode::kNotSaved: return "not_saved";
  }
  return {};
}

// A header finding adds no record name, so it reads as the field alone, or as "image" when it has
// no field either.
std::string FindingSubject(const Finding& finding) {
  std::string subject;
  if (finding.record == Record::kGroup) subject = "group " + std::to_string(finding.number);
  if (finding.record == Record::kChannel) subject = "channel " + std::to_string(finding.number);
  if (finding.field != kNoField) {
    if (!subject.empty()) subject += ' ';
    subject += "field " + std::to_string(finding.field) + " " + std::string(FieldAt(finding.field).key);
  }
  return subject.empty() ? "image" : subject;
}

std::string FindingText(const Finding& finding, const MessageStore& messages) {
  // The code is the index into the message table. The static_assert beside that table compares
  // sizes, not order, so reordering the codes alone would compile and pair them with the wrong
  // texts.
  return std::string(messages.MessageText(kCheckCodeMessages[static_cast<size_t>(finding.code)])) + Figure(finding);
}

}  // namespace pelkova
