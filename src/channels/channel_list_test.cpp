/*
 * Checks the list edits on small images whose records carry visible marks, so that a move can be
 * read off as a sequence of numbers. Group bytes are compared before and after edits, since these
 * may change only channel records and the channel count. Other tests go to the limits: the largest
 * image that may be programmed, and counts that claim more records than the buffer holds.
 */
#include "channels/channel_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pelkova {
namespace {

// An image of ng groups and nc channels; channel c carries the mark c + 1 in
// its first byte and in its display digits, and uses group c mod ng.
RadioImage ImageOf(int ng, int nc) {
  RadioImage image;
  // The counts come first because the place of the channel records depends on the number of
  // groups. ng must not be 0, as the group index is taken modulo ng.
  image[header::kGroupCount.offset] = static_cast<uint8_t>(ng);
  image[header::kChannelCount.offset] = static_cast<uint8_t>(nc);
  for (int g = 0; g < ng; ++g) std::ranges::fill(image.Group(g), static_cast<uint8_t>(0xA0 + g));
  for (int c = 0; c < nc; ++c) {
    const std::span<uint8_t> record = image.Channel(c);
    record[0] = static_cast<uint8_t>(c + 1);
    record[channel::kGroupIndex.offset] = static_cast<uint8_t>(c % ng);
    record[channel::kDisplayDigits.offset] = static_cast<uint8_t>(c + 1);
  }
  return image;
}

std::vector<int> Marks(const RadioImage& image) {
  std::vector<int> marks;
  // Reads the first byte of each record, so the result gives the order of the channels after an
  // edit.
  for (int c = 0; c < image.ChannelCount(); ++c) marks.push_back(image.Channel(c)[0]);
  return marks;
}

std::vector<uint8_t> GroupArea(const RadioImage& image) {
  const auto bytes = image.Bytes();
  // Runs from the end of the header to the first channel and returns a copy that later edits
  // cannot change.
  return {bytes.begin() + kHeaderSize, bytes.begin() + static_cast<long>(image.ChannelOffset(0))};
}

// Each count that still has room stands beside the next one that has none. The totals 1998 and
// 2002 enclose the limit, and one channel adds 16 bytes.
TEST(ChannelListEditTest, RoomForChannelKeepsTheImageBelowTheProgrammingLimit) {
  struct Case {
    int ng, nc;
    bool room;
  };
  const Case cases[] = {
      {1, 1, true},    {1, 119, true},  // 120 channels make 1986 bytes
      {1, 120, false},                  // 121 would make 2002
      {16, 93, true},                   // 36 + 448 + 1504 + 2 = 1990
      {16, 94, false},                  // 2006
      {2, 118, true},                   // 36 + 56 + 1904 + 2 = 1998
      {2, 119, false},                  // 2014
  };
  for (const Case& c : cases) {
    const RadioImage image = ImageOf(c.ng, c.nc);
    EXPECT_EQ(RoomForChannel(image), c.room) << c.ng << " groups, " << c.nc << " channels";
  }
}

TEST(ChannelListEditTest, InsertingCopiesTheChannelAndMovesTheRestUp) {
  RadioImage image = ImageOf(3, 8);
  const std::vector<uint8_t> groups = GroupArea(image);
  ASSERT_TRUE(InsertChannel(image, 4));  // channel 5 of 8
  EXPECT_EQ(image.ChannelCount(), 9);
  EXPECT_EQ(Marks(image), (std::vector<int>{1, 2, 3, 4, 5, 5, 6, 7, 8}));
  // The whole record is compared here, where the marks show only its first byte.
  EXPECT_TRUE(std::ranges::equal(image.Channel(4), image.Channel(5)));
  EXPECT_EQ(image.Channel(6)[channel::kDisplayDigits.offset], 6);   // digits follow only on renumbering
  EXPECT_EQ(image.Channel(5)[channel::kGroupIndex.offset], 4 % 3);  // the copy shares the group
  EXPECT_EQ(GroupArea(image), groups);
  EXPECT_EQ(image.GroupCount(), 3);

  // The list now has nine channels, so index 8 is the last and only its own record has to move.
  ASSERT_TRUE(InsertChannel(image, 8));  // the last channel
  EXPECT_EQ(Marks(image), (std::vector<int>{1, 2, 3, 4, 5, 5, 6, 7, 8, 8}));
  ASSERT_TRUE(InsertChannel(image, 0));
  EXPECT_EQ(Marks(image).front(), 1);
  EXPECT_EQ(Marks(image)[1], 1);
  EXPECT_EQ(image.ChannelCount(), 11);
}

TEST(ChannelListEditTest, InsertingIsRefusedWithoutRoomOrOutsideTheList) {
  // The first two pairs have a valid index but a full list; the other two have room but an index
  // just outside it.
  for (const auto& [nc, c] : std::vector<std::pair<int, int>>{{120, 0}, {120, 119}, {5, 5}, {5, -1}}) {
    RadioImage image = ImageOf(1, nc);
    const RadioImage before = image;
    EXPECT_FALSE(InsertChannel(image, c)) << nc << " " << c;
    EXPECT_TRUE(std::ranges::equal(image.Bytes(), before.Bytes()));
  }
  // Inserting until refusal must stop by itself at 120 channels: one at the start and 119 copies.
  RadioImage image = ImageOf(1, 1);
  int inserted = 0;
  while (InsertChannel(image, 0)) ++inserted;
  EXPECT_EQ(image.ChannelCount(), 120);
  EXPECT_EQ(inserted, 119);
  EXPECT_EQ(image.TotalSize(), 1986u);
}

TEST(ChannelListEditTest, DeletingMovesTheRestDownAndKeepsTheLastChannel) {
  RadioImage image = ImageOf(2, 5);
  const std::vector<uint8_t> groups = GroupArea(image);
  ASSERT_TRUE(DeleteChannel(image, 1));
  EXPECT_EQ(Marks(image), (std::vector<int>{1, 3, 4, 5}));
  ASSERT_TRUE(DeleteChannel(image, 3));  // the last one
  EXPECT_EQ(Marks(image), (std::vector<int>{1, 3, 4}));
  ASSERT_TRUE(DeleteChannel(image, 0));
  EXPECT_EQ(Marks(image), (std::vector<int>{3, 4}));
  EXPECT_EQ(GroupArea(image), groups);
  EXPECT_EQ(image.GroupCount(), 2);

  // Two channels are left, so index 2 is just past the end and -1 just before the start.
  EXPECT_FALSE(DeleteChannel(image, 2));
  EXPECT_FALSE(DeleteChannel(image, -1));
  // Brings the list down to one channel, whose deletion must then be refused with the image
  // unchanged.
  ASSERT_TRUE(DeleteChannel(image, 1));
  const RadioImage before = image;
  EXPECT_FALSE(DeleteChannel(image, 0));  // the only channel
  EXPECT_EQ(image.ChannelCount(), 1);
  EXPECT_TRUE(std::ranges::equal(image.Bytes(), before.Bytes()));
}

TEST(ChannelListEditTest, ACountBeyondTheBufferMovesNothingOutsideIt) {
  // A loaded image may claim more records than the buffer holds: here 63
  // of them fit behind 255 groups.
  RadioImage image;
  image[header::kGroupCount.offset] = 255;
  image[header::kChannelCount.offset] = 255;
  // Marks the last byte of the buffer, so that the end of the moved stretch can be followed.
  image[kImageBufferSize - 1] = 0x5A;
  ASSERT_TRUE(image.Channel(63).empty());
  EXPECT_TRUE(DeleteChannel(image, 3));
  EXPECT_EQ(image.ChannelCount(), 254);
  // Deleting shifts the tail down by one record of 16 bytes, so the mark moves from 1 to 17 bytes
  // before the end.
  EXPECT_EQ(image[kImageBufferSize - 17], 0x5A);
  // Refused for want of room, although the index is inside the claimed list.
  EXPECT_FALSE(InsertChannel(image, 3));
  EXPECT_TRUE(RenumberDisplays(image));
  // Index 62 is channel 63, the last record in the buffer; renumbering reaches it and stops there.
  EXPECT_EQ(image.Channel(62)[channel::kDisplayDigits.offset], 0x63);
}

TEST(ChannelListEditTest, RenumberingGivesEveryChannelItsNumber) {
  RadioImage image = ImageOf(1, 1);
  // Fills the list with copies of channel 1, so the records all start with the same display
  // digits.
  while (InsertChannel(image, 0)) {
  }
  ASSERT_TRUE(RenumberDisplays(image));
  struct Case {
    int channel;  // 1-based
    uint8_t digits;
  };
  for (const Case& c : {Case{1, 0x01}, Case{9, 0x09}, Case{10, 0x10}, Case{15, 0x15}, Case{99, 0x99}, Case{100, 0xA0},
                        Case{105, 0xA5}, Case{120, 0xC0}}) {
    EXPECT_EQ(image.Channel(c.channel - 1)[channel::kDisplayDigits.offset], c.digits) << c.channel;
  }
  EXPECT_EQ(image.Channel(0)[0], 1);  // nothing but the digits changes
  // A second run finds the digits already right and reports no change.
  EXPECT_FALSE(RenumberDisplays(image));
}

TEST(ChannelListEditTest, RowTextsShowNumberGroupDigitsAndFrequencies) {
  // Channel 12 has index 11 and so uses group 11 mod 3 = 2, shown as 3.
  RadioImage image = ImageOf(3, 12);
  FrequencyPlan plan;
  plan.SetFrequencyBand(1);
  plan.SetFrequencyPlan(0);  // 12.8 MHz: 6250 Hz steps
  image[header::kTxPlanBase.offset] = 22;
  const std::span<uint8_t> record = image.Channel(11);
  channel::kTxOffset.Write(record, 458);  // N = 23444: 146.525 MHz
  channel::kRxOffset.Write(record, channel::kNoFrequency);
  // These digits have no number to show and appear as dashes.
  record[channel::kDisplayDigits.offset] = 0xFF;
  const auto texts = ChannelRowTexts(plan, image, 11);
  EXPECT_EQ(texts[0], " 12 ");
  EXPECT_EQ(texts[1], "  3 ");  // group index 2
  EXPECT_EQ(texts[2], " -- ");
  EXPECT_EQ(texts[3], " 146.5250 ");
  EXPECT_EQ(texts[4], " N/A ");
  EXPECT_EQ(ChannelRowTexts(plan, image, 0)[2], " 01 ");
  for (size_t i = 0; i < kChannelColumns.size(); ++i) {
    // A text may be shorter than its column but not longer, while a caption has to fill its column
    // exactly.
    EXPECT_LE(texts[i].size(), static_cast<size_t>(kChannelColumns[i].width)) << i;
    EXPECT_EQ(kChannelColumns[i].caption.size(), static_cast<size_t>(kChannelColumns[i].width)) << i;
  }
}

}  // namespace
}  // namespace pelkova
