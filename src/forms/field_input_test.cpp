/*
 * Runs FieldInput on an in-memory console with scripted keys and checks the text it leaves, the
 * flags in EditState and the picture at each wait. Type installs a wait hook that records a Frame
 * and then hands over one key, so frames_[i] shows the field before key i takes effect. Edit calls
 * Type, runs the editor and returns the resulting text. The state and the frames last for a whole
 * test, so a test that edits more than once has to reset what an earlier edit left behind.
 */
#include "forms/field_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

// Field position in the test window and where that lands on the screen.
constexpr int kCol = 10;
constexpr int kRow = 2;
// The test window starts at column 0, row 1, and its text area two columns and two rows further
// in, so the field at 10, 2 lands on screen column 12, row 5.
constexpr int kScreenCol = 2 + kCol;
constexpr int kScreenRow = 3 + kRow;

// This set has no small a, which makes FieldInput raise typed letters. kPrintable has one and so
// keeps their case.
const CharacterSet kDigitsAndCapitals = kDigits | CharacterSet::Range('A', 'Z');
const CharacterSet kPrintable = CharacterSet::Range(32, 128);
// The letters and slashes put this set outside kDigitsAndPoint, so a point typed first stays a
// plain point.
const CharacterSet kPathCharacters = kDigitsAndCapitals | CharacterSet::Of(".\\/");

// The field's row as it stood each time the editor waited for a key.
struct Frame {
  std::string text;   // from one column left of the field
  uint8_t attribute;  // of the field's first cell
  CursorPosition cursor;
  bool cursor_visible;
};

class FieldInputTest : public ::testing::Test {
 protected:
  // With all mask bits on, the field's colour depends on the model and on bits a test clears
  // itself. The window must be displayed because FieldInput writes to the current window.
  FieldInputTest() {
    messages_.Load({{80, "main status"}});
    state_.FieldMask.fill(0xFF);
    windows_.Display(window_);
  }

  // Hands the keys over one at a time, each after the editor has waited, so
  // the frames show the field as the user saw it before every key.
  void Type(std::vector<KeyCode> keys) {
    // The position next belongs to the hook and starts at 0 with each call of Type. The frame is
    // stored before the check for remaining keys, so one wait too many leaves more frames than
    // keys.
    console_.SetWaitHook([this, keys, next = size_t{0}](const WaitRequest&) mutable {
      frames_.push_back({console_.Text(kScreenCol - 1, kScreenRow, 12), console_.AttributeAt(kScreenCol, kScreenRow),
                         console_.Cursor(), console_.CursorVisible()});
      if (next == keys.size()) return false;
      console_.PushKeyCode(keys[next++]);
      return true;
    });
  }

  std::string Edit(std::string text, const CharacterSet& allowed, std::vector<KeyCode> keys, int width = 5) {
    Type(std::move(keys));
    editors_.FieldInput(kCol, kRow, width, allowed, text);
    return text;
  }

  // Members are built in the order they are declared, and the later ones take references to the
  // earlier ones, so this order must be kept.
  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  Window& window_ = windows_.CreateWindow(0, 1, 60, 10, "Fields");
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState state_;
  HelpViewer help_{windows_, messages_.Store(), status_, state_};
  KeyReader keys_{console_, status_, help_, state_, {[] {}, [this] { console_.Wait({}); }}};
  FieldEditors editors_{windows_, keys_, state_};
  std::vector<Frame> frames_;
};

TEST_F(FieldInputTest, KeysAndTheValueTheyLeave) {
  struct Case {
    const char* name;
    std::string initial;
    CharacterSet allowed;
    int width;
    std::vector<KeyCode> keys;
    std::string expected;
    bool changed;
  };
  // Only an accepted character typed as the first key clears the old text. Backspace and 3 on "12"
  // therefore give "1" and then "13", while 5 gives "5". In the case of width 2 the 3 is dropped,
  // Backspace leaves "1" and the 4 makes "14".
  const Case cases[] = {
      {"the first key replaces", "12", kDigits, 5, {'5', key::kEnter}, "5", true},
      {"later keys append", "12", kDigits, 5, {'5', '6', key::kEnter}, "56", true},
      {"Enter alone keeps the value", "12", kDigits, 5, {key::kEnter}, "12", false},
      {"retyping the same value is no change", "12", kDigits, 5, {'1', '2', key::kEnter}, "12", false},
      {"Down commits", "12", kDigits, 5, {'7', key::kDown}, "7", true},
      {"F2 commits", "12", kDigits, 5, {'7', key::kF2}, "7", true},
      {"Alt-X commits", "12", kDigits, 5, {'7', key::kAltX}, "7", true},
      {"Esc keeps the old value", "12", kDigits, 5, {'5', '6', key::kEsc}, "12", false},
      {"letters and Space are ignored", "12", kDigits, 5, {'5', 'x', ' ', 'Q', '6', key::kEnter}, "56", true},
      {"only letters: no change", "12", kDigits, 5, {'x', ' ', key::kEnter}, "12", false},
      {"a first point becomes 0.", "12", kDigitsAndPoint, 5, {'.', '5', key::kEnter}, "0.5", true},
      {"a later point stays", "12", kDigitsAndPoint, 5, {'1', '.', '5', key::kEnter}, "1.5", true},
      {"a point after erasing all", "7", kDigitsAndPoint, 5, {key::kBackspace, '.', key::kEnter}, "0.", true},
      {"a first point starts a path", "A.DAT", kPathCharacters, 8, {'.', '.', '\\', 'b', key::kEnter}, "..\\B", true},
      {"a first point before a slash", "", kPathCharacters, 8, {'.', '.', '/', 'B', key::kEnter}, "../B", true},
      {"a first point stays in a text", "x", kPrintable, 5, {'.', '5', key::kEnter}, ".5", true},
      {"Backspace first edits the old text", "12", kDigits, 5, {key::kBackspace, '3', key::kEnter}, "13", true},
      {"Backspace on empty does nothing",
       "",
       kDigits,
       5,
       {key::kBackspace, key::kBackspace, '4', key::kEnter},
       "4",
       true},
      {"Backspace to empty", "1", kDigits, 5, {key::kBackspace, key::kBackspace, key::kEnter}, "", true},
      {"the width is a limit", "", kDigits, 3, {'1', '2', '3', '4', '5', key::kEnter}, "123", true},
      {"a full field still takes Backspace",
       "",
       kDigits,
       2,
       {'1', '2', '3', key::kBackspace, '4', key::kEnter},
       "14",
       true},
      {"lower case is raised without a", "AB", kDigitsAndCapitals, 4, {'x', 'y', '1', key::kEnter}, "XY1", true},
      {"lower case stays where a is allowed", "", kPrintable, 4, {'x', 'Y', key::kEnter}, "xY", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The Esc case leaves this flag set, and FieldInput commits nothing while it is set, so the
    // cases after it would fail without the reset.
    state_.EscapePressed = false;
    // Starting from the opposite of the expected value proves that the editor writes the flag in
    // both outcomes.
    state_.FieldChanged = !c.changed;
    EXPECT_EQ(Edit(c.initial, c.allowed, c.keys, c.width), c.expected);
    EXPECT_EQ(state_.FieldChanged, c.changed);
    EXPECT_EQ(state_.LastKey, c.keys.back());
  }
}

// Three keys give three frames, and the Enter frame already holds both digits. The cursor stands
// at column 12 plus the text's length: 14 for "12", 13 for "5", 14 for "56".
TEST_F(FieldInputTest, EachKeyShowsTheTextWithTheCursorAfterIt) {
  Edit("12", kDigits, {'5', '6', key::kEnter});
  ASSERT_EQ(frames_.size(), 3u);
  EXPECT_EQ(frames_[0].text, " 12         ");
  EXPECT_EQ(frames_[1].text, " 5          ");
  EXPECT_EQ(frames_[2].text, " 56         ");
  EXPECT_EQ(frames_[0].cursor.column, kScreenCol + 2);
  EXPECT_EQ(frames_[1].cursor.column, kScreenCol + 1);
  EXPECT_EQ(frames_[2].cursor.column, kScreenCol + 2);
  EXPECT_EQ(frames_[2].cursor.row, kScreenRow);
}

// The 9 changes only the editor's working copy. The caller's string is assigned on a commit alone,
// so nothing has to be restored after Esc.
TEST_F(FieldInputTest, EscEndsTheEditWithTheOldValueAndIsNoted) {
  std::string text = "12";
  Type({'9', key::kEsc});
  editors_.FieldInput(kCol, kRow, 5, kDigits, text);
  EXPECT_EQ(text, "12");
  EXPECT_TRUE(state_.EscapePressed);
  EXPECT_EQ(state_.LastKey, key::kEsc);
}

// FieldInput reads EscapePressed but does not clear it. A caller that starts an edit with the flag
// still set gets the old text back even when Enter ends the edit.
TEST_F(FieldInputTest, AnEscSeenBeforeTheEditKeepsItFromCommitting) {
  state_.EscapePressed = true;
  EXPECT_EQ(Edit("12", kDigits, {'5', key::kEnter}), "12");
  EXPECT_FALSE(state_.FieldChanged);
}

// Being enabled decides only between the bright and the normal attribute; FieldInput does not
// refuse keys for a field that is off. The window keeps the attribute in the high byte, so colour
// 0x0A reads as 0x0A00.
TEST_F(FieldInputTest, TheAttributeFollowsTheCurrentFieldAndStays) {
  state_.CurrentField = 7;
  Edit("1", kDigits, {key::kEnter});
  EXPECT_EQ(frames_[0].attribute, 0x0A);
  EXPECT_EQ(window_.attr, 0x0A00);

  state_.FieldMask[0] = 0x7F;  // field 7 off
  frames_.clear();
  Edit("1", kDigits, {'2', key::kEnter});
  EXPECT_EQ(frames_[0].attribute, 0x02);
  // Read after the edit has ended, unlike the frame above, to show that the colour remains on the
  // screen.
  EXPECT_EQ(console_.AttributeAt(kScreenCol, kScreenRow), 0x02);
  EXPECT_EQ(window_.attr, 0x0200);

  state_.Model = 1;  // offers no field 7 even with the mask bit set
  state_.FieldMask[0] = 0xFF;
  Edit("1", kDigits, {key::kEnter});
  EXPECT_EQ(window_.attr, 0x0200);
}

TEST_F(FieldInputTest, TheCursorIsShownForTheEditAndRestoredAfter) {
  windows_.HideCursor();
  Edit("1", kDigits, {key::kEnter});
  EXPECT_TRUE(frames_[0].cursor_visible);
  EXPECT_FALSE(console_.CursorVisible());
  EXPECT_FALSE(windows_.CursorVisible());
}

// The marker sits one column left of the field, where each frame's text begins. The last write
// puts a blank over it, which is why the row read after the edit starts with a space.
TEST_F(FieldInputTest, TemplateModeMarksTheFieldAndTakesNoCharacters) {
  state_.TemplateMode = true;
  windows_.ShowCursor();
  EXPECT_EQ(Edit("12", kPrintable, {'5', 'a', key::kBackspace, key::kEnter}), "12");
  EXPECT_FALSE(state_.FieldChanged);
  ASSERT_EQ(frames_.size(), 4u);
  for (const Frame& frame : frames_) {
    // The literal is split because a hex escape takes in all hex digits that follow, so the 1 and
    // 2 would become part of \xAF.
    EXPECT_EQ(frame.text,
              "\xAF"
              "12         ");
    EXPECT_FALSE(frame.cursor_visible);
  }
  EXPECT_EQ(console_.Text(kScreenCol - 1, kScreenRow, 12), " 12         ");
  EXPECT_TRUE(console_.CursorVisible());
}

// Raising goes by the accepted set, which template mode empties, and not by the allowed set. That
// is why q is raised here although kPrintable contains a small a.
TEST_F(FieldInputTest, TemplateModeStillEndsOnExitKeysAndRaisesLetters) {
  state_.TemplateMode = true;
  Edit("12", kPrintable, {'q', key::kPgDn});
  EXPECT_EQ(state_.LastKey, key::kPgDn);
  EXPECT_EQ(frames_.size(), 2u);  // q was read and ignored, as upper case
}

// The lock empties the accepted set just as template mode does, but drawing follows TemplateMode
// alone, so the row keeps its blank and the cursor stays visible.
TEST_F(FieldInputTest, TheEditLockTakesNoCharactersAndShowsNoMarker) {
  state_.EditLocked = true;
  EXPECT_EQ(Edit("12", kDigits, {'5', key::kEnter}), "12");
  EXPECT_FALSE(state_.FieldChanged);
  EXPECT_EQ(frames_[0].text, " 12         ");
  EXPECT_TRUE(frames_[0].cursor_visible);
}

// Backspace is no character, but it would still shorten the value of a field
// that must not change.
TEST_F(FieldInputTest, ReadOnlyFieldsIgnoreBackspace) {
  struct Case {
    const char* name;
    bool template_mode;
    bool locked;
    CharacterSet allowed;
  };
  const Case cases[] = {
      {"template mode", true, false, kDigits},
      {"edit lock", false, true, kDigits},
      {"nothing allowed", false, false, CharacterSet{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both flags are written for every case, so that one case's reason for being read-only does
    // not carry over to the next.
    state_.TemplateMode = c.template_mode;
    state_.EditLocked = c.locked;
    // Two Backspaces would be enough to empty "12", so a field that let them through would return
    // "" and report a change.
    EXPECT_EQ(Edit("12", c.allowed, {key::kBackspace, key::kBackspace, key::kEnter}), "12");
    EXPECT_FALSE(state_.FieldChanged);
  }
}

}  // namespace
}  // namespace pelkova
