#include "params/radio_image.h"

#include <gtest/gtest.h>

#include <string_view>

#include "params/working_copies.h"

namespace pelkova {
namespace {

TEST(RadioImageTest, TheChecksumIsCrc16Kermit) {
  constexpr std::string_view kCheck = "123456789";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(kCheck.data()), kCheck.size());
  EXPECT_EQ(ImageChecksum(bytes), 0x2189);
  EXPECT_EQ(ImageChecksum({}), 0);
}

TEST(RadioImageTest, AFreshImageHoldsOneChannelAndOneGroup) {
  RadioImage image;
  WorkingCopies working;
  FieldMaskBits mask{};
  ResetImage(true, image, working, mask);
  EXPECT_EQ(image.ImageSize(), 80u);
  EXPECT_EQ(image.TotalSize(), 82u);
  for (uint8_t bits : mask) EXPECT_EQ(bits, 0xFF);
  EXPECT_EQ(working.WorkingHeader[8], 0x80);
  EXPECT_EQ(working.WorkingHeader[9], 0x80);
  EXPECT_EQ(working.WorkingHeader[26], 0x02);
  EXPECT_EQ(working.WorkingGroup[24], 0xF0);
  EXPECT_EQ(channel::kTxOffset.Read(working.WorkingChannel), 0xFFF);
  EXPECT_EQ(channel::kRxOffset.Read(working.WorkingChannel), 0xFFF);
  EXPECT_EQ(image[8], 0);  // the image header itself is cleared; the working header carries the defaults
  EXPECT_EQ(working.CurrentGroupNumber, 1);
  EXPECT_EQ(working.CurrentChannelNumber, 1);

  ResetImage(false, image, working, mask);
  EXPECT_EQ(working.WorkingHeader[26], 0);
  EXPECT_EQ(working.WorkingGroup[24], 0);
}

TEST(RadioImageTest, OnlyBytesBelowSCountAndByte15CountsAsZero) {
  RadioImage image;
  image[header::kChannelCount.offset] = 1;
  image[header::kGroupCount.offset] = 1;
  image.ComputeChecksum(true);
  const uint16_t fresh = image.StoredChecksum();
  EXPECT_TRUE(image.ComputeChecksum(false));

  image[header::kPowerOnChannel.offset] = 0x37;
  EXPECT_TRUE(image.ComputeChecksum(false));
  for (size_t i : {size_t{0}, size_t{14}, size_t{16}, size_t{79}}) {
    RadioImage changed = image;
    changed[i] ^= 0x01;
    EXPECT_FALSE(changed.ComputeChecksum(false)) << i;
  }
  image[100] = 0x55;  // past T: not covered
  EXPECT_TRUE(image.ComputeChecksum(false));
  EXPECT_EQ(image.StoredChecksum(), fresh);
}

TEST(RadioImageTest, SizesFollowTheCounts) {
  RadioImage image;
  image[header::kGroupCount.offset] = 1;
  image[header::kChannelCount.offset] = 120;
  EXPECT_EQ(image.TotalSize(), 1986u);
  image[header::kChannelCount.offset] = 121;
  EXPECT_EQ(image.TotalSize(), 2002u);
}

TEST(RadioImageTest, DamagedCountsNeverReachPastTheBuffer) {
  RadioImage image;
  image[header::kGroupCount.offset] = 255;
  image[header::kChannelCount.offset] = 255;
  EXPECT_LE(image.TotalSize(), kImageBufferSize);
  image.ComputeChecksum(true);  // must stay inside the buffer
  EXPECT_TRUE(image.Channel(254).empty());
  EXPECT_TRUE(image.Group(300).empty());
  EXPECT_FALSE(image.Group(254).empty());
  EXPECT_EQ(image.Group(254).size(), kGroupSize);
}

}  // namespace
}  // namespace pelkova
