/*
 * Checks the path from an entered frequency to stored channel records and back. The entry tests
 * look at the working copies alone, the channel list tests go through load, entry and store as a
 * user would, and the plan base tests set raw bases and offsets and call AdjustPlanBases or
 * ClearAllFrequencies directly. The fixtures build on one that resets the image, the working
 * copies and the plan together. Bits that share bytes with the frequency fields are preset to
 * known patterns, so a write that spills over its field shows up.
 */
#include "channels/channel_frequencies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "channels/channel_records.h"

namespace pelkova {
namespace {

struct Divider {
  uint8_t base;
  uint16_t offset;
  bool low_bit;
  bool operator==(const Divider&) const = default;
};

// The unary plus turns the uint8_t into an int; without it the stream would print the base as a
// character.
std::ostream& operator<<(std::ostream& out, const Divider& d) {
  return out << "base " << +d.base << " offset " << d.offset << " low " << d.low_bit;
}

// Reads through the bit fields, so the neighbouring bits the tests preset in the same bytes do not
// disturb the comparison.
Divider WorkingDivider(const WorkingCopies& working, Direction d) {
  const bool tx = d == Direction::kTransmit;
  return {static_cast<uint8_t>((tx ? header::kTxPlanBase : header::kRxPlanBase).Read(working.WorkingHeader)),
          static_cast<uint16_t>((tx ? channel::kTxOffset : channel::kRxOffset).Read(working.WorkingChannel)),
          (tx ? channel::kTxLowBit : channel::kRxLowBit).Read(working.WorkingChannel) != 0};
}

class FrequencyEntryTest : public ::testing::Test {
 protected:
  FrequencyEntryTest() {
    FieldMaskBits mask;
    ResetImage(true, image_, working_, mask);
    // The plan holds its own state beside the header, so it is set from the selector byte that the
    // reset image now carries.
    plan_.ResetPlan(working_.WorkingHeader[header::kFrequencyPlan.offset]);
  }

  FrequencyPlan plan_;
  RadioImage image_;
  WorkingCopies working_;
};

// Each case starts from a reset image, makes its entries in order and compares the stored parts,
// the band and the frequencies read back. The values read back lie on the channel grid and so may
// differ from those entered.
TEST_F(FrequencyEntryTest, EntriesBecomeDividerNumbersOnTheChannelGrid) {
  using Entries = std::vector<std::pair<Direction, double>>;
  constexpr Direction kTx = Direction::kTransmit;
  constexpr Direction kRx = Direction::kReceive;
  struct Case {
    const char* name;
    uint8_t selector;
    Entries entries;
    Divider tx;
    Divider rx;
    int band;
    ChannelFrequencies shown;
  };
  // In the rounding cases 146.5281 MHz / 6250 is 23444.496 and goes to 23444, while 146.5282 MHz /
  // 6250 is 23444.512 and goes to 23445, which reads back as 146531250 Hz.
  const Case cases[] = {
      // N_tx = 23444, N_rx = (146525000 - 21400000) / 6250 = 20020
      {"transmit fills an empty receive",
       0x00,
       {{kTx, 146.525e6}},
       {22, 458, false},
       {19, 282, false},
       1,
       {146525000, 146525000}},
      {"receive fills an empty transmit",
       0x00,
       {{kRx, 146.525e6}},
       {22, 458, false},
       {19, 282, false},
       1,
       {146525000, 146525000}},
      {"receive beside a transmit",
       0x00,
       {{kTx, 146.525e6}, {kRx, 150e6}},
       {22, 458, false},
       {20, 48, false},
       1,
       {146525000, 150000000}},
      // band 0 adds the intermediate frequency on receive: (80 + 21.4) MHz / 6250 = 16224
      {"band 0", 0x00, {{kTx, 80e6}}, {12, 256, false}, {15, 432, false}, 0, {80000000, 80000000}},
      {"band 0, selector 2", 0x20, {{kTx, 80e6}}, {15, 320, false}, {19, 412, false}, 0, {80000000, 80000000}},
      // step 5000: N_tx = 90001, N_rx = 85721
      {"band 2, selector 1", 0x10, {{kTx, 450.005e6}}, {87, 456, true}, {83, 364, true}, 2, {450005000, 450005000}},
      {"rounds down below half a step",
       0x00,
       {{kTx, 146.5281e6}},
       {22, 458, false},
       {19, 282, false},
       1,
       {146525000, 146525000}},
      {"rounds up from half a step",
       0x00,
       {{kTx, 146.5282e6}},
       {22, 458, true},
       {19, 282, true},
       1,
       {146531250, 146531250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMaskBits mask;
    ResetImage(true, image_, working_, mask);
    // The two top bits are set beside the selector, so the plan has to pick the selector out of
    // the byte.
    working_.WorkingHeader[header::kFrequencyPlan.offset] = static_cast<uint8_t>(0xC0 | c.selector);
    // The low four bits are preset in both headers; the band belongs in the upper four and must
    // leave these standing.
    working_.WorkingHeader[header::kFrequencyBand.offset] = 0x0F;
    image_[header::kFrequencyBand.offset] = 0x0F;
    working_.WorkingChannel[channel::kTxOffset.offset] |= 0xA0;  // selcall digits share these bytes
    working_.WorkingChannel[channel::kRxOffset.offset] |= 0x50;
    working_.WorkingChannel[channel::kTxLowBit.offset] = 0x3C;
    // Repeated here because the selector byte was changed after the image was reset.
    plan_.ResetPlan(working_.WorkingHeader[header::kFrequencyPlan.offset]);

    for (const auto& [d, hz] : c.entries) EnterFrequency(plan_, image_, working_, d, hz);

    EXPECT_EQ(WorkingDivider(working_, kTx), c.tx);
    EXPECT_EQ(WorkingDivider(working_, kRx), c.rx);
    EXPECT_EQ(plan_.FrequencyBand(), c.band);
    // The shift binds tighter than the OR, so band 2 expects 0x2F.
    EXPECT_EQ(working_.WorkingHeader[header::kFrequencyBand.offset], 0x0F | c.band << 4);
    EXPECT_EQ(image_[header::kFrequencyBand.offset], 0x0F | c.band << 4);
    EXPECT_EQ(working_.WorkingChannel[channel::kTxOffset.offset] & 0xF0, 0xA0);
    EXPECT_EQ(working_.WorkingChannel[channel::kRxOffset.offset] & 0xF0, 0x50);
    // The two top bits are masked out because the low bits of the dividers may change there.
    EXPECT_EQ(working_.WorkingChannel[channel::kTxLowBit.offset] & 0x3F, 0x3C);
    const ChannelFrequencies shown = DecodeWorkingFrequencies(plan_, working_);
    EXPECT_EQ(shown.transmit, c.shown.transmit);
    EXPECT_EQ(shown.receive, c.shown.receive);
  }
}

// Covers both ways to have no frequency: a record whose offset says none, and an empty span in
// place of a record.
TEST_F(FrequencyEntryTest, NoFrequencyDecodesAsZero) {
  const ChannelFrequencies f = DecodeWorkingFrequencies(plan_, working_);
  EXPECT_EQ(f.transmit, 0);
  EXPECT_EQ(f.receive, 0);
  EXPECT_FALSE(HasFrequency(Direction::kTransmit, working_.WorkingChannel));
  EXPECT_EQ(DecodeFrequency(plan_, Direction::kTransmit, image_.Bytes(), {}), 0);
}

// A channel list built the way the user builds it: load a channel, enter its
// frequencies, store it.
class ChannelListTest : public FrequencyEntryTest {
 protected:
  // Gives the image count channels without a frequency and the same count in both headers. Group 0
  // of the image becomes equal to the working group.
  void MakeChannels(int count) {
    image_[header::kChannelCount.offset] = static_cast<uint8_t>(count);
    for (int c = 0; c < count; ++c) {
      channel::kTxOffset.Write(image_.Channel(c), channel::kNoFrequency);
      channel::kRxOffset.Write(image_.Channel(c), channel::kNoFrequency);
    }
    working_.WorkingHeader[header::kChannelCount.offset] = static_cast<uint8_t>(count);
    std::ranges::copy(working_.WorkingGroup, image_.Group(0).begin());
  }

  // The receive entry comes second, so it replaces the value that the transmit entry puts into an
  // empty receive. The plan bases in the image are checked after the store.
  void Enter(int c, double tx, double rx) {
    LoadWorkingCopies(image_, working_, c);
    EnterFrequency(plan_, image_, working_, Direction::kTransmit, tx);
    EnterFrequency(plan_, image_, working_, Direction::kReceive, rx);
    StoreWorkingCopies(image_, working_, plan_, c);
  }

  // Uses the image's own header, so a wrong result shows an offset that no longer fits the image's
  // base.
  ChannelFrequencies Stored(int c) const { return DecodeFrequencies(plan_, image_.Bytes(), image_.Channel(c)); }

  void ExpectStored(int c, double tx, double rx) const {
    SCOPED_TRACE(c);
    EXPECT_EQ(Stored(c).transmit, tx);
    EXPECT_EQ(Stored(c).receive, rx);
  }
};

// Channel 0 has N = 24000, which is offset 224 from base 23. When the base falls to 22 and then to
// 20, that offset must grow by 512 and by 1024 to 1760, and 20 * 1024 + 2 * 1760 is 24000 again.
TEST_F(ChannelListTest, ALowerChannelMovesThePlanBaseDownAndTheOthersKeepTheirFrequencies) {
  MakeChannels(4);
  Enter(0, 150e6, 155e6);
  EXPECT_EQ(image_[header::kTxPlanBase.offset], 23);  // 24000 >> 10: the fresh plan takes the first channel's base
  Enter(1, 160e6, 165e6);
  Enter(2, 146.525e6, 146.525e6);
  EXPECT_EQ(image_[header::kTxPlanBase.offset], 22);
  Enter(3, 132e6, 140e6);
  EXPECT_EQ(image_[header::kTxPlanBase.offset], 20);  // 21120 >> 10
  EXPECT_EQ(image_[header::kRxPlanBase.offset], 18);  // (140 - 21.4) MHz / 6250 = 18976

  ExpectStored(0, 150e6, 155e6);
  ExpectStored(1, 160e6, 165e6);
  ExpectStored(2, 146525000, 146525000);
  ExpectStored(3, 132e6, 140e6);
  // A loaded channel must decode as well, with the lowered base and the grown offset arriving
  // together in the working copies.
  LoadWorkingCopies(image_, working_, 1);
  EXPECT_EQ(DecodeWorkingFrequencies(plan_, working_).transmit, 160e6);
}

TEST_F(ChannelListTest, AHigherChannelLeavesTheBaseAndTheOtherChannelsAlone) {
  MakeChannels(2);
  Enter(0, 146.525e6, 146.525e6);
  // Copied into a vector because the span only views the image, which the next entry changes.
  const std::vector<uint8_t> first(image_.Channel(0).begin(), image_.Channel(0).end());
  Enter(1, 170e6, 170e6);
  EXPECT_EQ(image_[header::kTxPlanBase.offset], 22);
  EXPECT_EQ(std::vector<uint8_t>(image_.Channel(0).begin(), image_.Channel(0).end()), first);
  // 170 MHz is N = 27200, entered as base 26 and offset 288. Storing it under base 22 adds 4 *
  // 512, which makes 2336.
  EXPECT_EQ(channel::kTxOffset.Read(image_.Channel(1)), (27200 - 22 * 1024) / 2);
  ExpectStored(1, 170e6, 170e6);
}

// The new entry needs base 70, far above the old 22. Without the fresh flag it would be expressed
// as an offset from 22, and 48 * 512 units do not fit into 12 bits.
TEST_F(ChannelListTest, AfterClearingTheNextEntryDefinesThePlanAfresh) {
  MakeChannels(2);
  Enter(0, 146.525e6, 146.525e6);
  Enter(1, 150e6, 150e6);
  LoadWorkingCopies(image_, working_, 1);
  ClearAllFrequencies(plan_, image_, working_);
  EXPECT_TRUE(plan_.FreshPlan());
  EXPECT_EQ(working_.WorkingHeader[header::kTxPlanBase.offset], 0x80);
  EXPECT_EQ(working_.WorkingHeader[header::kRxPlanBase.offset], 0x80);
  EnterFrequency(plan_, image_, working_, Direction::kTransmit, 450e6);
  StoreWorkingCopies(image_, working_, plan_, 1);
  EXPECT_FALSE(plan_.FreshPlan());
  EXPECT_EQ(image_[header::kTxPlanBase.offset], 72000 >> 10);  // band 2, selector 0: 6250 Hz
  // Channel 0 was cleared and not entered again, so it stays without a frequency under the new
  // base.
  ExpectStored(0, 0, 0);
  ExpectStored(1, 450e6, 450e6);
}

// Starts with four channels and a plan that is not fresh, so that offsets really move. The receive
// bases are equal in image and working header, which makes receive the direction that must stay
// still while the tests change transmit.
class PlanBaseTest : public FrequencyEntryTest {
 protected:
  PlanBaseTest() {
    image_[header::kChannelCount.offset] = 4;
    working_.WorkingHeader[header::kChannelCount.offset] = 4;
    image_[header::kTxPlanBase.offset] = 10;
    image_[header::kRxPlanBase.offset] = 30;
    working_.WorkingHeader[header::kRxPlanBase.offset] = 30;
    plan_.SetFreshPlan(false);
  }

  void SetOffsets(std::span<uint8_t> record, uint16_t tx, uint16_t rx) {
    // The upper four bits of both bytes are set first; the field writes that follow have to leave
    // them alone.
    record[channel::kTxOffset.offset] = 0xA0;
    record[channel::kRxOffset.offset] = 0x50;
    channel::kTxOffset.Write(record, tx);
    channel::kRxOffset.Write(record, rx);
  }
};

// One base step is 0x200 offset units. 0xDFF would land exactly on 0xFFF, the value for no
// frequency, and 0xE00 would overflow the field, so both stop at 0xFFE. An offset that already
// means none is not moved.
TEST_F(PlanBaseTest, ALowerBaseMovesEveryOffsetUpAndSaturatesShortOfNone) {
  working_.WorkingHeader[header::kTxPlanBase.offset] = 9;  // 512 offset units lower
  const uint16_t before[] = {0x100, 0xDFF, 0xE00, channel::kNoFrequency};
  const uint16_t after[] = {0x300, 0xFFE, 0xFFE, channel::kNoFrequency};
  for (int c = 0; c < 4; ++c) SetOffsets(image_.Channel(c), before[c], 0x123);

  AdjustPlanBases(plan_, image_, working_);

  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(channel::kTxOffset.Read(image_.Channel(c)), after[c]);
    EXPECT_EQ(image_.Channel(c)[channel::kTxOffset.offset] & 0xF0, 0xA0);
    EXPECT_EQ(channel::kRxOffset.Read(image_.Channel(c)), 0x123);  // equal bases
  }
  EXPECT_EQ(image_[header::kTxPlanBase.offset], 9);
  EXPECT_FALSE(plan_.FreshPlan());
}

// The working base 11 lies one step above the image's 10, so the working offset grows by 0x200 and
// the working base drops to 10. 0xF00 would become 0x1100 and saturates.
TEST_F(PlanBaseTest, AHigherBaseMovesOnlyTheWorkingChannel) {
  struct Case {
    uint16_t working_offset;
    uint16_t expected;
  };
  for (const Case c : {Case{0x100, 0x300}, Case{0xF00, 0xFFE}, Case{channel::kNoFrequency, channel::kNoFrequency}}) {
    SCOPED_TRACE(c.working_offset);
    for (int i = 0; i < 4; ++i) SetOffsets(image_.Channel(i), 0x100, 0x100);
    SetOffsets(working_.WorkingChannel, c.working_offset, 0x100);
    // Set again in each round, because AdjustPlanBases writes the image's base back into the
    // working header.
    working_.WorkingHeader[header::kTxPlanBase.offset] = 11;
    const RadioImage before = image_;

    AdjustPlanBases(plan_, image_, working_);

    EXPECT_EQ(channel::kTxOffset.Read(working_.WorkingChannel), c.expected);
    EXPECT_EQ(working_.WorkingHeader[header::kTxPlanBase.offset], 10);
    // Compares the whole buffer, so a changed header byte is caught as well as a moved channel.
    EXPECT_TRUE(std::ranges::equal(image_.Bytes(), before.Bytes()));
  }
}

TEST_F(PlanBaseTest, AFreshPlanOrAnEmptyListTakesTheWorkingBasesOver) {
  // Each round has just one of the two reasons to take over: a fresh plan with four channels, or
  // an empty list with a plan that is not fresh.
  for (const bool fresh : {true, false}) {
    SCOPED_TRACE(fresh);
    image_[header::kChannelCount.offset] = fresh ? 4 : 0;
    image_[header::kTxPlanBase.offset] = 10;
    for (int c = 0; c < 4; ++c) SetOffsets(image_.Channel(c), 0x100, 0x100);
    working_.WorkingHeader[header::kTxPlanBase.offset] = 9;
    plan_.SetFreshPlan(fresh);

    AdjustPlanBases(plan_, image_, working_);

    EXPECT_EQ(image_[header::kTxPlanBase.offset], 9);
    // An ordinary move from base 10 to 9 would have made this 0x300.
    EXPECT_EQ(channel::kTxOffset.Read(image_.Channel(0)), 0x100);
    EXPECT_FALSE(plan_.FreshPlan());
  }
}

TEST_F(PlanBaseTest, ClearingTakesEveryFrequencyAwayAndKeepsTheOtherBits) {
  for (int c = 0; c < 4; ++c) {
    SetOffsets(image_.Channel(c), 0x100, 0x200);
    // All bits are set so that the check below can tell that clearing touches the offsets and not
    // the low bits.
    image_.Channel(c)[channel::kTxLowBit.offset] = 0xFF;
  }
  SetOffsets(working_.WorkingChannel, 0x100, 0x200);

  ClearAllFrequencies(plan_, image_, working_);

  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    // The lower four bits become ones as part of the offset 0xFFF, while the upper four keep 0xA.
    EXPECT_EQ(image_.Channel(c)[channel::kTxOffset.offset], 0xAF);
    EXPECT_EQ(image_.Channel(c)[channel::kRxOffset.offset], 0x5F);
    EXPECT_FALSE(HasFrequency(Direction::kTransmit, image_.Channel(c)));
    EXPECT_FALSE(HasFrequency(Direction::kReceive, image_.Channel(c)));
    EXPECT_EQ(image_.Channel(c)[channel::kTxLowBit.offset], 0xFF);
  }
  EXPECT_FALSE(HasFrequency(Direction::kTransmit, working_.WorkingChannel));
  EXPECT_FALSE(HasFrequency(Direction::kReceive, working_.WorkingChannel));
  EXPECT_EQ(working_.WorkingHeader[header::kTxPlanBase.offset], 0x80);
  EXPECT_EQ(working_.WorkingHeader[header::kRxPlanBase.offset], 0x80);
  EXPECT_EQ(image_[header::kTxPlanBase.offset], 10);  // the store takes the working bases over
  EXPECT_TRUE(plan_.FreshPlan());
}

// The image with bytes behind it that nothing may touch.
struct GuardedImage {
  // The order matters: the guard has to follow the image so that a write past its end lands in the
  // guard.
  RadioImage image;
  std::array<uint8_t, 4096> guard;
};

TEST(PlanBaseBufferTest, EveryWalkStaysInsideTheBuffer) {
  auto guarded = std::make_unique<GuardedImage>();
  guarded->guard.fill(0x5A);
  RadioImage& image = guarded->image;
  std::ranges::fill(image.Bytes().last(kImageBufferSize - kHeaderSize), 0x11);  // offsets far from none
  // These counts claim far more records than the buffer holds, so the walks have to stop at its
  // end and not at the count.
  image[header::kChannelCount.offset] = 255;
  image[header::kGroupCount.offset] = 255;
  image[header::kTxPlanBase.offset] = 200;
  image[header::kRxPlanBase.offset] = 200;
  WorkingCopies working;
  FrequencyPlan plan;
  plan.SetFreshPlan(false);

  AdjustPlanBases(plan, image, working);  // working bases 0: every channel moves
  // Moving from base 200 to 0 adds 200 * 512 units, so even a small offset saturates.
  EXPECT_EQ(channel::kTxOffset.Read(image.Channel(0)), 0xFFE);
  ClearAllFrequencies(plan, image, working);
  // Shows that the walk reaches the last record that fits and does not merely stop early.
  EXPECT_FALSE(HasFrequency(Direction::kTransmit, image.Channel(62)));  // the last whole record
  EXPECT_TRUE(std::ranges::all_of(guarded->guard, [](uint8_t b) { return b == 0x5A; }));
}

}  // namespace
}  // namespace pelkova
