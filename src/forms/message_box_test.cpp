/*
 * Runs the message box on an in-memory console and compares what the user would see at each wait
 * with what is left after closing. Type scripts the keys and stores a Frame per wait, so the
 * number of frames tells how many keys were asked for. Several tests compare the whole video
 * memory before and after, which covers the background and the status line together.
 */
#include "forms/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

// The box's text area on the screen.
constexpr int kBoxCol = 14;
// The box window is created at column 12, row 8, and its text area starts two further in both
// ways, at 14, 10.
constexpr int kBoxRow = 10;
constexpr int kBoxColumns = 46;
constexpr int kBoxRows = 10;

// For a blank or empty row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
// string is erased.
std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The screen as it stood while the program waited for a key.
struct Frame {
  std::vector<std::string> box_rows;
  std::string status;
  bool cursor_visible;
};

class MessageBoxTest : public ::testing::Test {
 protected:
  MessageBoxTest() {
    messages_.Load({{11, "Message"},
                    {80, "main status"},
                    {86, "box status"},
                    {140, "\r\nPress a key."},
                    {159, "Discard the changes?"}});
    // The letter pattern makes a badly restored background visible. It stops before row 24, which
    // the status line fills.
    for (int i = 0; i < 24 * kScreenColumns; ++i) console_.Video()[i] = static_cast<uint16_t>(0x1700 | ('a' + i % 26));
    status_.SetStatus(80, 80);
    windows_.HideCursor();
  }

  // Hands the keys over one at a time, each after the program has waited.
  void Type(std::vector<KeyCode> keys) {
    // The hook outlives the call it was set for: keys not yet handed over go to the next wait,
    // until Type is called again.
    console_.SetWaitHook([this, keys, next = size_t{0}](const WaitRequest&) mutable {
      Frame frame{{}, TrimRight(console_.Text(0, 24, 40)), console_.CursorVisible()};
      for (int r = 0; r < kBoxRows; ++r) {
        frame.box_rows.push_back(TrimRight(console_.Text(kBoxCol, kBoxRow + r, kBoxColumns)));
      }
      frames_.push_back(frame);
      if (next == keys.size()) return false;
      console_.PushKeyCode(keys[next++]);
      return true;
    });
  }

  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  Window& box_window_ = windows_.CreateWindow(12, 8, 50, 13, "Message");
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState state_;
  HelpViewer help_{windows_, messages_.Store(), status_, state_};
  KeyReader keys_{console_, status_, help_, state_, {[] {}, [this] { console_.Wait({}); }}};
  MessageBoxes boxes_{windows_, keys_, status_, state_, messages_.Store(), box_window_};
  std::vector<Frame> frames_;
};

TEST_F(MessageBoxTest, OpenTextsCollectInOneBoxThatOneKeyCloses) {
  const VideoMemory before = console_.Video();
  boxes_.MessageBox("first line\r\n", box_mode::kKeepOpen);
  EXPECT_TRUE(state_.BoxOpen);
  EXPECT_TRUE(box_window_.shown);
  EXPECT_EQ(console_.Text(kBoxCol, kBoxRow, 10), "first line");
  // A negative mode behaves like kKeepOpen.
  boxes_.MessageBox("second line\r\n", -1);

  // The z is there to catch a second read. The single frame below shows that the box asked for one
  // key only.
  Type({'k', 'z'});
  boxes_.MessageBox("third line", box_mode::kAnyKey);
  ASSERT_EQ(frames_.size(), 1u);
  EXPECT_EQ(frames_[0].box_rows[0], "first line");
  EXPECT_EQ(frames_[0].box_rows[1], "second line");
  EXPECT_EQ(frames_[0].box_rows[2], "third line");
  EXPECT_EQ(frames_[0].box_rows[3], "");  // mode 1 adds no prompt
  EXPECT_EQ(frames_[0].status, "box status");
  EXPECT_FALSE(frames_[0].cursor_visible);

  EXPECT_EQ(state_.BoxKey, 'k');
  EXPECT_FALSE(state_.BoxOpen);
  EXPECT_EQ(console_.KeysLeft(), 0u);
  EXPECT_FALSE(box_window_.shown);
  EXPECT_EQ(console_.Video(), before);  // background and status line are back
}

TEST_F(MessageBoxTest, ModesAddThePromptAndShowTheCursor) {
  struct Case {
    int mode;
    bool prompt;
    bool cursor;
  };
  // Message 140 begins with a line break, so the prompt lands in row 1, below "Saved." in row 0.
  for (const Case c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
    SCOPED_TRACE(c.mode);
    frames_.clear();
    Type({' '});
    boxes_.MessageBox("Saved.", c.mode);
    ASSERT_EQ(frames_.size(), 1u);
    EXPECT_EQ(frames_[0].box_rows[0], "Saved.");
    EXPECT_EQ(frames_[0].box_rows[1], c.prompt ? "Press a key." : "");
    EXPECT_EQ(frames_[0].cursor_visible, c.cursor);
    EXPECT_FALSE(console_.CursorVisible());
    EXPECT_FALSE(windows_.CursorVisible());
  }
}

// The box is displayed here directly, without MessageBox, which would clear it itself. The blank
// row therefore proves that closing did the clearing.
TEST_F(MessageBoxTest, AClosedBoxIsClearedForTheNextTime) {
  Type({key::kEsc});
  boxes_.MessageBox("An error", box_mode::kAnyKey);
  windows_.Display(box_window_);
  EXPECT_EQ(TrimRight(console_.Text(kBoxCol, kBoxRow, kBoxColumns)), "");
}

TEST_F(MessageBoxTest, AskTakesOnlyEscNOrYInEitherCase) {
  struct Case {
    std::vector<KeyCode> keys;
    KeyCode answer;
  };
  const Case cases[] = {
      {{'x', '1', key::kEnter, 'y'}, 'Y'},
      {{'n'}, 'N'},
      {{'Y'}, 'Y'},
      {{key::kF2, key::kEsc}, key::kEsc},
  };
  const VideoMemory before = console_.Video();
  for (const Case& c : cases) {
    SCOPED_TRACE(+c.answer);
    frames_.clear();
    Type(c.keys);
    EXPECT_EQ(boxes_.Ask("Overwrite the file?"), c.answer);
    EXPECT_EQ(state_.BoxKey, c.answer);
    // One wait per key shows that x, 1, Enter and F2 were read and passed over rather than ending
    // the question.
    EXPECT_EQ(frames_.size(), c.keys.size());
    EXPECT_EQ(frames_[0].box_rows[0], "Overwrite the file?");
    EXPECT_TRUE(frames_[0].cursor_visible);
    EXPECT_FALSE(state_.BoxOpen);
    EXPECT_EQ(console_.Video(), before);
    EXPECT_FALSE(console_.CursorVisible());
  }
}

TEST_F(MessageBoxTest, AskLeavesItsTextUntilTheNextBoxClearsIt) {
  boxes_.MessageBox("Header\r\n", box_mode::kKeepOpen);
  // Ask ends on the y. The Enter stays in the hook and closes the "Next" box further down.
  Type({'y', key::kEnter});
  boxes_.Ask("Sure?");
  EXPECT_EQ(frames_[0].box_rows[0], "Header");
  EXPECT_EQ(frames_[0].box_rows[1], "Sure?");

  // Ask hides the box without clearing it, so displaying the window directly brings the question
  // back. MessageBox then finds BoxOpen false and clears it.
  windows_.Display(box_window_);
  EXPECT_EQ(console_.Text(kBoxCol, kBoxRow + 1, 5), "Sure?");
  windows_.HideTopWindow();

  frames_.clear();
  boxes_.MessageBox("Next", box_mode::kAnyKey);
  EXPECT_EQ(frames_[0].box_rows[0], "Next");
  EXPECT_EQ(frames_[0].box_rows[1], "");
}

TEST_F(MessageBoxTest, ConfirmDiscardAsksOnlyAboutChanges) {
  EXPECT_FALSE(boxes_.ConfirmDiscard(false));
  EXPECT_FALSE(box_window_.shown);
  // No wait at all means that no key was asked for, not just that the answer was ignored.
  EXPECT_EQ(console_.Waits(), 0);

  struct Case {
    KeyCode answer;
    bool abandon;
  };
  for (const Case c : {Case{'y', false}, Case{'n', true}, Case{key::kEsc, true}}) {
    SCOPED_TRACE(+c.answer);
    frames_.clear();
    Type({c.answer});
    EXPECT_EQ(boxes_.ConfirmDiscard(true), c.abandon);
    ASSERT_EQ(frames_.size(), 1u);
    EXPECT_EQ(frames_[0].box_rows[0], "Discard the changes?");
  }
}

TEST_F(MessageBoxTest, AFullLengthTextIsShownWhole) {
  std::string text;
  // Five lines of 44 letters and a line break make 230 characters, and 24 F and the Z bring the
  // text to 255. The Z is the last character and the first to go if anything shared the string.
  // Lines of 44 fit the 46 columns without wrapping.
  for (int line = 0; line < 5; ++line) text += std::string(44, static_cast<char>('A' + line)) + "\r\n";
  text += std::string(24, 'F') + "Z";
  ASSERT_EQ(text.size(), 255u);
  Type({' '});
  boxes_.MessageBox(text, box_mode::kAnyKey);
  EXPECT_EQ(frames_[0].box_rows[0], std::string(44, 'A'));
  EXPECT_EQ(frames_[0].box_rows[5], std::string(24, 'F') + "Z");
}

}  // namespace
}  // namespace pelkova
