/*
 * Converts between Hz and the MHz text that fields, tables and reports use. FrequencyText does the
 * formatting for the table and report functions, which first decode a channel record with the
 * plan; ReadFrequencyEntry goes the other way and also finds the band.
 */
#include "channels/frequency_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "params/nearest.h"

namespace pelkova {
namespace {

constexpr int kTextWidth = 8;
constexpr double kHzPerUnit = 100;  // the last decimal of MHz
constexpr long long kUnitsPerMhz = 10000;
constexpr size_t kFractionDigits = 4;

}  // namespace

std::string FrequencyText(double hz) {
  // Whole units of 100 Hz avoid a carry between the parts: 146506250 Hz becomes 1465063, then 146
  // and 5063.
  const long long units = Nearest(hz / kHzPerUnit);
  const long long whole = std::llabs(units) / kUnitsPerMhz;
  const long long decimals = std::llabs(units) % kUnitsPerMhz;
  // As "%lld.%04lld": every frequency of an export passes here, where printf took long.
  const std::string fraction = std::to_string(decimals);
  // The sign comes from units because whole may be 0: -50 Hz is -1 unit and reads -0.0001.
  std::string result = (units < 0 ? "-" : "") + std::to_string(whole) + '.';
  result.append(kFractionDigits - fraction.size(), '0').append(fraction);
  if (result.size() < kTextWidth) result.insert(0, kTextWidth - result.size(), ' ');
  return result;
}

std::string ChannelFrequencyText(const FrequencyPlan& plan, const RadioImage& image, int c, Direction d) {
  const std::span<const uint8_t> record = image.Channel(c);
  if (!HasFrequency(d, record)) return " N/A ";
  return ' ' + FrequencyText(DecodeFrequency(plan, d, image.Bytes(), record)) + ' ';
}

std::string FrequencyReportText(const FrequencyPlan& plan, std::span<const uint8_t> header,
                                std::span<const uint8_t> channel) {
  const ChannelFrequencies f = DecodeFrequencies(plan, header, channel);
  return FrequencyText(f.transmit) + "   " + FrequencyText(f.receive) + "   ";
}

FrequencyEntry ReadFrequencyEntry(std::string_view text) {
  // For blanks only, npos is cut down to the size and the text becomes empty.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  if (text.empty()) return {};
  double mhz = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mhz, std::chars_format::fixed);
  const int band = BandOfEntry(mhz);
  // from_chars stops at the first character it cannot use, so "14.6.5" ends early and is refused;
  // without any number mhz stays 0, which is in no band.
  if (error != std::errc{} || end != text.data() + text.size() || band == kNoBand) {
    return {FrequencyEntry::kRefused};
  }
  return {FrequencyEntry::kInBand, band, mhz * 1000000};
}

}  // namespace pelkova
