/*
 * Checks how a channel moves between the image and the working copies, and how storing it rebuilds
 * the group list. The fixture tests build an image from one letter per parameter set and one group
 * index per channel, load a channel, change the working copies as an editor would, store them, and
 * compare the image with the expected letters and indices. Build has to come before a load. A
 * separate test puts a guard area behind the image to catch writes past its end.
 */
#include "channels/channel_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pelkova {
namespace {

// A parameter set told apart from others by its mark in every byte.
GroupRecord Set(char mark) {
  GroupRecord group;
  // The XOR with the position makes neighbouring bytes differ, so a record copied one byte off
  // fails too: 'A' gives 0x41, 0x40, 0x43. Two different marks differ at each position.
  for (size_t i = 0; i < group.size(); ++i) group[i] = static_cast<uint8_t>(mark ^ i);
  return group;
}

GroupRecord GroupAt(const RadioImage& image, int g) {
  GroupRecord group{};
  std::ranges::copy(image.Group(g), group.begin());
  return group;
}

// Channel c's own bytes; byte 14 carries its group index in the low nibble.
ChannelRecord ChannelContents(int c) {
  ChannelRecord record;
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(c * 16 + i);
  // The low nibble stays zero so that Build and ExpectChannels can OR the group index in.
  record[channel::kGroupIndex.offset] = static_cast<uint8_t>((c % 10) << 4);
  return record;
}

class ChannelRecordsTest : public ::testing::Test {
 protected:
  // One group per mark; channel c uses group channel_groups[c].
  void Build(const std::string& marks, const std::vector<int>& channel_groups) {
    image_ = RadioImage{};
    image_[0] = 0x21;
    image_[1] = 0x2B;
    // Both counts go in before any record is written, because the place of the channels depends on
    // NG.
    image_[header::kGroupCount.offset] = static_cast<uint8_t>(marks.size());
    image_[header::kChannelCount.offset] = static_cast<uint8_t>(channel_groups.size());
    for (size_t g = 0; g < marks.size(); ++g)
      std::ranges::copy(Set(marks[g]), image_.Group(static_cast<int>(g)).begin());
    for (size_t c = 0; c < channel_groups.size(); ++c) {
      ChannelRecord record = ChannelContents(static_cast<int>(c));
      record[channel::kGroupIndex.offset] |= static_cast<uint8_t>(channel_groups[c]);
      std::ranges::copy(record, image_.Channel(static_cast<int>(c)).begin());
    }
  }

  void ExpectChannels(const std::vector<int>& groups) {
    for (size_t c = 0; c < groups.size(); ++c) {
      SCOPED_TRACE(::testing::Message() << "channel " << c);
      const std::span<const uint8_t> record = image_.Channel(static_cast<int>(c));
      ChannelRecord expected = ChannelContents(static_cast<int>(c));
      expected[channel::kGroupIndex.offset] |= static_cast<uint8_t>(groups[c]);
      EXPECT_TRUE(std::ranges::equal(record, expected));
    }
  }

  void ExpectGroups(const std::string& marks) {
    // A failed ASSERT leaves this helper only; the calling test goes on with its next check.
    ASSERT_EQ(image_.GroupCount(), static_cast<int>(marks.size()));
    for (size_t g = 0; g < marks.size(); ++g) {
      SCOPED_TRACE(::testing::Message() << "group " << g);
      EXPECT_EQ(GroupAt(image_, static_cast<int>(g)), Set(marks[g]));
    }
  }

  RadioImage image_;
  WorkingCopies working_;
  FrequencyPlan plan_;
};

TEST_F(ChannelRecordsTest, LoadingTakesTheHeaderTheChannelAndItsGroup) {
  Build("ABC", {2, 0, 1});
  LoadWorkingCopies(image_, working_, 2);
  EXPECT_TRUE(std::ranges::equal(working_.WorkingHeader, image_.Bytes().first(kHeaderSize)));
  EXPECT_TRUE(std::ranges::equal(working_.WorkingChannel, image_.Channel(2)));
  EXPECT_EQ(working_.WorkingGroup, Set('B'));
  EXPECT_EQ(working_.CurrentChannelNumber, 3);
  EXPECT_EQ(working_.CurrentGroupNumber, 2);
}

TEST_F(ChannelRecordsTest, AGroupIndexAtOrAboveNgReadsWhateverLiesThere) {
  // Six channels give index 3 something to read. With NG = 1 the channels start where group 1
  // would, so group 3 starts 56 bytes into them, and its 28 bytes run from byte 8 of channel 3 to
  // byte 3 of channel 5.
  Build("A", {0, 0, 0, 0, 0, 0});
  image_.Channel(1)[channel::kGroupIndex.offset] |= 3;
  LoadWorkingCopies(image_, working_, 1);
  EXPECT_TRUE(
      std::ranges::equal(working_.WorkingGroup, image_.Bytes().subspan(kHeaderSize + 3 * kGroupSize, kGroupSize)));
  EXPECT_EQ(working_.CurrentGroupNumber, 4);
}

TEST_F(ChannelRecordsTest, StoringRebuildsTheGroupListInFirstUseOrder) {
  struct Case {
    const char* name;
    std::string groups;
    std::vector<int> channels;
    int k;
    char working_group;
    std::string expected_groups;
    std::vector<int> expected_channels;
  };
  // In each case channel k gets working_group and the list is built afresh. For splitting, channel
  // 0 puts A at 0, channel 1 puts B at 1 and channel 2 finds A again, giving AB and 0, 1, 0. With
  // sixteen sets Q still fits, because channel 0 was the only user of A and that set drops out.
  const Case cases[] = {
      {"unchanged", "A", {0}, 0, 'A', "A", {0}},
      {"sharing", "AB", {0, 1}, 1, 'A', "A", {0, 0}},
      {"splitting", "A", {0, 0, 0}, 1, 'B', "AB", {0, 1, 0}},
      {"a new set before the others", "A", {0, 0, 0}, 0, 'B', "BA", {0, 1, 1}},
      {"an unused group is dropped", "ABC", {0, 2, 2}, 1, 'C', "AC", {0, 1, 1}},
      {"the group left behind is dropped", "ABC", {0, 1, 2}, 1, 'C', "AC", {0, 1, 1}},
      {"groups follow the channels' order", "AB", {1, 0}, 0, 'B', "BA", {0, 1}},
      {"equal records merge", "AA", {0, 1}, 0, 'A', "A", {0, 0}},
      {"sixteen sets fit",
       "ABCDEFGHIJKLMNOP",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       0,
       'Q',
       "QBCDEFGHIJKLMNOP",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.groups, c.channels);
    LoadWorkingCopies(image_, working_, c.k);
    working_.WorkingGroup = Set(c.working_group);
    working_.WorkingHeader[0] = 0;  // the image keeps its own date
    working_.WorkingHeader[1] = 0;

    const StoreOutcome outcome = StoreWorkingCopies(image_, working_, plan_, c.k);

    EXPECT_FALSE(outcome.group_edit_refused);
    EXPECT_FALSE(outcome.too_large);
    ExpectGroups(c.expected_groups);
    ExpectChannels(c.expected_channels);
    EXPECT_EQ(image_[0], 0x21);
    EXPECT_EQ(image_[1], 0x2B);
    EXPECT_EQ(working_.WorkingHeader[header::kGroupCount.offset], c.expected_groups.size());
    EXPECT_EQ(channel::kGroupIndex.Read(working_.WorkingChannel), c.expected_channels[c.k]);
    EXPECT_EQ(working_.CurrentGroupNumber, c.expected_channels[c.k] + 1);

    // After one store the list is already in first-use order, so a rebuild has to find the same
    // sets at the same positions and leave the bytes alone.
    const RadioImage once = image_;
    StoreWorkingCopies(image_, working_, plan_, c.k);
    EXPECT_TRUE(std::ranges::equal(image_.Bytes(), once.Bytes())) << "a second store changed the image";
  }
}

TEST_F(ChannelRecordsTest, ASeventeenthSetIsRefusedAndTheGroupListStaysAsItWas) {
  // Channel 16 shares set D with channel 3. Changing it to Q would leave D in use and need a
  // seventeenth place, one more than a 4-bit index can name.
  std::vector<int> channels{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 3};
  Build("ABCDEFGHIJKLMNOP", channels);
  LoadWorkingCopies(image_, working_, 16);
  const RadioImage before = image_;
  working_.WorkingGroup = Set('Q');

  StoreOutcome outcome = StoreWorkingCopies(image_, working_, plan_, 16);

  EXPECT_TRUE(outcome.group_edit_refused);
  EXPECT_TRUE(std::ranges::equal(image_.Bytes(), before.Bytes()));
  EXPECT_EQ(working_.WorkingGroup, Set('D'));  // the channel's group as the image holds it

  // The channel's other edits still go in.
  working_.WorkingGroup = Set('Q');
  working_.WorkingChannel[channel::kDisplayDigits.offset] = 0x42;
  working_.WorkingHeader[header::kPowerOnChannel.offset] = 7;
  outcome = StoreWorkingCopies(image_, working_, plan_, 16);
  EXPECT_TRUE(outcome.group_edit_refused);
  ExpectGroups("ABCDEFGHIJKLMNOP");
  EXPECT_EQ(image_.Channel(16)[channel::kDisplayDigits.offset], 0x42);
  EXPECT_EQ(image_[header::kPowerOnChannel.offset], 7);
  EXPECT_EQ(channel::kGroupIndex.Read(image_.Channel(16)), 3);
}

TEST_F(ChannelRecordsTest, AnImageAboveTheLimitIsStoredAndReported) {
  struct Case {
    int groups;
    int channels;
    bool too_large;  // T = 38 + 28 NG + 16 NC
  };
  // T works out as 1986, 2002, 1998 and 2014, so the limit is tried from both sides with one group
  // and with two.
  for (const Case c : {Case{1, 120, false}, Case{1, 121, true}, Case{2, 119, false}, Case{2, 120, true}}) {
    SCOPED_TRACE(::testing::Message() << c.groups << " groups, " << c.channels << " channels");
    std::vector<int> channels(static_cast<size_t>(c.channels), 0);
    // The image starts with two groups but only A in use. Giving channel 1 set A drops B, and the
    // channels move down by 28 bytes; giving it set B keeps both groups.
    Build("AB", channels);
    LoadWorkingCopies(image_, working_, 1);
    working_.WorkingGroup = Set(c.groups == 1 ? 'A' : 'B');

    const StoreOutcome outcome = StoreWorkingCopies(image_, working_, plan_, 1);

    EXPECT_EQ(outcome.too_large, c.too_large);
    EXPECT_EQ(image_.GroupCount(), c.groups);
    EXPECT_EQ(image_.Channel(c.channels - 1)[channel::kDisplayDigits.offset], ChannelContents(c.channels - 1)[15]);
  }
}

// The guard comes after the image in memory, so a write running past the end of the image changes
// it. Reads past the end would go unnoticed.
struct GuardedImage {
  RadioImage image;
  std::array<uint8_t, 4096> guard;
};

TEST(ChannelRecordsBufferTest, LoadAndStoreStayInsideTheBufferWhateverNcAndNgHold) {
  auto guarded = std::make_unique<GuardedImage>();
  guarded->guard.fill(0x5A);
  RadioImage& image = guarded->image;
  std::ranges::fill(image.Bytes().last(kImageBufferSize - kHeaderSize), 0x3C);
  image[header::kChannelCount.offset] = 255;
  image[header::kGroupCount.offset] = 255;
  WorkingCopies working;
  FrequencyPlan plan;

  LoadWorkingCopies(image, working, 200);  // past the buffer
  EXPECT_EQ(channel::kTxOffset.Read(working.WorkingChannel), channel::kNoFrequency);
  LoadWorkingCopies(image, working, 0);
  const StoreOutcome outcome = StoreWorkingCopies(image, working, plan, 0);

  EXPECT_TRUE(outcome.too_large);
  EXPECT_EQ(image.GroupCount(), 1);  // every whole channel names group 12 of the same bytes
  // The low nibble went from 12 to 0, the only group left, and the high nibble of 0x3C is kept.
  EXPECT_EQ(image.Channel(62)[channel::kGroupIndex.offset], 0x30);
  // NG is 1 by now, so channel 254 starts 7112 bytes lower than it did with NG = 255.
  StoreWorkingCopies(image, working, plan, 254);
  EXPECT_TRUE(std::ranges::all_of(guarded->guard, [](uint8_t b) { return b == 0x5A; }));
}

}  // namespace
}  // namespace pelkova
