#pragma once
// The synthesiser's frequency plan: the reference frequency that the plan
// selector chooses, the channel step it gives, the receiver's intermediate
// frequency offset and the band that the image's frequencies lie in. The
// state is one object, kept for the whole run.

#include <array>
#include <cstdint>
#include <span>

namespace pelkova {

inline constexpr int kNoBand = -1;  // no frequency entered since the plan was fresh

// The frequencies a user may type, in MHz, both ends included.
struct BandLimit {
  double lowest_mhz;
  double highest_mhz;
};
inline constexpr std::array<BandLimit, 3> kBandLimits{{{66, 88}, {132, 174}, {390, 520}}};

class FrequencyPlan {
 public:
  FrequencyPlan() { ResetPlan(0); }

  // selector is the header byte of the plan selector; only the selector's bits count. A band other than
  // 0 or 1 becomes band 2.
  void SetFrequencyPlan(uint8_t selector);
  // Start of the program and a fresh image: no band yet, and the plan bases
  // of the first entry may be taken over without moving any channel.
  void ResetPlan(uint8_t selector);
  // After an image was loaded or read: the band and selector of its header.
  void FollowImage(std::span<const uint8_t> header);

  int32_t ReferenceFrequency() const { return reference_frequency_; }
  int32_t ChannelStep() const { return channel_step_; }
  int32_t IfOffset() const { return if_offset_; }
  int FrequencyBand() const { return frequency_band_; }
  bool FreshPlan() const { return fresh_plan_; }

  void SetFrequencyBand(int band) { frequency_band_ = band; }
  void SetFreshPlan(bool fresh) { fresh_plan_ = fresh; }

 private:
  int32_t reference_frequency_ = 0;
  int32_t channel_step_ = 0;
  int32_t if_offset_ = 0;
  int frequency_band_ = kNoBand;
  bool fresh_plan_ = true;
};

// The first band whose entry limits hold mhz, or kNoBand.
int BandOfEntry(double mhz);
// The band an image is programmed for, judged by its transmit frequency.
// Anything outside the two lower bands counts as band 2.
int ClassifyBand(double transmit_hz);

}  // namespace pelkova
