/*
 * Drives the number editors with typed keys and checks the stored bytes, the text left on the
 * screen and the flags the screen loop relies on. The functions at the top bind the limits, scale,
 * mask and unit of single fields, so that tables of cases can run different editors in the same
 * way. The display pass is tested first, then entries that are committed, then entries that are
 * abandoned. The later tests cover the screen during typing, the modes that refuse digits, a scale
 * of zero, and the two-byte values in the header.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "params/editor_test_fixture.h"
#include "platform/byte_order.h"

namespace pelkova {
namespace {

using NumericEditorTest = testing::EditorTest;

// One field of the parameter screen as an editor call on a byte.
using Field = std::function<void(ParameterEditors&, int col, uint8_t& byte)>;

// Steps of 10 ms from 2 to 255, so the range shown is 20 to 2550 ms.
const Field kField18 = [](ParameterEditors& e, int col, uint8_t& b) {
  e.ScaledByteEditor(col, 0, 2, 255, 10, b, "ms");
};
// The maximum of 200 steps is 10000 ms; bytes 201 to 255 can be stored but not entered, which the
// cases on values above the maximum use.
const Field kField19 = [](ParameterEditors& e, int col, uint8_t& b) {
  e.ScaledByteEditor(col, 0, 0, 200, 50, b, "ms");
};
// Uses the low five bits, up to 25 steps of 10 seconds; the upper three bits must survive each
// edit.
const Field kField11 = [](ParameterEditors& e, int col, uint8_t& b) {
  e.BitFieldEditor(col, 0, 0, 25, 10, 0x1F, 0, b, "sec");
};
const Field kField17 = [](ParameterEditors& e, int col, uint8_t& b) {
  e.BitFieldEditor(col, 0, 0, 10, 25, 0xF0, 4, b, "ms");
};
// The minimum of 1 step shows as 2 seconds. The unit brings its own leading space, so two spaces
// stand between number and unit in the expected text.
const Field kField38 = [](ParameterEditors& e, int col, uint8_t& b) {
  e.BitFieldEditor(col, 0, 1, 15, 2, 0xF0, 4, b, " sec");
};
const Field kField28 = [](ParameterEditors& e, int col, uint8_t& b) {
  e.BitFieldEditor(col, 0, 0, 15, 1, 0xF0, 4, b, {});
};
const Field kField45 = [](ParameterEditors& e, int col, uint8_t& b) {
  e.TenthsEditor(col, 0, 0, 10, 0x0F, 0, 0.1, b, "sec");
};
// Tenths in the high nibble with a minimum of 1, so a stored 0 becomes 0.1 and the low nibble
// stays.
const Field kField46 = [](ParameterEditors& e, int col, uint8_t& b) {
  e.TenthsEditor(col, 0, 1, 10, 0xF0, 4, 0.1, b, "sec");
};

TEST_F(NumericEditorTest, TheDisplayPassShowsNineCharactersAndRaisesValuesBelowTheMinimum) {
  struct Case {
    const char* name;
    Field field;
    uint8_t stored;
    uint8_t normalised;
    const char* shown;
  };
  const Case cases[] = {
      {"field 18 holding 0", kField18, 0, 2, "20 ms    "},
      {"field 18 holding 100", kField18, 100, 100, "1000 ms  "},
      // Above the maximum the value is shown as it is.
      {"field 19 holding 255", kField19, 255, 255, "12750 ms "},
      {"field 11 and its neighbours", kField11, 0xE7, 0xE7, "70 sec   "},
      {"field 38 holding 0", kField38, 0x05, 0x15, "2  sec   "},
      {"field 17", kField17, 0x4C, 0x4C, "100 ms   "},
      {"field 28 without a unit", kField28, 0x70, 0x70, "7        "},
      {"field 45", kField45, 0xA5, 0xA5, "0.5 sec  "},
      {"field 46 holding 0", kField46, 0x05, 0x15, "0.1 sec  "},
  };
  console_.PushKeyCode(key::kRight);  // the display pass must leave it unread
  for (const Case& c : cases) {
    uint8_t byte = c.stored;
    c.field(editors_, kCol, byte);
    EXPECT_EQ(byte, c.normalised) << c.name;
    EXPECT_EQ(Text(kCol, 0, 9), c.shown) << c.name;
    // The one key pushed before the loop is still waiting after each case, which proves that no
    // editor read the keyboard.
    EXPECT_EQ(console_.KeysLeft(), 1u) << c.name;
    EXPECT_FALSE(state_.FieldChanged) << c.name;
    // Blanks the screen so that text left by one case cannot satisfy the next.
    console_.Video().fill(kBlankCell);
  }
}

// The stored value is the entry divided by the scale, rounded and then clamped. For field 19, 25 /
// 50 is 0.5 and gives 1, while 24 / 50 is 0.48 and gives 0. For field 17, 60 / 25 is 2.4 and gives
// 2, so 0x0C becomes 0x2C and 50 ms is shown.
TEST_F(NumericEditorTest, EntriesAreScaledRoundedAndClamped) {
  struct Case {
    const char* name;
    Field field;
    uint8_t stored;
    std::vector<KeyCode> keys;
    uint8_t expected;
    const char* shown;
  };
  const Case cases[] = {
      {"57 ms rounds to 60", kField18, 2, Keys("57"), 6, "60 ms    "},
      {"too large for the field", kField18, 2, Keys("99999"), 255, "2550 ms  "},
      {"above the maximum", kField18, 2, Keys("9999"), 255, "2550 ms  "},
      {"an empty entry is the minimum", kField18, 10, Keys("\b\b\b"), 2, "20 ms    "},
      {"halves round up", kField19, 0, Keys("25"), 1, "50 ms    "},
      {"below a half rounds down", kField19, 3, Keys("24"), 0, "0 ms     "},
      {"above the maximum of a scaled byte", kField19, 0, Keys("12345"), 200, "10000 ms "},
      {"a bit field clamps to its maximum", kField11, 0xE0, Keys("255"), 0xF9, "250 sec  "},
      {"a bit field keeps the other bits", kField17, 0x0C, Keys("100"), 0x4C, "100 ms   "},
      {"a bit field rounds by its step", kField17, 0x0C, Keys("60"), 0x2C, "50 ms    "},
      {"a bit field without a unit", kField28, 0x03, Keys("99"), 0xF3, "15       "},
      {"a bit field raises to its minimum", kField38, 0x25, Keys("0"), 0x15, "2  sec   "},
      {"any exit key commits", kField18, 2, Keys("57", key::kDown), 6, "60 ms    "},
      {"a function key commits", kField18, 2, Keys("57", key::kF2), 6, "60 ms    "},
      {"tenths", kField45, 0xA0, Keys("0.5"), 0xA5, "0.5 sec  "},
      {"tenths typed from the point", kField45, 0xA0, Keys(".3"), 0xA3, "0.3 sec  "},
      {"tenths above the maximum", kField45, 0xA0, Keys("5"), 0xAA, "1.0 sec  "},
      {"tenths below the minimum", kField46, 0x55, Keys("0"), 0x15, "0.1 sec  "},
  };
  for (const Case& c : cases) {
    state_.EditPass = true;
    // Cleared for each case, or a flag left by the case before could satisfy the check below.
    state_.FieldChanged = false;
    uint8_t byte = c.stored;
    // The keys must be queued before the editor is called, because the call returns only when the
    // entry has ended.
    Type(c.keys);
    c.field(editors_, kCol, byte);
    EXPECT_EQ(byte, c.expected) << c.name;
    EXPECT_EQ(Text(kCol, 0, 9), c.shown) << c.name;
    EXPECT_TRUE(state_.FieldChanged) << c.name;
    // The key that ended the entry stays in LastKey, where the screen's dispatcher looks for it.
    EXPECT_EQ(state_.LastKey, c.keys.back()) << c.name;
  }
}

// Several stored values lie outside the field's range on purpose. A 255 in field 19 would turn
// into 200, and a 0x0F in field 45 into 0x0A, if the editor parsed its own text again without a
// change.
TEST_F(NumericEditorTest, AnEntryLeftAsItWasOrEscapedKeepsTheStoredValue) {
  struct Case {
    const char* name;
    Field field;
    uint8_t stored;
    std::vector<KeyCode> keys;
  };
  const Case cases[] = {
      {"Esc after typing", kField18, 10, Keys("57", key::kEsc)},
      {"Esc after clearing", kField18, 10, Keys("\b\b", key::kEsc)},
      // A value above the maximum is not clamped by merely passing over it.
      {"Down over a value above the maximum", kField19, 255, {key::kDown}},
      {"Esc over a value above the maximum", kField19, 255, {key::kEsc}},
      {"Enter over tenths above the maximum", kField45, 0x0F, {key::kEnter}},
      {"Esc over tenths", kField45, 0x05, Keys("9", key::kEsc)},
      {"Esc over a bit field", kField11, 0x03, Keys("200", key::kEsc)},
  };
  for (const Case& c : cases) {
    state_.EditPass = true;
    // Esc in one case must not carry over into the next; the screen loop clears the flag before
    // each field in the same way.
    state_.EscapePressed = false;
    uint8_t byte = c.stored;
    Type(c.keys);
    c.field(editors_, kCol, byte);
    EXPECT_EQ(byte, c.stored) << c.name;
    EXPECT_FALSE(state_.FieldChanged) << c.name;
    EXPECT_EQ(state_.LastKey, c.keys.back()) << c.name;
  }
}

TEST_F(NumericEditorTest, TheUnitStaysInSightAtTheRightWhileTheNumberIsTyped) {
  state_.EditPass = true;
  uint8_t byte = 2;
  Type(Keys("57"));
  editors_.ScaledByteEditor(kCol, 0, 2, 255, 10, byte, "ms");
  // Two digits and the key that ends the entry make three frames.
  ASSERT_EQ(frames_.size(), 3u);
  EXPECT_EQ(frames_[0], " 20     ms  ");
  // The first digit replaces the old number: the frame shows 5, not 205.
  EXPECT_EQ(frames_[1], " 5      ms  ");
  EXPECT_EQ(frames_[2], " 57     ms  ");
  // After the entry the number is shown rounded to a whole step, and the unit has moved from its
  // column to stand after it.
  EXPECT_EQ(Text(kCol - 1, 0, 12), " 60 ms      ");
}

TEST_F(NumericEditorTest, TenthsWriteNoUnitColumnInTemplateMode) {
  state_.EditPass = true;
  state_.TemplateMode = true;
  uint8_t byte = 0x05;
  Type({key::kEnter});
  editors_.TenthsEditor(kCol, 0, 0, 10, 0x0F, 0, 0.1, byte, "sec");
  ASSERT_EQ(frames_.size(), 1u);
  // The literal is in two parts because a hex escape takes in all hex digits that follow, so the 0
  // of 0.5 would otherwise become part of it.
  EXPECT_EQ(frames_[0],
            "\xAF"
            "0.5        ");
  EXPECT_EQ(byte, 0x05);
}

// Exactly one of the two conditions holds in each round, so each is shown to refuse digits by
// itself.
TEST_F(NumericEditorTest, TemplateModeAndTheEditLockAcceptNoDigits) {
  for (const bool locked : {false, true}) {
    state_.EditPass = true;
    state_.TemplateMode = !locked;
    state_.EditLocked = locked;
    uint8_t byte = 10;
    Type(Keys("57"));
    editors_.ScaledByteEditor(kCol, 0, 2, 255, 10, byte, "ms");
    EXPECT_EQ(byte, 10) << locked;
    EXPECT_FALSE(state_.FieldChanged) << locked;
    EXPECT_EQ(Text(kCol, 0, 9), "100 ms   ") << locked;
  }
}

// No number of steps can give 5 at a scale of 0, so the entry is not accepted. The byte keeps its
// 7 and shows as 7 times 0.
TEST_F(NumericEditorTest, AScaleOfZeroTakesNoEntry) {
  state_.EditPass = true;
  uint8_t byte = 7;
  Type(Keys("5"));
  editors_.ScaledByteEditor(kCol, 0, 0, 255, 0, byte, {});
  EXPECT_EQ(byte, 7);
  EXPECT_EQ(Text(kCol, 0, 9), "0        ");
}

// 258 is 0x0102, so byte 2 gets 0x01 and byte 3 gets 0x02. Each case starts from 0x1234, shown as
// 4660, which Esc must leave in place.
TEST_F(NumericEditorTest, TheWordNumberIsBigEndianAndClampedTo16Bits) {
  struct Case {
    std::vector<KeyCode> keys;
    uint8_t high;
    uint8_t low;
    const char* shown;
  };
  const Case cases[] = {
      {Keys("258"), 0x01, 0x02, "258      "},
      {Keys("99999"), 0xFF, 0xFF, "65535    "},
      {Keys("\b\b\b\b"), 0x00, 0x00, "0        "},
      {Keys("7", key::kEsc), 0x12, 0x34, "4660     "},
  };
  for (const Case& c : cases) {
    ImageHeader& h = working_.WorkingHeader;
    h[2] = 0x12;
    h[3] = 0x34;
    state_.EditPass = false;
    editors_.WordNumberEditor(kCol, 2, h, header::kRadioIdNumber);
    EXPECT_EQ(Text(kCol, 2, 9), "4660     ");
    state_.EditPass = true;
    state_.EscapePressed = false;
    Type(c.keys, 2);
    editors_.WordNumberEditor(kCol, 2, h, header::kRadioIdNumber);
    EXPECT_EQ(h[2], c.high) << c.shown;
    EXPECT_EQ(h[3], c.low) << c.shown;
    EXPECT_EQ(Text(kCol, 2, 9), c.shown);
  }
}

// Each decimal digit takes one nibble and short entries are filled with zeros on the left: 12 is
// stored as 0x0012. A stored code with a nibble above 9 is shown as four blanks.
TEST_F(NumericEditorTest, DigitCodesArePackedIntoNibbles) {
  struct Case {
    uint16_t stored;
    const char* before;
    std::vector<KeyCode> keys;
    uint16_t expected;
    const char* after;
  };
  const Case cases[] = {
      {0xFFFF, "    ", Keys("7"), 0x0007, "0007"},
      {0x1234, "1234", Keys("12"), 0x0012, "0012"},
      {0x1234, "1234", Keys("9876"), 0x9876, "9876"},
      {0x1234, "1234", Keys("\b\b\b\b"), 0x0000, "0000"},
      // A code of other than decimal digits is kept while the entry is left alone.
      {0xFFFF, "    ", {key::kEnter}, 0xFFFF, "    "},
      {0x12A4, "    ", Keys("5", key::kEsc), 0x12A4, "    "},
  };
  for (const Case& c : cases) {
    ImageHeader& h = working_.WorkingHeader;
    WriteBig16(h, 4, c.stored);
    // The x cells show that blanks are really written over the four cells and that the fifth is
    // left alone.
    console_.Video().fill(Cell(0x0700, 'x'));
    state_.EditPass = false;
    editors_.DigitCodeEditor(kCol, 0, h, header::kPinCode);
    EXPECT_EQ(Text(kCol, 0, 5), std::string(c.before) + "x") << c.after;
    state_.EditPass = true;
    state_.EscapePressed = false;
    Type(c.keys);
    editors_.DigitCodeEditor(kCol, 0, h, header::kPinCode);
    EXPECT_EQ(ReadBig16(h, 4), c.expected) << c.after;
    EXPECT_EQ(Text(kCol, 0, 4), c.after);
  }
}

}  // namespace
}  // namespace pelkova
