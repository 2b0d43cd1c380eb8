/*
 * Checks how the plan derives reference, step and receiver offset from a band and a selector byte,
 * and how frequencies are sorted into bands. The plan tests set or load a band first and then read
 * the results back, since the selector means different things per band. The last two tests run the
 * free functions through their boundary values: one for typed entries, one for classifying an
 * image.
 */
#include "channels/frequency_plan.h"

#include <gtest/gtest.h>

#include "params/radio_image.h"

namespace pelkova {
namespace {

TEST(FrequencyPlanTest, SelectorAndBandChooseReferenceStepAndOffset) {
  struct Case {
    int band_before;
    uint8_t selector;  // header byte 30
    int32_t reference;
    int32_t step;
    int32_t if_offset;
    int band_after;
  };
  // The step is the reference divided by 2048: 12800000 gives 6250 and 10240000 gives 5000. The
  // selector sits in bits 4-5, so 0x20 is selector 2, and 0xCF has both bits clear and acts as 0.
  const Case cases[] = {
      {1, 0x00, 12800000, 6250, 21400000, 1},  {1, 0x10, 10240000, 5000, 21400000, 1},
      {1, 0x20, 10240000, 5000, 21400000, 1},  // the lower bands take any selector but 0
      {0, 0x20, 10240000, 5000, -21400000, 0}, {0, 0x00, 12800000, 6250, -21400000, 0},
      {2, 0x10, 10240000, 5000, 21400000, 2},  {2, 0x20, 12800000, 6250, 21400000, 2},  // band 2 only selector 1
      {2, 0x30, 12800000, 6250, 21400000, 2},  {kNoBand, 0x10, 10240000, 5000, 21400000, 2},
      {3, 0x00, 12800000, 6250, 21400000, 2},  // a stored 3 acts as band 2
      {1, 0xCF, 12800000, 6250, 21400000, 1},  // only bits 4-5 count
  };
  for (const Case& c : cases) {
    // The plus promotes the byte to int, so the trace prints a number and not a character.
    SCOPED_TRACE(::testing::Message() << "band " << c.band_before << " selector " << +c.selector);
    FrequencyPlan plan;
    // The order matters: SetFrequencyPlan picks its rule by the band already stored.
    plan.SetFrequencyBand(c.band_before);
    plan.SetFrequencyPlan(c.selector);
    EXPECT_EQ(plan.ReferenceFrequency(), c.reference);
    EXPECT_EQ(plan.ChannelStep(), c.step);
    EXPECT_EQ(plan.IfOffset(), c.if_offset);
    EXPECT_EQ(plan.FrequencyBand(), c.band_after);
  }
}

TEST(FrequencyPlanTest, ResetLeavesNoBandAndAFreshPlan) {
  FrequencyPlan plan;
  EXPECT_EQ(plan.FrequencyBand(), kNoBand);
  EXPECT_TRUE(plan.FreshPlan());
  EXPECT_EQ(plan.ChannelStep(), 6250);
  // With no band the values are worked out by the rule of band 2, hence the positive offset;
  // ResetPlan puts kNoBand back afterwards.
  EXPECT_EQ(plan.IfOffset(), 21400000);

  plan.SetFrequencyBand(0);
  plan.SetFreshPlan(false);
  plan.ResetPlan(0x10);
  EXPECT_EQ(plan.FrequencyBand(), kNoBand);
  EXPECT_TRUE(plan.FreshPlan());
}

TEST(FrequencyPlanTest, ALoadedImageBringsItsBandAndSelector) {
  RadioImage image;
  image[header::kFrequencyBand.offset] = 0x0F;  // band 0 among other bits
  image[header::kFrequencyPlan.offset] = 0xE0;  // selector 2, model 3
  FrequencyPlan plan;
  plan.FollowImage(image.Bytes());
  EXPECT_EQ(plan.FrequencyBand(), 0);
  EXPECT_EQ(plan.ReferenceFrequency(), 10240000);
  EXPECT_EQ(plan.IfOffset(), -21400000);

  // Band bits of 3 are read and then turned into 2. The selector is still 2, which band 2 maps to
  // the higher reference, so the same selector byte now gives another result.
  image[header::kFrequencyBand.offset] = 0x30;
  plan.FollowImage(image.Bytes());
  EXPECT_EQ(plan.FrequencyBand(), 2);
  EXPECT_EQ(plan.ReferenceFrequency(), 12800000);
}

TEST(FrequencyPlanTest, EntryLimitsIncludeBothEnds) {
  struct Case {
    double mhz;
    int band;
  };
  const Case cases[] = {{66, 0},
                        {88, 0},
                        {65.9999, kNoBand},
                        {88.0001, kNoBand},
                        {89, kNoBand},
                        {132, 1},
                        {146.525, 1},
                        {174, 1},
                        {175, kNoBand},
                        {389.9, kNoBand},
                        {390, 2},
                        {520, 2},
                        {520.0001, kNoBand},
                        {0, kNoBand},
                        {-70, kNoBand}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mhz);
    EXPECT_EQ(BandOfEntry(c.mhz), c.band);
  }
}

TEST(FrequencyPlanTest, TheTransmitFrequencyRoundedToMhzClassifiesTheImage) {
  struct Case {
    double hz;
    int band;
  };
  // Rounding comes before the comparison: 59.5 MHz becomes 60 and falls in band 0, while 88.5
  // becomes 89 and leaves it. 100 MHz lies between the two lower ranges and so counts as band 2.
  const Case cases[] = {{59.4e6, 2},    {59.5e6, 0},  {60e6, 0},  {88.4e6, 0}, {88.5e6, 2}, {131.5e6, 1},
                        {146.525e6, 1}, {174.4e6, 1}, {100e6, 2}, {450e6, 2},  {520e6, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(ClassifyBand(c.hz), c.band);
  }
}

}  // namespace
}  // namespace pelkova
