/*
 * Turns the stored bits of a channel's frequency into cell text, and a cell back into a divider
 * number or stored bits. Both directions rest on one sum: the plan base shifted left by ten, plus
 * twice the offset, plus the low bit, is the divider number, and the plan's channel step makes
 * hertz of it. Writing depends on reading: FrequencyCell reads its own text back and adds the raw
 * bits wherever the text alone would not restore them. A text yields only a divider number;
 * OffsetFrom needs a plan base to make stored bits of it.
 */
#include "files/frequency_cells.h"

#include <cmath>
#include <cstdio>

#include "channels/frequency_text.h"
#include "params/field_codecs.h"
#include "platform/files/dos_path.h"

namespace pelkova {
namespace {

constexpr int kScreenDecimals = 4;
constexpr int kStoredBits = 13;  // the offset and the low bit above it
constexpr int kRawDigits = 4;
constexpr int kBaseShift = 10;
// One short of the twelve-bit maximum 0xFFF, so the furthest divider number a base reaches is 2 *
// 0xFFE + 1 = 8189 above it.
constexpr uint16_t kHighestOffset = 0xFFE;
// The screen shows a frequency to 100 Hz; a text within half of that names the divider number.
constexpr double kShownTolerance = 50.5;

std::string Megahertz(double hz, int decimals) {
  if (decimals == kScreenDecimals) return std::string(TrimBlanks(FrequencyText(hz)));
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, hz / 1e6);
  return text;
}

// A receive divider number leaves the IF offset out, so it is added back for that direction only.
double FrequencyOf(const FrequencyPlan& plan, Direction d, int64_t divider) {
  return static_cast<double>(plan.ChannelStep() * divider + (d == Direction::kReceive ? plan.IfOffset() : 0));
}

std::string BandText(int band) {
  const BandLimit& limit = kBandLimits.at(static_cast<size_t>(band));
  char text[48];
  std::snprintf(text, sizeof text, "band %d (%g-%g MHz)", band, limit.lowest_mhz, limit.highest_mhz);
  return text;
}

// Written once: an export asks of every frequency whether its text reads
// back, and each one out of band is refused with this.
const std::string& EveryBandText() {
  static const std::string text = BandText(0) + ", " + BandText(1) + " or " + BandText(2);
  return text;
}

// The text the stored bits show as: MHz, or N/A for none.
std::string ShownFrequency(const FrequencyPlan& plan, Direction d, uint8_t plan_base, StoredFrequency stored,
                           int decimals) {
  if (stored.offset == channel::kNoFrequency) return std::string(kNoFrequencyText);
  const int64_t divider = (int64_t{plan_base} << kBaseShift) + 2 * int64_t{stored.offset} + (stored.low_bit ? 1 : 0);
  return Megahertz(FrequencyOf(plan, d, divider), decimals);
}

// kind stays kNone here, which also stands for N/A, so a caller must look at reason before it
// trusts kind.
FrequencyRead Refuse(std::string reason) {
  FrequencyRead read;
  read.reason = std::move(reason);
  return read;
}

}  // namespace

// Offset 0x123 with the low bit set gives 0x1123; OfValue takes the same value apart again.
int StoredFrequency::Value() const { return offset | (low_bit ? 1 << 12 : 0); }

StoredFrequency StoredFrequency::OfValue(int value) {
  return {static_cast<uint16_t>(value & 0xFFF), (value >> 12 & 1) != 0};
}

// Base 2 stands for 2048, so divider number 2071 lies 23 above it: offset 11 with the low bit set.
std::optional<StoredFrequency> OffsetFrom(uint8_t plan_base, int64_t divider) {
  const int64_t above = divider - (int64_t{plan_base} << kBaseShift);
  if (above < 0 || (above >> 1) > kHighestOffset) return std::nullopt;
  return StoredFrequency{static_cast<uint16_t>(above >> 1), (above & 1) != 0};
}

// Multiplies the step by ten until it is whole megahertz: 6250 Hz needs five rounds to reach
// 625000000, as 0.00625 has five decimals. Six are enough for any whole number of hertz.
int ExactDecimals(const FrequencyPlan& plan) {
  int decimals = 0;
  for (int64_t scaled = plan.ChannelStep(); scaled % 1000000 != 0 && decimals < 6; scaled *= 10) ++decimals;
  return decimals;
}

std::string FrequencyCell(const FrequencyPlan& plan, Direction d, uint8_t plan_base, StoredFrequency stored,
                          int decimals) {
  TextCell shown{ShownFrequency(plan, d, plan_base, stored, decimals), std::nullopt};
  const FrequencyRead back = ReadFrequencyCell(plan, d, plan_base, shown);
  bool fixed = false;
  // N/A reads back with the low bit clear, so a set low bit survives only as raw bits.
  if (back.reason.empty() && back.kind == FrequencyRead::kNone) fixed = !stored.low_bit;
  if (back.reason.empty() && back.kind == FrequencyRead::kDivider) {
    const std::optional<StoredFrequency> again = OffsetFrom(plan_base, back.divider);
    fixed = again && again->Value() == stored.Value();
  }
  return WriteTextCell(std::move(shown.text), fixed ? std::nullopt : std::optional<uint32_t>(stored.Value()),
                       kRawDigits);
}

FrequencyRead ReadFrequencyCell(const FrequencyPlan& plan, Direction d, uint8_t plan_base, const TextCell& cell) {
  const std::string_view text = TrimBlanks(cell.text);
  if (cell.raw) {
    if (*cell.raw >= (1u << kStoredBits)) return Refuse("the stored bits of a frequency are at most [raw 0x1FFF]");
    FrequencyRead read;
    read.kind = FrequencyRead::kStored;
    read.stored = StoredFrequency::OfValue(static_cast<int>(*cell.raw));
    const std::string shown_text = ShownFrequency(plan, d, plan_base, read.stored, kScreenDecimals);
    // The bits win, and a text beside them is only checked. It may carry more decimals than the
    // screen's four: 146.60625 against bits that show as 146.6063 is 50 Hz off and passes.
    if (!text.empty() && !EqualIgnoringCase(text, shown_text)) {
      const std::optional<double> typed = ReadDecimal(text);
      const std::optional<double> bits = ReadDecimal(shown_text);
      if (!typed || !bits || std::fabs(*typed - *bits) * 1e6 > kShownTolerance) {
        return Refuse("the text and the stored bits disagree: the bits show as \"" + shown_text +
                      "\"; give the text alone, or the bits with their text");
      }
    }
    return read;
  }
  if (EqualIgnoringCase(text, kNoFrequencyText)) {
    FrequencyRead none;
    none.stored.offset = channel::kNoFrequency;
    return none;
  }
  const FrequencyEntry entry = ReadFrequencyEntry(text);
  if (entry.kind != FrequencyEntry::kInBand) {
    return Refuse("\"" + std::string(text) + "\" is not N/A or a frequency in MHz of " + EveryBandText());
  }
  if (entry.band != plan.FrequencyBand()) {
    return Refuse(std::string(text) + " MHz lies in " + BandText(entry.band) + ", the image's frequency_band is " +
                  std::to_string(plan.FrequencyBand()));
  }
  FrequencyRead read;
  read.kind = FrequencyRead::kDivider;
  read.divider = DividerNumber(plan, d, entry.hz);
  // Turning the divider number back into hertz shows how far the text was from the grid; without
  // this a frequency between two steps would silently become its neighbour.
  const double on_grid = FrequencyOf(plan, d, read.divider);
  if (std::fabs(on_grid - entry.hz) > kShownTolerance) {
    char step[32];
    std::snprintf(step, sizeof step, "%g", plan.ChannelStep() / 1000.0);
    return Refuse(std::string(text) + " MHz is not on the channel grid of " + step + " kHz: the nearest is " +
                  Megahertz(on_grid, ExactDecimals(plan)));
  }
  return read;
}

}  // namespace pelkova
