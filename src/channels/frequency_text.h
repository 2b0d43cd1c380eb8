#pragma once
// Frequencies as the user types and reads them: MHz with four decimals.

#include <span>
#include <string>
#include <string_view>

#include "channels/channel_frequencies.h"

namespace pelkova {

// hz in MHz, right-aligned in 8 characters with 4 decimals (a longer
// number is not cut); the last decimal is rounded, halves away from zero.
std::string FrequencyText(double hz);

// The channel table's 10 characters for one direction of channel c, from the
// image's plan bases: a blank, FrequencyText, a blank; " N/A " for none.
std::string ChannelFrequencyText(const FrequencyPlan& plan, const RadioImage& image, int c, Direction d);

// The report's two frequency columns of one channel, each followed by three
// blanks; a direction without a frequency reads 0.0000.
std::string FrequencyReportText(const FrequencyPlan& plan, std::span<const uint8_t> header,
                                std::span<const uint8_t> channel);

// What a typed frequency text amounts to before the band in use is considered.
struct FrequencyEntry {
  enum Kind { kEmpty, kRefused, kInBand };
  Kind kind = kEmpty;
  int band = kNoBand;  // for kInBand
  double hz = 0;       // for kInBand
};
// text is MHz with an optional decimal point; leading blanks are skipped.
// It is refused when it is no number or lies in no band.
FrequencyEntry ReadFrequencyEntry(std::string_view text);

}  // namespace pelkova
