/*
 * Runs the power-on channel and channel group editors on the working copies and checks the stored
 * bytes, the text on screen and, for groups, the calls that load a group and ask for a redraw.
 * Keys are handed to Type before the editor is called. With EditPass set the editor takes input;
 * without it the field is shown, and its bytes may still be rewritten. Numbers on screen start at
 * 1, stored ones at 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/editor_test_fixture.h"

namespace pelkova {
namespace {

class RecordEditorTest : public testing::EditorTest {
 protected:
  uint8_t& PowerOn() { return working_.WorkingHeader[header::kPowerOnChannel.offset]; }
  // The bit is masked by hand instead of through the BitField, so a field description with a wrong
  // position would be noticed.
  bool Save() const { return (working_.WorkingHeader[header::kPowerOnSave.offset] & 0x02) != 0; }
  // The low nibble is the group index and the high nibble is the status digit, which the group
  // editor must leave alone: 0x31 is group 2 with status 3.
  uint8_t& GroupByte() { return working_.WorkingChannel[channel::kGroupIndex.offset]; }
};

TEST_F(RecordEditorTest, ThePowerOnChannelIsAChannelOfTheImageOrSave) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    uint8_t channel;
    bool save;
    const char* shown;
  };
  const Case cases[] = {
      {"channel 3", Keys("3"), 2, false, "3   "},
      {"0 is channel 1", Keys("0"), 0, false, "1   "},
      {"999 is the last channel", Keys("999"), 4, false, "5   "},
      {"a letter", Keys("x"), 0, true, "Save"},
      {"digits and letters", Keys("2A"), 0, true, "Save"},
      {"nothing", Keys("\b"), 0, true, "Save"},
      {"Esc", Keys("4", key::kEsc), 1, false, "2   "},
  };
  for (const Case& c : cases) {
    image_[header::kChannelCount.offset] = 5;
    PowerOn() = 1;
    // The save bit starts clear while other bits of its byte are set, so a write that spills over
    // its own bit shows up below.
    working_.WorkingHeader[header::kPowerOnSave.offset] = 0xF1;
    state_.EditPass = true;
    state_.EscapePressed = false;
    Type(c.keys, 4);
    editors_.PowerOnChannelEditor(kCol, 4);
    EXPECT_EQ(PowerOn(), c.channel) << c.name;
    EXPECT_EQ(Save(), c.save) << c.name;
    EXPECT_EQ(working_.WorkingHeader[header::kPowerOnSave.offset] & ~0x02, 0xF1) << c.name;
    EXPECT_EQ(Text(kCol, 4, 4), c.shown) << c.name;
  }
}

// The editor stores what it parses from its own text even without input. With 5 channels, 200 is
// shown as 5 and stored as 4; with the save bit set, the channel becomes 0.
TEST_F(RecordEditorTest, TheDisplayPassNormalisesThePowerOnChannel) {
  struct Case {
    uint8_t channel;
    bool save;
    uint8_t channel_after;
    const char* shown;
  };
  const Case cases[] = {
      {3, false, 3, "4   "},
      {200, false, 4, "5   "},  // past the last channel
      {7, true, 0, "Save"},
  };
  for (const Case& c : cases) {
    image_[header::kChannelCount.offset] = 5;
    PowerOn() = c.channel;
    working_.WorkingHeader[header::kPowerOnSave.offset] = c.save ? 0x02 : 0x00;
    editors_.PowerOnChannelEditor(kCol, 4);
    EXPECT_EQ(PowerOn(), c.channel_after) << c.shown;
    EXPECT_EQ(Save(), c.save) << c.shown;
    EXPECT_EQ(Text(kCol, 4, 4), c.shown);
  }
}

TEST_F(RecordEditorTest, AnImageWithoutChannelsStillOffersChannel1) {
  image_[header::kChannelCount.offset] = 0;
  working_.WorkingHeader[header::kPowerOnSave.offset] = 0;
  state_.EditPass = true;
  Type(Keys("3"), 4);
  editors_.PowerOnChannelEditor(kCol, 4);
  EXPECT_EQ(PowerOn(), 0);
  EXPECT_FALSE(Save());
}

TEST_F(RecordEditorTest, TheGroupIsShownOneBasedAndKeepsTheStatusDigit) {
  working_.WorkingHeader[header::kGroupCount.offset] = 3;
  GroupByte() = 0x31;
  editors_.ChannelGroupEditor(kCol, 9);
  EXPECT_EQ(Text(kCol, 9, 9), "2        ");
  EXPECT_EQ(GroupByte(), 0x31);
  EXPECT_TRUE(loaded_groups_.empty());

  state_.EditPass = true;
  Type(Keys("3"), 9);
  editors_.ChannelGroupEditor(kCol, 9);
  EXPECT_EQ(GroupByte(), 0x32);
  // The hook gets the index, 2, while CurrentGroupNumber holds the number, 3.
  EXPECT_EQ(loaded_groups_, std::vector<int>{2});
  EXPECT_EQ(working_.CurrentGroupNumber, 3);
  EXPECT_EQ(redraws_, 1);
  EXPECT_EQ(Text(kCol, 9, 9), "3        ");
}

// With 3 groups, 9 becomes group 3 and 0 becomes group 1. Both differ from the group before them,
// so each entry loads once.
TEST_F(RecordEditorTest, AGroupNumberIsClampedToTheGroupsThereAre) {
  working_.WorkingHeader[header::kGroupCount.offset] = 3;
  GroupByte() = 0x70;
  state_.EditPass = true;
  Type(Keys("9"), 9);
  editors_.ChannelGroupEditor(kCol, 9);
  EXPECT_EQ(GroupByte(), 0x72);
  Type(Keys("0"), 9);
  editors_.ChannelGroupEditor(kCol, 9);
  EXPECT_EQ(GroupByte(), 0x70);
  EXPECT_EQ(loaded_groups_, (std::vector<int>{2, 0}));
}

TEST_F(RecordEditorTest, NamingTheSameGroupKeepsTheEditedWorkingGroup) {
  working_.WorkingHeader[header::kGroupCount.offset] = 3;
  working_.CurrentGroupNumber = 2;
  GroupByte() = 0x01;
  state_.EditPass = true;
  for (const std::string_view typed : {"02", "7"}) {  // the same group, or one clamped to it
    // With the count lowered to 2, the typed 7 is clamped to 2, the group already there. Loading
    // it again would overwrite the edits of the working group.
    working_.WorkingHeader[header::kGroupCount.offset] = typed == "7" ? 2 : 3;
    Type(Keys(typed), 9);
    editors_.ChannelGroupEditor(kCol, 9);
    EXPECT_EQ(GroupByte(), 0x01) << typed;
  }
  EXPECT_TRUE(loaded_groups_.empty());
  EXPECT_EQ(redraws_, 0);
  EXPECT_EQ(working_.CurrentGroupNumber, 2);
}

// 16 needs five bits, though its index 15 fits in four. A number cut to four bits would turn 16
// into 0.
TEST_F(RecordEditorTest, TheSixteenthGroupKeepsItsNumber) {
  working_.WorkingHeader[header::kGroupCount.offset] = 16;
  GroupByte() = 0x5F;
  editors_.ChannelGroupEditor(kCol, 9);
  EXPECT_EQ(Text(kCol, 9, 9), "16       ");
  EXPECT_EQ(GroupByte(), 0x5F);

  GroupByte() = 0x50;
  state_.EditPass = true;
  Type(Keys("16"), 9);
  editors_.ChannelGroupEditor(kCol, 9);
  EXPECT_EQ(GroupByte(), 0x5F);
  EXPECT_EQ(loaded_groups_, std::vector<int>{15});
}

TEST_F(RecordEditorTest, EscKeepsTheGroup) {
  working_.WorkingHeader[header::kGroupCount.offset] = 3;
  GroupByte() = 0x00;
  state_.EditPass = true;
  Type(Keys("2", key::kEsc), 9);
  editors_.ChannelGroupEditor(kCol, 9);
  EXPECT_EQ(GroupByte(), 0x00);
  EXPECT_TRUE(loaded_groups_.empty());
  EXPECT_FALSE(state_.FieldChanged);
}

}  // namespace
}  // namespace pelkova
