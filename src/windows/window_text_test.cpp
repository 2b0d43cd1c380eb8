#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/memory_console.h"
#include "windows/window_manager.h"

namespace pelkova {
namespace {

std::string Esc(std::string_view command) { return "\x1b" + std::string(command); }
std::string At(int col, int row) { return Esc("=") + char(32 + col) + char(32 + row); }

// A 24 x 8 window at (10, 5): its text area is 20 columns by 5 rows from
// screen column 12, row 7.
class WindowTextTest : public ::testing::Test {
 protected:
  static constexpr int kLeft = 12, kTop = 7;

  WindowTextTest() : w_(windows_.CreateWindow(10, 5, 24, 8, "text")) {}

  std::string Row(int row, int width = 20) { return console_.Text(kLeft, kTop + row, width); }
  uint16_t CellAt(int col, int row) { return console_.Video()[(kTop + row) * 80 + kLeft + col]; }
  void Show() { windows_.Display(w_); }

  MemoryConsole console_;
  WindowManager windows_{console_};
  Window& w_;
};

TEST_F(WindowTextTest, ClearThenTextStartsAtTheTopLeft) {
  Show();
  windows_.WriteWindow(&w_, "old text\r\nmore");
  windows_.WriteWindow(&w_, Esc("*") + "new");
  EXPECT_EQ(Row(0), "new" + std::string(17, ' '));
  EXPECT_EQ(Row(1), std::string(20, ' '));
  EXPECT_EQ(CellAt(5, 1), 0x0720);  // cleared lines are copies of the blank top margin
  EXPECT_EQ(console_.Cursor().column, kLeft + 3);
  EXPECT_EQ(console_.Cursor().row, kTop);
}

TEST_F(WindowTextTest, CursorAddressingClampsToTheTextArea) {
  Show();
  windows_.WriteWindow(&w_, At(3, 2) + "x");
  EXPECT_EQ(Row(2).substr(3, 1), "x");
  windows_.WriteWindow(&w_, Esc("=") + char(5) + char(0) + "y");  // codes below 32 give 0
  EXPECT_EQ(Row(0).substr(0, 1), "y");
  windows_.WriteWindow(&w_, Esc("=") + char(32 + 99) + char(32 + 99) + "z");
  EXPECT_EQ(Row(4).substr(19, 1), "z");  // column Width - 5, row Height - 4
}

TEST_F(WindowTextTest, AnEscapeSequenceMaySpanTwoTexts) {
  Show();
  windows_.WriteWindow(&w_, "\x1b=");
  windows_.WriteWindow(&w_, std::string(1, char(32 + 4)));
  windows_.WriteWindow(&w_, std::string(1, char(32 + 1)) + "k");
  EXPECT_EQ(Row(1).substr(4, 1), "k");
}

TEST_F(WindowTextTest, LineFeedsAtTheBottomScrollTheTextUp) {
  Show();
  for (int line = 1; line <= 5; ++line) windows_.WriteWindow(&w_, "line " + std::to_string(line) + "\r\n");
  EXPECT_EQ(Row(0).substr(0, 6), "line 2");
  EXPECT_EQ(Row(3).substr(0, 6), "line 5");
  EXPECT_EQ(Row(4), std::string(20, ' '));
}

TEST_F(WindowTextTest, TextPastTheLineEndIsDropped) {
  Show();
  windows_.WriteWindow(&w_, std::string(25, 'a') + "b");
  EXPECT_EQ(Row(0, 21), std::string(20, 'a') + " ");
  EXPECT_EQ(CellAt(20, 0), 0x0720);  // the right margin is not filled by text
}

TEST_F(WindowTextTest, ColourCommands) {
  Show();
  w_.attr = 0x0A00;
  windows_.WriteWindow(&w_, Esc("I3") + "a" + Esc("H4") + "b" + Esc("G3") + "c" + Esc("H9") + "d" + Esc("G?") + "e");
  EXPECT_EQ(CellAt(0, 0), 0x3A00 | 'a');  // background only
  EXPECT_EQ(CellAt(1, 0), 0x3C00 | 'b');  // foreground only: background and intensity stay
  EXPECT_EQ(CellAt(2, 0), 0x8A00 | 'c');  // bright blinking green on black
  EXPECT_EQ(CellAt(3, 0), 0x8A00 | 'd');  // out of range: unchanged
  EXPECT_EQ(CellAt(4, 0), 0x9800 | 'e');  // index 15
}

TEST_F(WindowTextTest, CursorMovesWithControlCharacters) {
  Show();
  windows_.WriteWindow(&w_, "abc\b\bX");  // backspace
  EXPECT_EQ(Row(0).substr(0, 3), "aXc");
  windows_.WriteWindow(&w_, "\x0c\x0cY");  // cursor right without writing
  EXPECT_EQ(Row(0).substr(0, 5), "aXc Y");
  windows_.WriteWindow(&w_, "\x16\x16Z\x0bW");  // down without scrolling, up
  EXPECT_EQ(Row(2).substr(5, 1), "Z");
  EXPECT_EQ(Row(1).substr(6, 1), "W");
  windows_.WriteWindow(&w_, "\x1eH");  // home
  EXPECT_EQ(Row(0).substr(0, 1), "H");
  windows_.WriteWindow(&w_,
                       "\x0b\x0b"
                       "U\r"
                       "V");  // up on the first line does nothing
  EXPECT_EQ(Row(0).substr(0, 2), "VU");
  for (int i = 0; i < 8; ++i) windows_.WriteWindow(&w_, "\x16");
  windows_.WriteWindow(&w_, "B");
  EXPECT_EQ(Row(4).substr(1, 1), "B");  // stops on the last line
  EXPECT_EQ(Row(0).substr(0, 2), "VU");
}

TEST_F(WindowTextTest, LineAndCharacterEditing) {
  Show();
  windows_.WriteWindow(&w_, "one\r\ntwo\r\nthree");
  windows_.WriteWindow(&w_, At(0, 1) + Esc("E"));  // insert a line at row 1
  EXPECT_EQ(Row(1).substr(0, 5), "     ");
  EXPECT_EQ(Row(2).substr(0, 3), "two");
  windows_.WriteWindow(&w_, Esc("R"));  // and delete it again
  EXPECT_EQ(Row(1).substr(0, 3), "two");
  EXPECT_EQ(Row(2).substr(0, 5), "three");
  windows_.WriteWindow(&w_, At(1, 2) + Esc("Q"));
  EXPECT_EQ(Row(2).substr(0, 6), "t hree");
  windows_.WriteWindow(&w_, Esc("W") + Esc("W"));
  EXPECT_EQ(Row(2).substr(0, 5), "tree ");
  EXPECT_EQ(CellAt(19, 2), 0x0A20);  // the freed cell at the line end takes the text attribute
  windows_.WriteWindow(&w_, Esc("=") + char(32) + char(32) + Esc("j"));  // reverse line feed on row 0 scrolls down
  EXPECT_EQ(Row(1).substr(0, 3), "one");
  EXPECT_EQ(Row(0).substr(0, 3), "   ");
}

TEST_F(WindowTextTest, SeparatorsSurviveClearingAndScrolling) {
  windows_.DrawSeparators(w_, std::bitset<80>().set(8));  // text column 6
  Show();
  windows_.WriteWindow(&w_, std::string(20, '#'));
  EXPECT_EQ(CellAt(6, 0), 0x0A00 | '#');
  windows_.WriteWindow(&w_, Esc("*"));
  EXPECT_EQ(CellAt(6, 0), 0x0CB3);
  EXPECT_EQ(CellAt(5, 0), 0x0720);
  for (int i = 0; i < 6; ++i) windows_.WriteWindow(&w_, "\n");
  EXPECT_EQ(CellAt(6, 4), 0x0CB3);
}

TEST_F(WindowTextTest, TextIntoAHiddenWindowUsesItsOwnStride) {
  const VideoMemory before = console_.Video();
  windows_.WriteWindow(&w_, "first\r\nsecond" + At(2, 4) + "last");
  EXPECT_EQ(console_.Video(), before);
  Show();
  EXPECT_EQ(Row(0).substr(0, 5), "first");
  EXPECT_EQ(Row(1).substr(0, 6), "second");
  EXPECT_EQ(Row(4).substr(2, 4), "last");
  windows_.WriteWindow(&w_, "!");  // the cursor survived the change of stride
  EXPECT_EQ(Row(4).substr(6, 1), "!");
}

TEST_F(WindowTextTest, TextForACoveredWindowWaitsForTheFlush) {
  Show();
  Window& cover = windows_.CreateWindow(20, 6, 30, 6, "cover");  // covers text columns 8 and up
  windows_.Display(cover);
  windows_.WriteWindow(&w_, "queued text");
  EXPECT_EQ(Row(0, 6), "      ");
  windows_.WriteWindow(nullptr, "");
  EXPECT_EQ(Row(0, 6), "queued");
  EXPECT_EQ(console_.Text(20, kTop, 3), std::string("\xba  ", 3));  // cover stays on top
  windows_.HideTopWindow();
  EXPECT_EQ(Row(0, 11), "queued text");
}

TEST_F(WindowTextTest, AnOverflowingQueueFlushesItself) {
  Show();
  Window& cover = windows_.CreateWindow(40, 20, 20, 5, "");
  windows_.Display(cover);
  windows_.WriteWindow(&w_, std::string(250, '\x16'));  // cursor moves only
  windows_.WriteWindow(&w_, At(0, 0) + "abcdefghij");   // 264 characters in all
  EXPECT_EQ(Row(0, 2), "a ");                           // the first 255 went out
  EXPECT_EQ(w_.pending, "bcdefghij");
  windows_.FlushPending();
  EXPECT_EQ(Row(0, 10), "abcdefghij");
  EXPECT_TRUE(w_.pending.empty());
}

}  // namespace
}  // namespace pelkova
