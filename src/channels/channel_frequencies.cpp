#include "channels/channel_frequencies.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "params/nearest.h"
#include "platform/byte_order.h"

namespace pelkova {
namespace {

struct DirectionBytes {
  size_t plan_base;  // in the header
  size_t offset;     // 12 bits in the channel record
  uint8_t low_bit;   // in the channel's flag byte
};
constexpr std::array<DirectionBytes, 2> kDirectionBytes{{
    {header::kTxPlanBase, channel::kTxOffset, channel::kTxLowBit},
    {header::kRxPlanBase, channel::kRxOffset, channel::kRxLowBit},
}};
constexpr std::array<Direction, 2> kDirections{Direction::kTransmit, Direction::kReceive};

constexpr int kBaseShift = 10;
constexpr int64_t kOffsetAndLowBit = 0x3FF;
constexpr int32_t kOffsetUnitsPerBase = 512;  // an offset unit is two channel steps
constexpr uint16_t kHighestOffset = 0xFFE;
constexpr uint8_t kFreshPlanBase = 0x80;

const DirectionBytes& BytesOf(Direction d) { return kDirectionBytes[static_cast<size_t>(d)]; }

Direction Other(Direction d) { return d == Direction::kTransmit ? Direction::kReceive : Direction::kTransmit; }

// The channel records that lie inside the buffer, whatever NC says.
template <typename Action>
void ForEachChannel(RadioImage& image, Action action) {
  for (int c = 0; c < image.ChannelCount(); ++c) {
    const std::span<uint8_t> record = image.Channel(c);
    if (record.empty()) return;
    action(record);
  }
}

// A channel without this direction's frequency keeps none.
void MoveOffset(std::span<uint8_t> record, size_t at, int32_t by) {
  const int32_t offset = Read12(record, at);
  if (offset == channel::kNoFrequency) return;
  Write12(record, at, static_cast<uint16_t>(std::min<int32_t>(offset + by, kHighestOffset)));
}

void AdjustPlanBase(const FrequencyPlan& plan, RadioImage& image, WorkingCopies& working, const DirectionBytes& bytes) {
  uint8_t& working_base = working.WorkingHeader[bytes.plan_base];
  uint8_t& image_base = image[bytes.plan_base];
  const int32_t new_units = working_base * kOffsetUnitsPerBase;
  const int32_t old_units = image_base * kOffsetUnitsPerBase;
  const bool take_over = new_units == old_units || image.ChannelCount() == 0 || plan.FreshPlan();
  if (!take_over && new_units < old_units) {
    ForEachChannel(image, [&](std::span<uint8_t> record) { MoveOffset(record, bytes.offset, old_units - new_units); });
  } else if (!take_over) {
    MoveOffset(working.WorkingChannel, bytes.offset, new_units - old_units);
    working_base = image_base;
  }
  image_base = working_base;
}

void StoreDivider(WorkingCopies& working, Direction d, int64_t n) {
  const DirectionBytes& bytes = BytesOf(d);
  working.WorkingHeader[bytes.plan_base] = static_cast<uint8_t>((n >> kBaseShift) & 0xFF);
  Write12(working.WorkingChannel, bytes.offset, static_cast<uint16_t>((n & kOffsetAndLowBit) >> 1));
  uint8_t& flags = working.WorkingChannel[channel::kFlags];
  flags = static_cast<uint8_t>((n & 1) != 0 ? flags | bytes.low_bit : flags & ~bytes.low_bit);
}

void StoreBand(std::span<uint8_t> header, int band) {
  uint8_t& byte = header[header::kControlAndBand];
  byte = static_cast<uint8_t>((byte & ~header::kBandMask) | ((band << header::kBandShift) & header::kBandMask));
}

void ClearOffsets(std::span<uint8_t> record) {
  for (const Direction d : kDirections) Write12(record, BytesOf(d).offset, channel::kNoFrequency);
}

}  // namespace

bool HasFrequency(Direction d, std::span<const uint8_t> channel) {
  return channel.size() >= kChannelSize && Read12(channel, BytesOf(d).offset) != channel::kNoFrequency;
}

double DecodeFrequency(const FrequencyPlan& plan, Direction d, std::span<const uint8_t> header,
                       std::span<const uint8_t> channel) {
  if (!HasFrequency(d, channel)) return 0;
  const DirectionBytes& bytes = BytesOf(d);
  const uint16_t offset = Read12(channel, bytes.offset);
  const int64_t low_bit = (channel[channel::kFlags] & bytes.low_bit) != 0 ? 1 : 0;
  const int64_t n = (int64_t{header[bytes.plan_base]} << kBaseShift) + 2 * int64_t{offset} + low_bit;
  const int64_t hz = plan.ChannelStep() * n + (d == Direction::kReceive ? plan.IfOffset() : 0);
  return static_cast<double>(hz);
}

ChannelFrequencies DecodeFrequencies(const FrequencyPlan& plan, std::span<const uint8_t> header,
                                     std::span<const uint8_t> channel) {
  return {DecodeFrequency(plan, Direction::kTransmit, header, channel),
          DecodeFrequency(plan, Direction::kReceive, header, channel)};
}

ChannelFrequencies DecodeWorkingFrequencies(const FrequencyPlan& plan, const WorkingCopies& working) {
  return DecodeFrequencies(plan, working.WorkingHeader, working.WorkingChannel);
}

int64_t DividerNumber(const FrequencyPlan& plan, Direction d, double hz) {
  const double step = plan.ChannelStep();
  if (d == Direction::kTransmit) return Nearest(hz / step);
  return Nearest(std::trunc(hz - plan.IfOffset()) / step);
}

void EnterFrequency(FrequencyPlan& plan, RadioImage& image, WorkingCopies& working, Direction d, double hz) {
  ChannelFrequencies f = DecodeWorkingFrequencies(plan, working);
  f[d] = hz;
  if (f[Other(d)] < 1) f[Other(d)] = hz;

  const int band = ClassifyBand(f.transmit);
  plan.SetFrequencyBand(band);
  StoreBand(image.Bytes(), band);
  StoreBand(working.WorkingHeader, band);
  plan.SetFrequencyPlan(working.WorkingHeader[header::kPlanAndModel]);

  StoreDivider(working, Direction::kTransmit, DividerNumber(plan, Direction::kTransmit, f.transmit));
  StoreDivider(working, Direction::kReceive, DividerNumber(plan, Direction::kReceive, f.receive));
}

void AdjustPlanBases(FrequencyPlan& plan, RadioImage& image, WorkingCopies& working) {
  for (const Direction d : kDirections) AdjustPlanBase(plan, image, working, BytesOf(d));
  plan.SetFreshPlan(false);
}

void ClearAllFrequencies(FrequencyPlan& plan, RadioImage& image, WorkingCopies& working) {
  working.WorkingHeader[header::kTxPlanBase] = kFreshPlanBase;
  working.WorkingHeader[header::kRxPlanBase] = kFreshPlanBase;
  ForEachChannel(image, ClearOffsets);
  ClearOffsets(working.WorkingChannel);
  plan.SetFreshPlan(true);
}

}  // namespace pelkova
