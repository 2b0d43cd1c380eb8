#include "channels/frequency_plan.h"

#include <cmath>

#include "params/radio_image.h"

namespace pelkova {
namespace {

constexpr int32_t kHighReference = 12800000;
constexpr int32_t kLowReference = 10240000;
constexpr int32_t kStepsPerReference = 2048;
constexpr int32_t kIntermediateFrequency = 21400000;

// Per band: the receiver's offset and, as bits by selector value 0 to 3,
// the selectors that choose the lower reference. The lower bands take it
// for any selector but 0, band 2 only for selector 1.
struct BandRule {
  int32_t if_offset;
  uint8_t low_reference_selectors;
};
constexpr std::array<BandRule, 3> kBandRules{{
    {-kIntermediateFrequency, 0b1110},
    {kIntermediateFrequency, 0b1110},
    {kIntermediateFrequency, 0b0010},
}};
constexpr int kLastBand = 2;

// The bands that a transmit frequency, rounded to whole MHz, places an
// image in; the classification is wider than the entry limits below band 0.
struct BandRange {
  int lowest_mhz;
  int highest_mhz;
};
constexpr std::array<BandRange, 2> kClassifiedBands{{{60, 88}, {132, 174}}};

}  // namespace

void FrequencyPlan::SetFrequencyPlan(uint8_t selector) {
  if (frequency_band_ != 0 && frequency_band_ != 1) frequency_band_ = kLastBand;
  const BandRule& rule = kBandRules[static_cast<size_t>(frequency_band_)];
  const int s = static_cast<int>((selector & header::kFrequencyPlan.mask) >> header::kFrequencyPlan.shift);
  reference_frequency_ = (rule.low_reference_selectors >> s & 1) != 0 ? kLowReference : kHighReference;
  if_offset_ = rule.if_offset;
  channel_step_ = (reference_frequency_ + kStepsPerReference / 2) / kStepsPerReference;
}

void FrequencyPlan::ResetPlan(uint8_t selector) {
  SetFrequencyPlan(selector);
  frequency_band_ = kNoBand;
  fresh_plan_ = true;
}

void FrequencyPlan::FollowImage(std::span<const uint8_t> header) {
  frequency_band_ = header::kFrequencyBand.Read(header);
  SetFrequencyPlan(header[header::kFrequencyPlan.offset]);
}

int BandOfEntry(double mhz) {
  for (size_t b = 0; b < kBandLimits.size(); ++b) {
    if (kBandLimits[b].lowest_mhz <= mhz && mhz <= kBandLimits[b].highest_mhz) return static_cast<int>(b);
  }
  return kNoBand;
}

int ClassifyBand(double transmit_hz) {
  const double mhz = std::round(transmit_hz / 1e6);
  for (size_t b = 0; b < kClassifiedBands.size(); ++b) {
    if (kClassifiedBands[b].lowest_mhz <= mhz && mhz <= kClassifiedBands[b].highest_mhz) return static_cast<int>(b);
  }
  return kLastBand;
}

}  // namespace pelkova
