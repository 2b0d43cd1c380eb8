/*
 * Tests the slicing and stepping of choice lists as plain functions, then the editor itself on a
 * console held in memory. The fixture wires up a real window, key reader and editor. Choose runs
 * one edit: when the editor waits, a hook records how the field looks and then supplies the key,
 * so a test can compare the field during the wait with the field afterwards.
 */
#include "forms/choice_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/field_input.h"
#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

constexpr std::string_view kItems = "ONE TWO SIX ";  // three items of four
constexpr int kCol = 10;
constexpr int kRow = 2;
// Where the field lands on the console: the window made below at 0, 1 puts its contents two
// columns and three rows further on.
constexpr int kScreenCol = 2 + kCol;
constexpr int kScreenRow = 3 + kRow;

TEST(ChoiceItemsTest, ItemsAreFixedWidthSlicesAndBlankPastTheList) {
  EXPECT_EQ(ChoiceCount(kItems, 4), 3);
  EXPECT_EQ(ChoiceCount("ONE TWO SI", 4), 2);  // a part item is not counted
  EXPECT_EQ(ChoiceCount("ABC", 0), 0);
  EXPECT_EQ(ChoiceItem(kItems, 4, 0), "ONE ");
  EXPECT_EQ(ChoiceItem(kItems, 4, 2), "SIX ");
  EXPECT_EQ(ChoiceItem(kItems, 4, 3), "    ");
  EXPECT_EQ(ChoiceItem("ONE TWO SI", 4, 2), "SI");
  EXPECT_EQ(ChoiceItem("ONE TWO S", 4, 2), "    ");  // nothing past the first character
  EXPECT_EQ(ChoiceItem("", 3, 0), "   ");
}

TEST(ChoiceItemsTest, KeysStepAndWrap) {
  struct Case {
    int k;
    int count;
    KeyCode pressed;
    int expected;
  };
  // The indexes 9 and 255 lie past a list of three: Right and Space bring them to 0 and Left to 2,
  // the last item, rather than to 8 or 254.
  const Case cases[] = {
      {0, 3, key::kRight, 1},
      {2, 3, key::kRight, 0},
      {2, 3, key::kSpace, 0},
      {1, 3, key::kSpace, 2},
      {0, 3, key::kLeft, 2},
      {2, 3, key::kLeft, 1},
      {1, 3, key::kEnter, 1},
      {1, 3, key::kDown, 1},
      {0, 1, key::kRight, 0},
      {0, 1, key::kLeft, 0},
      // A stored value that the list does not name comes back into the list.
      {9, 3, key::kRight, 0},
      {9, 3, key::kLeft, 2},
      {255, 3, key::kSpace, 0},
      // An empty list has nothing to step to.
      {0, 0, key::kLeft, 0},
      {0, 0, key::kRight, 0},
  };
  for (const Case& c : cases) {
    // The unary plus turns the key code into a number for the message.
    EXPECT_EQ(StepChoice(c.k, c.count, c.pressed), c.expected) << c.k << " of " << c.count << " key " << +c.pressed;
  }
}

class ChoiceInputTest : public ::testing::Test {
 protected:
  ChoiceInputTest() {
    messages_.Load({{80, "main status"}});
    windows_.Display(window_);
    window_.attr = 0x0A00;
    state_.EditPass = true;
  }

  // One key for one call, handed over after the editor waited, with the
  // field as it stood at that moment.
  uint8_t Choose(uint8_t index, KeyCode pressed) {
    // given belongs to the hook made for this call, so each Choose hands over exactly one key.
    // Returning false on a further wait says that nothing more is coming.
    console_.SetWaitHook([this, pressed, given = false](const WaitRequest&) mutable {
      waiting_text_ = console_.Text(kScreenCol - 1, kScreenRow, 6);
      waiting_attribute_ = console_.AttributeAt(kScreenCol, kScreenRow);
      if (given) return false;
      given = true;
      console_.PushKeyCode(pressed);
      return true;
    });
    // The editor changes index through a reference, here the parameter's own copy, so the result
    // has to be returned to the test.
    editors_.ChoiceInput(kCol, kRow, 4, kItems, index);
    return index;
  }
  std::string FieldText() const { return console_.Text(kScreenCol - 1, kScreenRow, 6); }

  // The members below take references to those above them, so their order must stay as it is.
  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  // The same window that the editor gets as the current one, so setting attr here changes what it
  // draws with.
  Window& window_ = windows_.CreateWindow(0, 1, 60, 10, "Fields");
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState state_;
  HelpViewer help_{windows_, messages_.Store(), status_, state_};
  // The second callback passes the reader's wait on to the console, which is how the hook set in
  // Choose comes to run.
  KeyReader keys_{console_, status_, help_, state_, {[] {}, [this] { console_.Wait({}); }}};
  FieldEditors editors_{windows_, keys_, state_};
  std::string waiting_text_;
  uint8_t waiting_attribute_ = 0;
};

TEST_F(ChoiceInputTest, RightWrapsFromTheLastItemAndLeftFromTheFirst) {
  EXPECT_EQ(Choose(2, key::kRight), 0);
  EXPECT_TRUE(state_.FieldChanged);
  EXPECT_FALSE(state_.ScreenValid);
  EXPECT_EQ(state_.LastKey, key::kRight);
  EXPECT_EQ(FieldText(), " ONE  ");

  // The editor only ever clears this flag, so it is set again to show that the next change clears
  // it too.
  state_.ScreenValid = true;
  EXPECT_EQ(Choose(0, key::kLeft), 2);
  EXPECT_EQ(FieldText(), " SIX  ");
  EXPECT_FALSE(state_.ScreenValid);

  EXPECT_EQ(Choose(0, key::kSpace), 1);
  EXPECT_EQ(FieldText(), " TWO  ");
}

TEST_F(ChoiceInputTest, OtherKeysEndTheCallWithoutAChange) {
  for (const KeyCode pressed : {key::kEsc, key::kEnter, key::kDown, key::kF2, KeyCode{'x'}}) {
    // Set beforehand so that the check below proves the call itself resets it.
    state_.FieldChanged = true;
    EXPECT_EQ(Choose(1, pressed), 1) << +pressed;
    EXPECT_FALSE(state_.FieldChanged);
    EXPECT_TRUE(state_.ScreenValid);
    EXPECT_EQ(state_.LastKey, pressed);
  }
}

TEST_F(ChoiceInputTest, AnEscSeenBeforeKeepsTheIndex) {
  // The step from 0 to 1 is still worked out, but with this flag set it is not taken over as a
  // change.
  state_.EscapePressed = true;
  EXPECT_EQ(Choose(0, key::kRight), 0);
  EXPECT_FALSE(state_.FieldChanged);
  EXPECT_TRUE(state_.ScreenValid);
}

TEST_F(ChoiceInputTest, TheItemIsHighlightedWhileWaitingAndTheAttributeComesBack) {
  window_.attr = 0x0200;
  Choose(1, key::kEnter);
  EXPECT_EQ(waiting_text_.substr(1, 4), "TWO ");
  EXPECT_EQ(waiting_attribute_, 0x20);
  EXPECT_EQ(window_.attr, 0x0200);
  // Starts at -1 because the last drawing also covers the blank in front of the item.
  for (int c = -1; c < 4; ++c) EXPECT_EQ(console_.AttributeAt(kScreenCol + c, kScreenRow), 0x02) << c;
}

TEST_F(ChoiceInputTest, TheDisplayPassOnlyShowsTheItem) {
  state_.EditPass = false;
  // A key that is not pressed here, so finding it unchanged shows that the display pass never
  // touched LastKey.
  state_.LastKey = key::kF5;
  console_.PushKeyCode(key::kRight);  // must stay unread
  uint8_t index = 2;
  editors_.ChoiceInput(kCol, kRow, 4, kItems, index);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(FieldText(), " SIX  ");
  EXPECT_EQ(console_.AttributeAt(kScreenCol, kScreenRow), 0x0A);
  EXPECT_EQ(state_.LastKey, key::kF5);
  EXPECT_EQ(console_.KeysLeft(), 1u);
}

TEST_F(ChoiceInputTest, TemplateModeMarksTheFieldAndDoesNotCycle) {
  state_.TemplateMode = true;
  EXPECT_EQ(Choose(1, key::kRight), 1);
  EXPECT_FALSE(state_.FieldChanged);
  EXPECT_EQ(waiting_text_.substr(0, 5),
            "\xAF"
            "TWO ");
  // The marker stands in for the highlight, so the item keeps the window's own attribute.
  EXPECT_EQ(waiting_attribute_, 0x0A);
  EXPECT_EQ(FieldText(), " TWO  ");
}

TEST_F(ChoiceInputTest, TheEditLockDoesNotCycle) {
  state_.EditLocked = true;
  EXPECT_EQ(Choose(1, key::kLeft), 1);
  EXPECT_FALSE(state_.FieldChanged);
  // Unlike template mode, the lock leaves the highlight on; only the stepping is held back.
  EXPECT_EQ(waiting_attribute_, 0x20);
}

}  // namespace
}  // namespace pelkova
