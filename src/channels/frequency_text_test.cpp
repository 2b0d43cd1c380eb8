/*
 * Checks the conversions between Hz and MHz text in both directions, first on plain values and
 * then on channel records. The fixture builds an image with one channel that has both frequencies
 * and one that has none, so the table and report functions can be compared on the same data.
 */
#include "channels/frequency_text.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

TEST(FrequencyTextTest, MhzInEightColumnsWithFourDecimals) {
  struct Case {
    double hz;
    const char* text;
  };
  // 146506250 Hz is 1465062.5 units of 100 Hz and goes up to 1465063, while one Hz less goes down
  // to 1465062. -50 Hz is half a unit and rounds to -1, so the sign must survive a whole part of
  // 0.
  const Case cases[] = {
      {146525000, "146.5250"}, {88000000, " 88.0000"},    {146506250, "146.5063"},  // halves away from zero
      {146506249, "146.5062"}, {0, "  0.0000"},           {-21400000, "-21.4000"},
      {-50, " -0.0001"},       {1683193750, "1683.1938"},  // longer numbers are not cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(FrequencyText(c.hz), c.text);
  }
}

TEST(FrequencyTextTest, TypedTextsAndWhatTheyAmountTo) {
  struct Case {
    const char* text;
    FrequencyEntry::Kind kind;
    int band;
    double hz;
  };
  // A trailing blank is refused although leading ones are skipped, and a trailing point is
  // accepted. Refused texts leave band and hz at their defaults.
  const Case cases[] = {
      {"", FrequencyEntry::kEmpty, kNoBand, 0},
      {"   ", FrequencyEntry::kEmpty, kNoBand, 0},
      {"146.525", FrequencyEntry::kInBand, 1, 146525000},
      {" 88.0000", FrequencyEntry::kInBand, 0, 88000000},  // the field's own prefill
      {"66", FrequencyEntry::kInBand, 0, 66000000},
      {"146.", FrequencyEntry::kInBand, 1, 146000000},
      {"520", FrequencyEntry::kInBand, 2, 520000000},
      {"89", FrequencyEntry::kRefused, kNoBand, 0},
      {"175", FrequencyEntry::kRefused, kNoBand, 0},
      {"389.9", FrequencyEntry::kRefused, kNoBand, 0},
      {"0.", FrequencyEntry::kRefused, kNoBand, 0},
      {"14.6.5", FrequencyEntry::kRefused, kNoBand, 0},
      {"146 ", FrequencyEntry::kRefused, kNoBand, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FrequencyEntry entry = ReadFrequencyEntry(c.text);
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_EQ(entry.band, c.band);
    // Typed decimals such as 146.525 have no exact double, so the product with a million is
    // compared with a small tolerance.
    EXPECT_DOUBLE_EQ(entry.hz, c.hz);
  }
}

class ChannelTextTest : public ::testing::Test {
 protected:
  ChannelTextTest() {
    image_[header::kChannelCount.offset] = 2;
    image_[header::kGroupCount.offset] = 1;
    image_[header::kTxPlanBase.offset] = 22;
    image_[header::kRxPlanBase.offset] = 19;
    // The band goes in first, as SetFrequencyPlan would turn kNoBand into band 2. Band 1 with
    // selector 0 gives the 6250 Hz step used by the values below.
    plan_.SetFrequencyBand(1);
    plan_.SetFrequencyPlan(0);
    const std::span<uint8_t> first = image_.Channel(0);
    // With base 22 this is divider 22 * 1024 + 2 * 458 = 23444, and 23444 * 6250 Hz = 146.525 MHz;
    // transmit has no receiver offset.
    channel::kTxOffset.Write(first, 458);
    channel::kRxOffset.Write(first, 282);
    channel::kRxLowBit.Write(first, 1);
    const std::span<uint8_t> second = image_.Channel(1);
    channel::kTxOffset.Write(second, channel::kNoFrequency);
    channel::kRxOffset.Write(second, channel::kNoFrequency);
  }

  FrequencyPlan plan_;
  RadioImage image_;
};

TEST_F(ChannelTextTest, TheTableShowsTenCharactersOrNa) {
  EXPECT_EQ(ChannelFrequencyText(plan_, image_, 0, Direction::kTransmit), " 146.5250 ");
  // N = 19 * 1024 + 2 * 282 + 1 = 20021; 20021 * 6250 + 21.4 MHz
  EXPECT_EQ(ChannelFrequencyText(plan_, image_, 0, Direction::kReceive), " 146.5313 ");
  EXPECT_EQ(ChannelFrequencyText(plan_, image_, 1, Direction::kTransmit), " N/A ");
  EXPECT_EQ(ChannelFrequencyText(plan_, image_, 1, Direction::kReceive), " N/A ");
  EXPECT_EQ(ChannelFrequencyText(plan_, image_, 600, Direction::kTransmit), " N/A ");  // past the buffer
}

TEST_F(ChannelTextTest, TheReportPrintsNoFrequencyAsZero) {
  EXPECT_EQ(FrequencyReportText(plan_, image_.Bytes(), image_.Channel(0)), "146.5250   146.5313   ");
  // Unlike the table, the report keeps its column widths for a channel without frequencies: eight
  // characters and three blanks per direction.
  EXPECT_EQ(FrequencyReportText(plan_, image_.Bytes(), image_.Channel(1)), "  0.0000     0.0000   ");
}

}  // namespace
}  // namespace pelkova
