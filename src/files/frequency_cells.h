#pragma once
// A channel's frequency as the text form and the CSV write it: MHz, or N/A
// for none. The image keeps a divider number relative to the plan base of
// the header; a text gives the divider number the screen would store for it,
// and the offset from the plan base follows once every channel's frequency
// is known (the plan base follows the lowest channel).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "channels/channel_frequencies.h"
#include "channels/frequency_plan.h"
#include "files/text_form_syntax.h"

namespace pelkova {

inline constexpr std::string_view kNoFrequencyText = "N/A";

// What one direction of a channel holds: the 12-bit offset with its low bit
// above it, as the field's value is read.
struct StoredFrequency {
  uint16_t offset = 0;
  bool low_bit = false;
  int Value() const;
  static StoredFrequency OfValue(int value);
};

// decimals: 4 as the screen shows a frequency; more to write it exactly.
std::string FrequencyCell(const FrequencyPlan& plan, Direction d, uint8_t plan_base, StoredFrequency stored,
                          int decimals);

// The decimals that write every frequency of the plan exactly.
int ExactDecimals(const FrequencyPlan& plan);

// A frequency cell read: none, a divider number, or the stored bits as written.
struct FrequencyRead {
  enum Kind { kNone, kDivider, kStored } kind = kNone;
  int64_t divider = 0;     // kDivider
  StoredFrequency stored;  // kStored, and kNone (no frequency, the low bit clear)
  std::string reason;      // set when the cell is refused
};
// The plan holds the band of the image: a frequency of another band is
// refused, as is one off the channel grid. Stored bits beside a text are
// checked against the text under plan_base.
FrequencyRead ReadFrequencyCell(const FrequencyPlan& plan, Direction d, uint8_t plan_base, const TextCell& cell);

// The offset of a divider number from a plan base; nothing when it lies below
// the base or too far above it for twelve bits.
std::optional<StoredFrequency> OffsetFrom(uint8_t plan_base, int64_t divider);

}  // namespace pelkova
