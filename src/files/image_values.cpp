/*
 * Lists an image and its template as keyed text cells, and holds the helpers that read such cells
 * back. ListImageValues goes through the header, the template, the groups and the channels in that
 * order; AddFields reads each record's fields and has them formatted. Bits that no field covers
 * are gathered by OtherBitsText and put back by ReadOtherBits, both under the mask from
 * OtherBitsMask. The field lists and masks follow from the fixed field table, so they are worked
 * out at first use and then shared.
 */
#include "files/image_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

#include "channels/channel_records.h"
#include "channels/frequency_plan.h"
#include "files/frequency_cells.h"
#include "files/value_cells.h"
#include "params/field_codecs.h"
#include "params/field_labels.h"
#include "platform/terminal/cp437.h"

namespace pelkova {
namespace {

// What each value of no field is, for the text form's comment beside it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kAbout{{
    {kFrequencyBandKey, "band of the frequencies: 0 66-88, 1 132-174, 2 390-520 MHz"},
    {kTxPlanBaseKey, "plan base of the TX frequencies"},
    {kRxPlanBaseKey, "plan base of the RX frequencies"},
    {kOtherBitsKey, "bits no value covers: byte:bits"},
    {kGroupListKey, "the groups as the image holds them: not rebuilt on import"},
}};

// The header values that have keys of their own, or follow from the records there are.
constexpr std::array<BitField, 5> kNamedHeaderBits{header::kFrequencyBand, header::kTxPlanBase, header::kRxPlanBase,
                                                   header::kChannelCount, header::kGroupCount};

// The kinds whose values are named by items of a message; ContextOf fetches the text for these
// alone.
bool IsChoice(FieldKind kind) {
  return kind == FieldKind::kChoice || kind == FieldKind::kModel || kind == FieldKind::kFrequencyPlan ||
         kind == FieldKind::kChoicePair;
}

// Starts with every bit of the record set and clears those some field owns. A field's flag may lie
// in another record than its value, so the two are tested separately.
std::vector<uint8_t> UncoveredBits(Record record) {
  std::vector<uint8_t> mask(RecordSize(record), 0xFF);
  auto clear = [&mask](const BitField& bits) {
    for (size_t at = 0; at < mask.size(); ++at) mask[at] &= static_cast<uint8_t>(~bits.BitsIn(at));
  };
  for (int field = 0; field < kFieldCount; ++field) {
    const FieldDescription& d = FieldAt(field);
    if (d.value.record == record) clear(d.value);
    if (d.flag.Present() && d.flag.record == record) clear(d.flag);
  }
  // These bits are written under their own keys or follow from the number of records; left in the
  // mask they would show up a second time as other bits.
  if (record == Record::kHeader) {
    for (const BitField& bits : kNamedHeaderBits) clear(bits);
  }
  return mask;
}

// Holds references to the caller's plan and messages, so it must not outlive the listing.
struct ListContext {
  const FrequencyPlan& plan;
  const MessageStore& messages;
  int channels;
  int groups;
  int decimals;
};

// Appends one value per field, in the order of fields. The records must include the header even
// for a channel, because a frequency takes its plan base from there.
void AddFields(std::vector<ImageValue>& values, ValuePlace place, int number, const std::vector<int>& fields,
               const FieldRecords& records, const ListContext& list) {
  for (const int field : fields) {
    const FieldDescription& d = FieldAt(field);
    const int value = ReadFieldValue(d, records);
    std::string cell;
    if (d.kind == FieldKind::kFrequency) {
      const Direction direction = d.transmit ? Direction::kTransmit : Direction::kReceive;
      // For a frequency field the first entry of also is the plan base of its direction, read from
      // the header.
      const uint8_t base = static_cast<uint8_t>(d.also[0].Read(records.header));
      cell = FrequencyCell(list.plan, direction, base, StoredFrequency::OfValue(value), list.decimals);
    } else {
      cell = FieldCell(d, value, ContextOf(d, list.messages, list.channels, list.groups));
    }
    values.push_back({place, number, field, d.key, std::move(cell)});
  }
}

}  // namespace

// Labels are stored in field order, so the field number is the index that Of uses.
ValueLabels::ValueLabels(const MessageStore& messages) {
  for (int field = 0; field < kFieldCount; ++field) fields_.push_back(Cp437TextToUtf8(FieldLabel(field, messages)));
}

// Template values carry a field number too and so get that field's label. A key that is neither a
// field's nor in kAbout gives an empty text.
std::string_view ValueLabels::Of(const ImageValue& value) const {
  if (value.field != kNoField) return fields_.at(static_cast<size_t>(value.field));
  const auto about =
      std::find_if(kAbout.begin(), kAbout.end(), [&value](const auto& a) { return a.first == value.key; });
  return about == kAbout.end() ? std::string_view() : about->second;
}

// A field belongs to the record that holds its value, wherever its flag lies. Table order is kept,
// and with it the order in which values are listed.
const std::vector<int>& FieldsOf(Record record) {
  // The field table is fixed: each record's fields are picked from it once.
  static const std::array<std::vector<int>, kRecordKinds> fields = [] {
    std::array<std::vector<int>, kRecordKinds> by_record;
    for (int field = 0; field < kFieldCount; ++field) {
      by_record.at(static_cast<size_t>(FieldAt(field).value.record)).push_back(field);
    }
    return by_record;
  }();
  return fields.at(static_cast<size_t>(record));
}

FieldContext ContextOf(const FieldDescription& d, const MessageStore& messages, int channels, int groups) {
  FieldContext context;
  if (IsChoice(d.kind)) context.items = messages.MessageText(d.message);
  context.channel_count = channels;
  context.group_count = groups;
  return context;
}

const std::vector<uint8_t>& OtherBitsMask(Record record) {
  // Fixed by the field table: found once for each record.
  static const std::array<std::vector<uint8_t>, kRecordKinds> masks = [] {
    std::array<std::vector<uint8_t>, kRecordKinds> by_record;
    for (size_t r = 0; r < kRecordKinds; ++r) by_record.at(r) = UncoveredBits(static_cast<Record>(r));
    return by_record;
  }();
  return masks.at(static_cast<size_t>(record));
}

std::string HexByte(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

// bytes must be at least as long as the record, as the mask's size drives the loop. With mask 0x80
// at byte 27, a byte of 0xC3 gives "27:0x80"; bytes without such bits are left out.
std::string OtherBitsText(Record record, std::span<const uint8_t> bytes) {
  const std::vector<uint8_t>& mask = OtherBitsMask(record);
  std::string text;
  for (size_t at = 0; at < mask.size(); ++at) {
    const int bits = bytes[at] & mask[at];
    if (bits == 0) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(at) + ":" + HexByte(bits);
  }
  return text.empty() ? "none" : text;
}

// Items are collected in bits first and written only at the end, so a refused text leaves bytes as
// they were. An empty text acts like "none": every uncovered bit is cleared.
bool ReadOtherBits(Record record, std::string_view text, std::span<uint8_t> bytes, std::string& reason) {
  const std::vector<uint8_t>& mask = OtherBitsMask(record);
  std::vector<uint8_t> bits(mask.size(), 0);
  text = TrimBlanks(text);
  if (text != "none") {
    for (size_t from = 0; from < text.size();) {
      const size_t end = std::min(text.find(' ', from), text.size());
      const std::string_view item = text.substr(from, end - from);
      from = text.find_first_not_of(' ', end);
      if (from == std::string_view::npos) from = text.size();
      // The item's end stands for a missing colon, so that the pointer to it stays in the item.
      const size_t colon = std::min(item.find(':'), item.size());
      size_t at = 0;
      const auto parsed = std::from_chars(item.data(), item.data() + colon, at);
      // The value may be hex or decimal: 27:0x80 and 27:128 mean the same.
      const std::optional<int> value =
          colon == item.size() ? std::nullopt : ReadSmallNumber(item.substr(colon + 1), 0xFF);
      if (parsed.ec != std::errc() || parsed.ptr != item.data() + colon || !value) {
        reason = "\"" + std::string(item) + "\" is not byte:bits, as 27:0x80";
        return false;
      }
      // The range test has to come first, since it guards the look into the mask. Bits outside the
      // mask belong to a field and are refused, so this cell cannot change another value.
      if (at >= mask.size() || (*value & ~mask[at]) != 0) {
        reason = "byte " + std::to_string(at) + " has " +
                 (at < mask.size() && mask[at] != 0 ? "only the bits " + HexByte(mask[at]) : std::string("no bits")) +
                 " that no value covers";
        return false;
      }
      // A byte named twice keeps its last bits.
      bits[at] = static_cast<uint8_t>(*value);
    }
  }
  // Covered bits stay and uncovered ones are replaced: mask 0x80, byte 0x43 and bits 0x80 give
  // 0xC3.
  for (size_t at = 0; at < mask.size(); ++at) bytes[at] = static_cast<uint8_t>((bytes[at] & ~mask[at]) | bits[at]);
  return true;
}

// The whole text must be the number: "0x1F" gives 31, while "12a" and a bare "0x" give nothing, as
// does "0x100" under a max of 0xFF.
std::optional<int> ReadSmallNumber(std::string_view text, int max) {
  text = TrimBlanks(text);
  int base = 10;
  if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
    text.remove_prefix(2);
    base = 16;
  }
  int value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

// Builds the group list anew from the image's working copies and compares it with the stored one:
// the number of groups, their bytes, then the group each channel points to. The count comes first
// because the loop indexes the new list by the image's group numbers.
bool GroupListIsRebuilt(const RadioImage& image) {
  WorkingCopies working;
  LoadWorkingCopies(image, working, 0);
  const GroupList list = BuildGroupList(image, working.WorkingGroup, 0);
  if (list.groups.size() != static_cast<size_t>(image.GroupCount())) return false;
  for (int g = 0; g < image.GroupCount(); ++g) {
    const std::span<const uint8_t> group = image.Group(g);
    if (!std::equal(group.begin(), group.end(), list.groups[static_cast<size_t>(g)].begin())) return false;
  }
  for (int c = 0; c < image.ChannelCount(); ++c) {
    if (list.channel_groups.at(static_cast<size_t>(c)) != channel::kGroupIndex.Read(image.Channel(c))) return false;
  }
  return true;
}

// The order of the list matters to CompareImageValues, which looks for a value at the same
// position before it searches by key. Group and channel numbers count from 1.
std::vector<ImageValue> ListImageValues(const RadioImage& image, const FieldMaskBits& mask,
                                        const MessageStore& messages, int frequency_decimals) {
  const std::span<const uint8_t> header = image.Bytes().first(kHeaderSize);
  const int channels = image.ChannelCount();
  const int groups = image.GroupCount();
  FrequencyPlan plan;
  // The plan must follow the header before any frequency is listed, since the cells are worked out
  // from its step and band.
  plan.FollowImage(header);
  const ListContext list{plan, messages, channels, groups, frequency_decimals};
  const std::vector<int>& header_fields = FieldsOf(Record::kHeader);
  const std::vector<int>& group_fields = FieldsOf(Record::kGroup);
  const std::vector<int>& channel_fields = FieldsOf(Record::kChannel);
  // Room for every value at once: the list is most of what an export touches.
  constexpr size_t kGeneralKeys = 5;
  std::vector<ImageValue> values;
  values.reserve(header_fields.size() + kGeneralKeys + kTemplateFields +
                 static_cast<size_t>(groups) * (group_fields.size() + 1) +
                 static_cast<size_t>(channels) * channel_fields.size());

  AddFields(values, ValuePlace::kGeneral, 0, header_fields, {header, {}, {}}, list);
  const auto general = [&](std::string_view key, std::string cell) {
    values.push_back({ValuePlace::kGeneral, 0, kNoField, key, std::move(cell)});
  };
  general(kFrequencyBandKey, std::to_string(header::kFrequencyBand.Read(header)));
  general(kTxPlanBaseKey, HexByte(header::kTxPlanBase.Read(header)));
  general(kRxPlanBaseKey, HexByte(header::kRxPlanBase.Read(header)));
  general(kOtherBitsKey, OtherBitsText(Record::kHeader, header));
  // Written only when rebuilding would give other groups, so the key's presence is itself the
  // message.
  if (!GroupListIsRebuilt(image)) general(kGroupListKey, std::string(kGroupListKept));

  // The template covers the first kTemplateFields fields of the table; a set mask bit means
  // editable.
  for (int field = 0; field < kTemplateFields; ++field) {
    values.push_back({ValuePlace::kTemplate, 0, field, FieldAt(field).key,
                      std::string(FieldBit(mask, field) ? kEditable : kLocked)});
  }
  for (int g = 0; g < groups; ++g) {
    const std::span<const uint8_t> group = image.Group(g);
    AddFields(values, ValuePlace::kGroup, g + 1, group_fields, {header, group, {}}, list);
    values.push_back({ValuePlace::kGroup, g + 1, kNoField, kOtherBitsKey, OtherBitsText(Record::kGroup, group)});
  }
  for (int c = 0; c < channels; ++c) {
    AddFields(values, ValuePlace::kChannel, c + 1, channel_fields, {header, {}, image.Channel(c)}, list);
  }
  return values;
}

}  // namespace pelkova
