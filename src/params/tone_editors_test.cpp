/*
 * The tests store a 12-bit divider in the working header or group, queue keys where an edit is
 * wanted, call one tone editor and compare the divider with the text on screen. A higher tone has
 * a smaller divider, so limits swap ends between the two notations. Because the shown tone is
 * rounded, several tests use dividers that would move by one if their own text were read back. The
 * frames_ list holds the field's row as it stood at each wait for a key, which shows the screen
 * during an edit and not just after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/editor_test_fixture.h"
#include "platform/byte_order.h"

namespace pelkova {
namespace {

using ToneEditorTest = testing::EditorTest;

constexpr size_t kToneAt = 10;  // header byte 10: a nibble of field 38, then the divider of field 36

TEST_F(ToneEditorTest, AHeaderToneBelowTheLowestDividerIsRaisedWhenShown) {
  ImageHeader& h = working_.WorkingHeader;
  // The two bytes hold the neighbour's A and a divider of 0, which lies below the lowest one, 251.
  h[kToneAt] = 0xA0;
  h[kToneAt + 1] = 0x00;
  editors_.HeaderToneEditor(kCol, 2, h, header::kRepeaterAccessTone, "Hz");
  // Even the display pass writes the divider back, so merely showing the field raises 0 to 251 in
  // the record.
  EXPECT_EQ(header::kRepeaterAccessTone.Read(h), 251);
  EXPECT_EQ(h[kToneAt] & 0xF0, 0xA0);
  EXPECT_EQ(Text(kCol, 2, 9), "250.0 Hz ");
}

TEST_F(ToneEditorTest, HeaderTonesAreTypedInHertz) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    uint16_t divider;
    const char* shown;
  };
  // Entries are limited as tones before they are converted: 999 becomes 250.3 Hz and then divider
  // 251, which shows as 250.0 because one divider step is coarser than a tenth up there. An empty
  // entry ends at the lowest tone, 15.4 Hz, like the 1.
  const Case cases[] = {
      {"67 Hz", Keys("67"), 939, " 67.0 Hz "},
      {"with a tenth", Keys("67.5"), 932, " 67.5 Hz "},
      {"the highest tone", Keys("250.3"), 251, "250.0 Hz "},
      {"above the highest tone", Keys("999"), 251, "250.0 Hz "},
      {"below the lowest tone", Keys("1"), 4090, " 15.4 Hz "},
      {"nothing", Keys("\b\b\b\b\b"), 4090, " 15.4 Hz "},
  };
  for (const Case& c : cases) {
    ImageHeader& h = working_.WorkingHeader;
    h[kToneAt] = 0xA3;  // divider 0x3E8 = 1000
    h[kToneAt + 1] = 0xE8;
    state_.EditPass = true;
    Type(c.keys, 2);
    editors_.HeaderToneEditor(kCol, 2, h, header::kRepeaterAccessTone, "Hz");
    EXPECT_EQ(header::kRepeaterAccessTone.Read(h), c.divider) << c.name;
    EXPECT_EQ(h[kToneAt] & 0xF0, 0xA0) << c.name;
    EXPECT_EQ(Text(kCol, 2, 9), c.shown) << c.name;
    // The editor parses the text only when this flag is set, so the new divider depends on it.
    EXPECT_TRUE(state_.FieldChanged) << c.name;
  }
}

TEST_F(ToneEditorTest, AHeaderToneLeftAsItWasKeepsItsDivider) {
  // 1000 shows as 62.9 Hz, which would read back as 1001.
  for (const KeyCode last : {key::kEnter, key::kDown, key::kEsc}) {
    ImageHeader& h = working_.WorkingHeader;
    WriteBig16(h, kToneAt, 0x03E8);
    state_.EditPass = true;
    state_.EscapePressed = false;
    Type({last}, 2);
    editors_.HeaderToneEditor(kCol, 2, h, header::kRepeaterAccessTone, "Hz");
    // None of the three keys changes the text, so it is not parsed and 1000 does not drift to
    // 1001.
    EXPECT_EQ(header::kRepeaterAccessTone.Read(h), 1000) << +last;
    EXPECT_EQ(Text(kCol, 2, 9), " 62.9 Hz ") << +last;
  }
}

TEST_F(ToneEditorTest, TheHeaderToneIsTypedInFrontOfItsUnit) {
  ImageHeader& h = working_.WorkingHeader;
  WriteBig16(h, kToneAt, 939);
  state_.EditPass = true;
  Type(Keys("7"), 2);
  editors_.HeaderToneEditor(kCol, 2, h, header::kRepeaterAccessTone, "Hz");
  // One frame for each of the two keys, the 7 and the Enter that ends the entry.
  ASSERT_EQ(frames_.size(), 2u);
  EXPECT_EQ(frames_[0], "  67.0  Hz  ");
  // The first typed character replaces the whole old tone instead of being inserted into it.
  EXPECT_EQ(frames_[1], " 7      Hz  ");
  // The final display puts Hz one column further left than the frames do, so the unit written for
  // the edit must be overwritten completely. The 7 itself was limited to 15.4 Hz.
  EXPECT_EQ(Text(kCol - 1, 2, 12), "  15.4 Hz   ");
}

TEST_F(ToneEditorTest, TemplateModeWritesNoUnitColumn) {
  ImageHeader& h = working_.WorkingHeader;
  WriteBig16(h, kToneAt, 939);
  state_.EditPass = true;
  state_.TemplateMode = true;
  Type({key::kEnter}, 2);
  editors_.HeaderToneEditor(kCol, 2, h, header::kRepeaterAccessTone, "Hz");
  ASSERT_EQ(frames_.size(), 1u);
  // The columns where Hz would stand stay blank during the edit, and the tone still begins one
  // column after the frame's start.
  EXPECT_EQ(frames_[0], "\xAF 67.0      ");
  EXPECT_EQ(header::kRepeaterAccessTone.Read(h), 939);
}

TEST_F(ToneEditorTest, TheGroupToneIsNormalisedWhenShown) {
  struct Case {
    uint16_t stored;
    uint16_t normalised;
    const char* shown;
  };
  // A divider of 0 is replaced by 1680, the lowest tone, before the lower limit is applied;
  // otherwise it would end at 168 like the 100 and show 3000 Hz.
  const Case cases[] = {
      {0, 1680, "300 Hz   "},
      {100, 168, "3000 Hz  "},
      {504, 504, "1000 Hz  "},
      // Above the highest divider the tone is shown as it is.
      {2016, 2016, "250 Hz   "},
  };
  for (const Case& c : cases) {
    GroupRecord& g = working_.WorkingGroup;
    // The upper half of this byte belongs to another field, and its 5 must survive the write.
    g[group::kAlertToneDivider.offset] = 0x50;
    group::kAlertToneDivider.Write(g, c.stored);
    editors_.GroupToneEditor(kCol, 8, g, group::kAlertToneDivider, "Hz");
    EXPECT_EQ(group::kAlertToneDivider.Read(g), c.normalised) << c.stored;
    EXPECT_EQ(g[group::kAlertToneDivider.offset] & 0xF0, 0x50) << c.stored;
    EXPECT_EQ(Text(kCol, 8, 9), c.shown) << c.stored;
  }
}

// Unlike the header's tones, 250 and 3001 are refused instead of limited, and so is an empty
// entry, which counts as 0. The editor then writes back the divider it had read.
TEST_F(ToneEditorTest, GroupTonesAreTypedInHertzAndOutOfRangeEntriesKeepTheOldTone) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    uint16_t divider;
    const char* shown;
  };
  // The stored divider 1001 shows as 503 Hz, which would read back as 1002.
  const Case cases[] = {
      {"1000 Hz", Keys("1000"), 504, "1000 Hz  "},          {"the lowest tone", Keys("300"), 1680, "300 Hz   "},
      {"the highest tone", Keys("3000"), 168, "3000 Hz  "}, {"below the range", Keys("250"), 1001, "503 Hz   "},
      {"above the range", Keys("3001"), 1001, "503 Hz   "}, {"nothing", Keys("\b\b\b"), 1001, "503 Hz   "},
      {"left as it was", {key::kDown}, 1001, "503 Hz   "},  {"Esc", Keys("1000", key::kEsc), 1001, "503 Hz   "},
  };
  for (const Case& c : cases) {
    GroupRecord& g = working_.WorkingGroup;
    // The divider is set anew because an accepted entry of the case before has replaced it.
    group::kAlertToneDivider.Write(g, 1001);
    state_.EditPass = true;
    state_.EscapePressed = false;
    Type(c.keys, 8);
    editors_.GroupToneEditor(kCol, 8, g, group::kAlertToneDivider, "Hz");
    EXPECT_EQ(group::kAlertToneDivider.Read(g), c.divider) << c.name;
    EXPECT_EQ(Text(kCol, 8, 9), c.shown) << c.name;
    // Enter, Down and Esc are each handed on as the key that ended the input, even when the entry
    // was refused.
    EXPECT_EQ(state_.LastKey, c.keys.back()) << c.name;
  }
}

}  // namespace
}  // namespace pelkova
