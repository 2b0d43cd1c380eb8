/*
 * Converts between frequencies in hertz and stored divider numbers, and keeps plan bases and
 * offsets in step with each other. An entry is merged with the decoded working frequencies and its
 * dividers go to the working copies alone; AdjustPlanBases then reconciles them with the image
 * before a store. The plan object supplies the channel step and the receive offset, so band and
 * plan must be set before a divider is computed. Its fresh flag, raised by clearing and dropped by
 * AdjustPlanBases, lets the working bases replace the image's without moving any offset.
 */
#include "channels/channel_frequencies.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "params/nearest.h"

namespace pelkova {
namespace {

struct DirectionBytes {
  BitField plan_base;  // in the header
  BitField offset;     // in the channel record
  BitField low_bit;    // in the channel record
};
// Indexed by the value of Direction, so the transmit row must stay first.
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
    // Records lie one behind the other, so the first one past the buffer ends the walk.
    if (record.empty()) return;
    action(record);
  }
}

// A channel without this direction's frequency keeps none.
void MoveOffset(std::span<uint8_t> record, const BitField& field, int32_t by) {
  const int32_t offset = field.Read(record);
  if (offset == channel::kNoFrequency) return;
  // The sum is formed in 32 bits because it can outgrow the 12-bit field: 0xE00 + 0x200 = 0x1000
  // is stored as 0xFFE.
  field.Write(record, std::min<int32_t>(offset + by, kHighestOffset));
}

void AdjustPlanBase(const FrequencyPlan& plan, RadioImage& image, WorkingCopies& working, const DirectionBytes& bytes) {
  const int32_t new_units = bytes.plan_base.Read(working.WorkingHeader) * kOffsetUnitsPerBase;
  const int32_t old_units = bytes.plan_base.Read(image.Bytes()) * kOffsetUnitsPerBase;
  // Equal bases need no move, and with no channels or a fresh plan no stored offset has to keep
  // its meaning under the old base.
  const bool take_over = new_units == old_units || image.ChannelCount() == 0 || plan.FreshPlan();
  if (!take_over && new_units < old_units) {
    ForEachChannel(image, [&](std::span<uint8_t> record) { MoveOffset(record, bytes.offset, old_units - new_units); });
  } else if (!take_over) {
    // The working offset was encoded against the higher base, so it grows while the working header
    // falls back to the image's base. The last write below then leaves the image's base as it was.
    MoveOffset(working.WorkingChannel, bytes.offset, new_units - old_units);
    bytes.plan_base.Write(working.WorkingHeader, bytes.plan_base.Read(image.Bytes()));
  }
  bytes.plan_base.Write(image.Bytes(), bytes.plan_base.Read(working.WorkingHeader));
}

// For n = 23444 the base is 22, the remainder 916, the offset 458 and the low bit 0. The offset is
// at most 511 here; larger ones arise when a base moves.
void StoreDivider(WorkingCopies& working, Direction d, int64_t n) {
  const DirectionBytes& bytes = BytesOf(d);
  bytes.plan_base.Write(working.WorkingHeader, static_cast<int>(n >> kBaseShift));
  bytes.offset.Write(working.WorkingChannel, static_cast<int>((n & kOffsetAndLowBit) >> 1));
  bytes.low_bit.Write(working.WorkingChannel, static_cast<int>(n & 1));
}

void ClearOffsets(std::span<uint8_t> record) {
  for (const Direction d : kDirections) BytesOf(d).offset.Write(record, channel::kNoFrequency);
}

}  // namespace

bool HasFrequency(Direction d, std::span<const uint8_t> channel) {
  // The size test comes first so that an empty record is never read.
  return channel.size() >= kChannelSize && BytesOf(d).offset.Read(channel) != channel::kNoFrequency;
}

double DecodeFrequency(const FrequencyPlan& plan, Direction d, std::span<const uint8_t> header,
                       std::span<const uint8_t> channel) {
  if (!HasFrequency(d, channel)) return 0;
  const DirectionBytes& bytes = BytesOf(d);
  const int64_t offset = bytes.offset.Read(channel);
  const int64_t low_bit = bytes.low_bit.Read(channel);
  // The parts are added, not merged as bits, because a moved offset can exceed 511 and carry into
  // the base.
  const int64_t n = (int64_t{bytes.plan_base.Read(header)} << kBaseShift) + 2 * offset + low_bit;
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
  // Decoded before the band changes, since the old dividers give the right hertz only under the
  // old plan. Both directions are encoded again below.
  ChannelFrequencies f = DecodeWorkingFrequencies(plan, working);
  f[d] = hz;
  if (f[Other(d)] < 1) f[Other(d)] = hz;

  const int band = ClassifyBand(f.transmit);
  plan.SetFrequencyBand(band);
  header::kFrequencyBand.Write(image.Bytes(), band);
  header::kFrequencyBand.Write(working.WorkingHeader, band);
  plan.SetFrequencyPlan(working.WorkingHeader[header::kFrequencyPlan.offset]);

  StoreDivider(working, Direction::kTransmit, DividerNumber(plan, Direction::kTransmit, f.transmit));
  StoreDivider(working, Direction::kReceive, DividerNumber(plan, Direction::kReceive, f.receive));
}

void AdjustPlanBases(FrequencyPlan& plan, RadioImage& image, WorkingCopies& working) {
  for (const Direction d : kDirections) AdjustPlanBase(plan, image, working, BytesOf(d));
  // Dropped only after both directions, because each of them reads the flag.
  plan.SetFreshPlan(false);
}

void ClearAllFrequencies(FrequencyPlan& plan, RadioImage& image, WorkingCopies& working) {
  // The image keeps its own bases until the next AdjustPlanBases.
  header::kTxPlanBase.Write(working.WorkingHeader, kFreshPlanBase);
  header::kRxPlanBase.Write(working.WorkingHeader, kFreshPlanBase);
  ForEachChannel(image, ClearOffsets);
  ClearOffsets(working.WorkingChannel);
  plan.SetFreshPlan(true);
}

}  // namespace pelkova
