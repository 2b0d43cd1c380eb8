#pragma once
// Channel frequencies as the image stores them: per direction an 8-bit plan
// base in the header and per channel a 12-bit offset from it plus one low
// bit, together the synthesiser's divider number
// N = base * 1024 + 2 * offset + low bit. Transmit is step * N, receive
// step * N plus the intermediate frequency offset.

#include <cstdint>
#include <span>

#include "channels/frequency_plan.h"
#include "params/radio_image.h"
#include "params/working_copies.h"

namespace pelkova {

enum class Direction { kTransmit, kReceive };

// In hertz; 0 means no frequency.
struct ChannelFrequencies {
  double transmit = 0;
  double receive = 0;

  double& operator[](Direction d) { return d == Direction::kTransmit ? transmit : receive; }
  double operator[](Direction d) const { return d == Direction::kTransmit ? transmit : receive; }
};

// Whether channel record channel has a frequency for direction d.
bool HasFrequency(Direction d, std::span<const uint8_t> channel);
// The frequency of one direction of channel record channel under the plan
// bases of header; 0 for none and for a record that does not exist.
double DecodeFrequency(const FrequencyPlan& plan, Direction d, std::span<const uint8_t> header,
                       std::span<const uint8_t> channel);
ChannelFrequencies DecodeFrequencies(const FrequencyPlan& plan, std::span<const uint8_t> header,
                                     std::span<const uint8_t> channel);
// The current channel's frequencies, from the working copies.
ChannelFrequencies DecodeWorkingFrequencies(const FrequencyPlan& plan, const WorkingCopies& working);

// The divider number the synthesiser needs for hz in direction d: the
// nearest one on the channel grid.
int64_t DividerNumber(const FrequencyPlan& plan, Direction d, double hz);

// Puts an accepted entry of hz for direction d into the working copies. A
// direction without a frequency takes the same one. The transmit frequency
// decides the band (kept in the plan and in header byte 34 of both the image
// and the working header), the plan follows it, and the current channel
// alone then defines the working plan bases.
void EnterFrequency(FrequencyPlan& plan, RadioImage& image, WorkingCopies& working, Direction d, double hz);

// Brings the image's plan bases together with the working ones before the
// working copies are stored. A base only ever moves down: every other
// channel's offset grows to keep its frequency. A current channel above the
// image's base is given an offset from that base instead. Offsets saturate
// at 0xFFE, so that none reads as "no frequency".
void AdjustPlanBases(FrequencyPlan& plan, RadioImage& image, WorkingCopies& working);

// Takes the frequencies of every channel and of the working channel away and
// makes the plan fresh. Frequencies decoded before are stale: decode again.
void ClearAllFrequencies(FrequencyPlan& plan, RadioImage& image, WorkingCopies& working);

}  // namespace pelkova
