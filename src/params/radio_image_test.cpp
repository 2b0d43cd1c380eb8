/*
 * Checks the radio image as plain bytes: its checksum, the defaults after a reset, the sizes its
 * counts imply, and which differences between two images matter. S is the image without its
 * checksum and T includes the two checksum bytes: 80 and 82 for one channel and one group.
 * ComputeChecksum(true) stores the checksum and ComputeChecksum(false) compares with the stored
 * one, so the storing call has to come first.
 */
#include "params/radio_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "params/working_copies.h"

namespace pelkova {
namespace {

TEST(RadioImageTest, TheChecksumIsCrc16Kermit) {
  constexpr std::string_view kCheck = "123456789";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(kCheck.data()), kCheck.size());
  // 0x2189 is the well-known check value of CRC-16/KERMIT for these nine digits. The register
  // starts at zero, so no bytes give 0.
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

  // The power-on channel is the byte the checksum takes as zero, so 0x37 leaves the stored
  // checksum valid.
  image[header::kPowerOnChannel.offset] = 0x37;
  EXPECT_TRUE(image.ComputeChecksum(false));
  // The flipped bytes are the first, the two neighbours of byte 15, and the last one below S = 80.
  // Each flip is made on its own copy, so no case hides another.
  for (size_t i : {size_t{0}, size_t{14}, size_t{16}, size_t{79}}) {
    RadioImage changed = image;
    changed[i] ^= 0x01;
    EXPECT_FALSE(changed.ComputeChecksum(false)) << i;
  }
  image[100] = 0x55;  // past T: not covered
  EXPECT_TRUE(image.ComputeChecksum(false));
  EXPECT_EQ(image.StoredChecksum(), fresh);
}

// A channel takes 16 bytes. With a header of 36 and one group of 28, 120 channels give 36 + 28 +
// 1920 + 2 = 1986.
TEST(RadioImageTest, SizesFollowTheCounts) {
  RadioImage image;
  image[header::kGroupCount.offset] = 1;
  image[header::kChannelCount.offset] = 120;
  EXPECT_EQ(image.TotalSize(), 1986u);
  image[header::kChannelCount.offset] = 121;
  EXPECT_EQ(image.TotalSize(), 2002u);
}

// Uncapped, 255 groups and 255 channels would come to 36 + 7140 + 4080 + 2 = 11258 bytes. The
// records asked for come back either empty or whole.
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

// Bytes from outside: the header's counts and how many bytes came in.
TEST(ImageFaultTest, CountsInRangeAndAnImageWithinTheBytesThereAre) {
  struct Case {
    const char* what;
    int channels;
    int groups;
    size_t size;  // bytes there are
    uint8_t fill;
    ImageFault fault;
  };
  // With both counts at 0 it is the channel count that is named. 255 channels are in range, so
  // erased memory is refused for its 255 groups.
  const Case cases[] = {
      {"fresh image, exactly T bytes", 1, 1, 82, 0x00, ImageFault::kNone},
      {"fresh image in a whole read of 3 blocks", 1, 1, 96, 0x00, ImageFault::kNone},
      {"largest image", 255, 16, 4566, 0x00, ImageFault::kNone},
      {"16 groups", 1, 16, 502, 0x00, ImageFault::kNone},
      {"blank memory", 0, 0, 2016, 0x00, ImageFault::kChannelCount},
      {"erased memory", 255, 255, 2016, 0xFF, ImageFault::kGroupCount},
      {"no channels", 0, 1, 2016, 0x00, ImageFault::kChannelCount},
      {"no groups", 1, 0, 2016, 0x00, ImageFault::kGroupCount},
      {"17 groups", 1, 17, 2016, 0x00, ImageFault::kGroupCount},
      {"one byte short", 1, 1, 81, 0x00, ImageFault::kCutShort},
      {"checksum past a read of 63 blocks", 122, 1, 2016, 0x00, ImageFault::kCutShort},  // T = 2018
      {"T = 2002 within 63 blocks", 121, 1, 2016, 0x00, ImageFault::kNone},
      {"the header cut short", 1, 1, 35, 0x00, ImageFault::kCutShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer is at least a header long while the counts are written and is cut to the case's
    // size afterwards, so the 35-byte case writes nothing out of bounds.
    std::vector<uint8_t> bytes(std::max<size_t>(c.size, kHeaderSize), c.fill);
    bytes[header::kChannelCount.offset] = static_cast<uint8_t>(c.channels);
    bytes[header::kGroupCount.offset] = static_cast<uint8_t>(c.groups);
    bytes.resize(c.size);
    EXPECT_EQ(FindImageFault(bytes), c.fault);
  }
  EXPECT_EQ(FindImageFault({}), ImageFault::kCutShort);
}

TEST(ImageFaultTest, TheChecksumIsNotLookedAt) {
  RadioImage image;
  image[header::kChannelCount.offset] = 1;
  image[header::kGroupCount.offset] = 1;
  image.ComputeChecksum(true);
  // Inverting the byte at S, the first of the stored checksum, is certain to break the match,
  // while the counts and the size still fit.
  image[image.ImageSize()] ^= 0xFF;
  ASSERT_FALSE(image.ComputeChecksum(false));
  EXPECT_EQ(FindImageFault(image.Bytes().first(image.TotalSize())), ImageFault::kNone);
}

// A radio programmed from a saved file holds what the file holds, though
// the programming stamped its date: only the data after the date count.
TEST(RadioImageTest, SameContentsIgnoresTheProgrammingDateAndTheChecksumAlone) {
  RadioImage saved;
  WorkingCopies working;
  FieldMaskBits mask{};
  ResetImage(true, saved, working, mask);
  saved.ComputeChecksum(true);

  RadioImage programmed = saved;
  header::kDate.Write(programmed.Bytes(), 0x5A21);
  programmed.ComputeChecksum(true);
  // If the new date left the checksum as it was, the next line would not show that a differing
  // checksum is ignored.
  ASSERT_NE(programmed.StoredChecksum(), saved.StoredChecksum());
  EXPECT_TRUE(SameContents(saved, programmed));

  RadioImage edited = saved;
  edited[header::kPowerOnChannel.offset] = 1;  // outside the checksum, yet programmed
  EXPECT_FALSE(SameContents(saved, edited));
  RadioImage last_byte = saved;
  last_byte[last_byte.ImageSize() - 1] ^= 0x01;
  EXPECT_FALSE(SameContents(saved, last_byte));
  RadioImage longer = saved;
  longer[header::kChannelCount.offset] = 2;
  EXPECT_FALSE(SameContents(saved, longer));
  RadioImage behind = saved;
  behind[behind.TotalSize() + 1] = 0x77;  // beyond the image: not programmed
  EXPECT_TRUE(SameContents(saved, behind));
}

}  // namespace
}  // namespace pelkova
