/*
 * Runs the window manager against a console held in memory and compares video cells, cursor
 * positions and stack links. The fixture fills the screen with a pattern; cases that show and hide
 * windows copy it first and expect the identical area at the end, so a wrongly exchanged cell
 * fails the comparison. Expected cells combine attribute and character, such as 0x0C00 and 0xC9 in
 * 0x0CC9. Cases about the start cursor or the video mode build their own console, as the manager
 * reads both in its constructor.
 */
#include "windows/window_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/memory_console.h"

namespace pelkova {
namespace {

// A background in which every cell differs, so that any cell a window
// operation fails to restore shows up.
void FillBackground(VideoMemory& video) {
  // The letter moves on by one per column and by two per row (80 mod 26), so content displaced by
  // one column or one row does not match.
  for (int i = 0; i < kVideoCells; ++i) video[i] = static_cast<uint16_t>(0x1700 | ('a' + i % 26) | ((i % 7) << 12));
}

// windows_ keeps a reference to console_, so console_ must stay declared first.
class WindowManagerTest : public ::testing::Test {
 protected:
  WindowManagerTest() { FillBackground(console_.Video()); }

  MemoryConsole console_;
  WindowManager windows_{console_};
};

TEST_F(WindowManagerTest, ANewWindowIsFramedWithItsTitleInTheTitleBar) {
  Window& w = windows_.CreateWindow(10, 5, 12, 6, "Title");
  const auto cell = [&](int row, int col) { return w.cells[row * w.width + col]; };
  EXPECT_EQ(cell(0, 0), 0x0CC9);
  EXPECT_EQ(cell(0, 11), 0x0CBB);
  EXPECT_EQ(cell(5, 0), 0x0CC8);
  EXPECT_EQ(cell(5, 11), 0x0CBC);
  EXPECT_EQ(cell(0, 1), 0x7020);
  EXPECT_EQ(cell(0, 2), 0x7000 | 'T');
  EXPECT_EQ(cell(0, 6), 0x7000 | 'e');
  EXPECT_EQ(cell(0, 10), 0x7020);
  EXPECT_EQ(cell(3, 0), 0x0CBA);
  EXPECT_EQ(cell(3, 11), 0x0CBA);
  EXPECT_EQ(cell(5, 4), 0x0CCD);
  EXPECT_EQ(cell(2, 2), kBlankCell);
  EXPECT_FALSE(w.shown);
  EXPECT_EQ(w.origin, 160 * 5 + 2 * 10 + 324);
  EXPECT_EQ(w.attr, 0x0A00);
}

// Width 8 leaves room for 5 title characters in columns 2 to 6, so 'E' is the last before the
// corner.
TEST_F(WindowManagerTest, ATitleLongerThanTheBarStopsAtTheCorner) {
  Window& w = windows_.CreateWindow(0, 0, 8, 4, "ABCDEFGHIJ");
  EXPECT_EQ(w.cells[6], 0x7000 | 'E');
  EXPECT_EQ(w.cells[7], 0x0CBB);
  EXPECT_EQ(w.cells[8], 0x0CBA);
}

TEST_F(WindowManagerTest, SeparatorsRunDownToTheBottomBorder) {
  Window& w = windows_.CreateWindow(0, 0, 10, 6, "");
  windows_.DrawSeparators(w, std::bitset<80>().set(4));
  EXPECT_EQ(w.cells[4], 0x7020);  // the title bar is not crossed
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(w.cells[row * 10 + 4], 0x0CB3) << row;
  EXPECT_EQ(w.cells[5 * 10 + 4], 0x0CCF);
}

TEST_F(WindowManagerTest, ShowingAndHidingRestoresTheBackgroundExactly) {
  const VideoMemory background = console_.Video();
  Window& w = windows_.CreateWindow(3, 2, 20, 8, "W");
  windows_.WriteWindow(&w, "hidden text");
  windows_.Display(w);
  // The interior starts at column 3 + 2 and row 2 + 2, hence the 5 and 4.
  EXPECT_EQ(console_.Text(5, 4, 11), "hidden text");
  EXPECT_EQ(console_.Video()[2 * 80 + 3], 0x0CC9);
  EXPECT_EQ(&windows_.CurrentWindow(), &w);
  windows_.HideTopWindow();
  EXPECT_EQ(console_.Video(), background);
  windows_.Display(w);  // shown again with what it held
  EXPECT_EQ(console_.Text(5, 4, 11), "hidden text");
}

TEST_F(WindowManagerTest, DisplayOfACoveredWindowBringsItToTheFront) {
  const VideoMemory background = console_.Video();
  Window& a = windows_.CreateWindow(0, 0, 30, 10, "A");
  Window& b = windows_.CreateWindow(10, 3, 30, 10, "B");
  Window& c = windows_.CreateWindow(20, 6, 30, 10, "C");
  // 0x2C and 0x23 less 32 are column 12 and row 3, which the interior origin (2, 2) puts at screen
  // column 14, row 5. The literal is split because the 'a' of alpha would extend the hex escape.
  windows_.WriteWindow(&a,
                       "\x1b=\x2c\x23"
                       "alpha");  // row 3, column 12: under b
  windows_.WriteWindow(&b, "beta");
  windows_.WriteWindow(&c,
                       "\x1b=\x20\x26"
                       "gamma");  // row 6: below a
  windows_.Display(a);
  windows_.Display(b);
  windows_.Display(c);
  EXPECT_EQ(console_.Text(14, 5, 5), "ta   ");  // b covers a
  windows_.Display(a);
  EXPECT_EQ(&windows_.CurrentWindow(), &a);
  EXPECT_EQ(a.below, &c);
  EXPECT_EQ(c.below, &b);
  EXPECT_EQ(console_.Text(14, 5, 5), "alpha");
  EXPECT_EQ(console_.Text(22, 14, 5), "gamma");

  // With a gone, c and b must hold backgrounds rebuilt without a, or the last two hides would not
  // restore the pattern.
  windows_.HideTopWindow();
  EXPECT_EQ(console_.Text(12, 5, 4), "beta");
  EXPECT_EQ(console_.Text(22, 14, 5), "gamma");
  windows_.HideTopWindow();
  windows_.HideTopWindow();
  EXPECT_EQ(console_.Video(), background);
}

TEST_F(WindowManagerTest, OutputToASelectedWindowAppearsWhereItIsNotCovered) {
  Window& a = windows_.CreateWindow(0, 0, 40, 12, "A");
  Window& b = windows_.CreateWindow(20, 4, 30, 10, "B");
  Window& c = windows_.CreateWindow(30, 8, 30, 10, "C");
  windows_.Display(a);
  windows_.Display(b);
  windows_.Display(c);
  const VideoMemory before = console_.Video();

  windows_.Select(a);
  EXPECT_EQ(console_.Video(), before);  // nothing reaches the screen during the selection
  // a's interior starts at (2, 2), outside b and c; this text must be the one change on screen
  // after Deselect.
  windows_.WriteAt(0, 0, 8, "visible!");
  windows_.WriteAt(30, 5, 7, "covered");  // screen column 32, row 7: under b
  windows_.Deselect();

  VideoMemory expected = before;
  for (int i = 0; i < 8; ++i) expected[2 * 80 + 2 + i] = static_cast<uint16_t>(0x0A00 | "visible!"[i]);
  EXPECT_EQ(console_.Video(), expected);
  EXPECT_EQ(&windows_.CurrentWindow(), &c);
  windows_.HideTopWindow();
  windows_.HideTopWindow();
  // The covered text went into b's saved cells, so it shows once b is hidden.
  EXPECT_EQ(console_.Text(32, 7, 7), "covered");
}

TEST_F(WindowManagerTest, HidingTheLastWindowPutsTheCursorBackWhereItWas) {
  MemoryConsole console;
  console.SetStartCursor({7, 12});
  WindowManager windows(console);
  const VideoMemory before = console.Video();
  windows.HideTopWindow();  // only the root: nothing happens
  EXPECT_EQ(console.Video(), before);
  Window& w = windows.CreateWindow(2, 2, 20, 6, "");
  windows.Display(w);
  // Column 2 + 2 + 3 = 7 equals the start column, so the row, 5 against 12, is what tells the two
  // positions apart.
  windows.GotoWindowXY(3, 1);
  EXPECT_EQ(console.Cursor().column, 7);
  EXPECT_EQ(console.Cursor().row, 5);
  windows.HideTopWindow();
  EXPECT_EQ(console.Cursor().column, 7);
  EXPECT_EQ(console.Cursor().row, 12);
}

TEST_F(WindowManagerTest, WriteAtPadsWithBlanksAndMovesNoCursor) {
  Window& w = windows_.CreateWindow(0, 0, 30, 8, "");
  windows_.Display(w);
  windows_.GotoWindowXY(1, 1);
  const CursorPosition cursor = console_.Cursor();
  w.attr = 0x0200;
  // Six cells from screen column 1: 0xAF, a, b, 7 and two blanks.
  windows_.WriteAt(-1, 0, 6,
                   "\xaf"
                   "ab\x07");
  EXPECT_EQ(console_.Video()[2 * 80 + 1], 0x02AF);  // the left margin is reachable
  EXPECT_EQ(console_.Video()[2 * 80 + 4], 0x0207);  // control characters are stored as they are
  EXPECT_EQ(console_.Video()[2 * 80 + 6], 0x0220);
  const VideoMemory before = console_.Video();
  windows_.WriteAt(0, 0, 0, "nothing");
  windows_.WriteAt(0, 0, -3, "nothing");
  EXPECT_EQ(console_.Video(), before);
  EXPECT_EQ(console_.Cursor().column, cursor.column);
  EXPECT_EQ(console_.Cursor().row, cursor.row);

  windows_.WriteTitleAt(20, 4, "T");
  EXPECT_EQ(console_.Video()[22], 0x7000 | 'T');
  EXPECT_EQ(console_.Video()[23], 0x7020);
  windows_.TopLineWrite(40, 3, "ED");
  EXPECT_EQ(console_.Video()[40], 0x7000 | 'E');
  EXPECT_EQ(console_.Video()[42], 0x7020);
}

TEST_F(WindowManagerTest, GotoWindowXYClampsToTheTextAreaAndMargin) {
  Window& w = windows_.CreateWindow(10, 3, 20, 8, "");
  windows_.Display(w);
  windows_.GotoWindowXY(99, 99);
  EXPECT_EQ(console_.Cursor().column, 10 + 2 + 16);  // the right margin, column Width - 4
  EXPECT_EQ(console_.Cursor().row, 3 + 2 + 4);       // the last text row, Height - 4
  EXPECT_EQ(w.line_end, w.line_start + 15);
}

TEST_F(WindowManagerTest, WritesNeverLeaveVideoMemory) {
  Window& w = windows_.CreateWindow(40, 20, 40, 5, "");
  windows_.Display(w);
  // An 80 x 25 area ends at cell 1999; this write starts past it, the next one before cell 0.
  windows_.TopLineWrite(2040, 20, "beyond");
  windows_.WriteAt(-500, -30, 10, "x");
  // Starts at cell 22 * 80 + 42 + 160 = 1962, so 38 of the 300 characters land.
  windows_.WriteAt(0, 2, 300, std::string(300, 'x'));
  EXPECT_EQ(console_.Video()[kVideoCells - 1], 0x0A00 | 'x');
}

TEST_F(WindowManagerTest, TheTenthCursorPushIsNotSaved) {
  windows_.HideCursor();
  // The pushes alternate between showing and hiding, so the ninth saves the hidden state left by
  // the eighth.
  for (int i = 0; i < 9; ++i) windows_.PushCursor(i % 2 == 0);  // the ninth saves "hidden"
  windows_.ShowCursor();
  windows_.PushCursor(true);  // saves nothing
  // Restores the ninth entry; had the tenth push been saved, the cursor would be visible here.
  windows_.PopCursor();
  EXPECT_FALSE(windows_.CursorVisible());
  // The depth goes from 8 to -1; the last of these pops reads slot 0, which still has its initial
  // false.
  for (int i = 0; i < 9; ++i) windows_.PopCursor();
  EXPECT_FALSE(windows_.CursorVisible());  // depth 0 holds "hidden"
  windows_.ShowCursor();
  windows_.PopCursor();  // depth -1: nothing
  EXPECT_TRUE(windows_.CursorVisible());
}

TEST(WindowManagerAdapterTest, MonochromeModesChooseTheirAttributesAndCursor) {
  // 0x87 is mode 7 with the top bit set, which the constructor masks off.
  for (uint8_t mode : {0, 2, 7, 0x87}) {
    MemoryConsole console;
    console.SetVideoMode(mode);
    WindowManager windows(console);
    EXPECT_TRUE(windows.Monochrome()) << int(mode);
    EXPECT_EQ(windows.Attributes().frame, 0x0700);
    EXPECT_EQ(windows.Attributes().highlight, 0x7000);
    windows.ShowCursor();
    EXPECT_EQ(console.CursorStartLine(), 0x0B);
    EXPECT_EQ(console.CursorEndLine(), 0x0C);
  }
  MemoryConsole console;
  console.SetVideoMode(3);
  WindowManager windows(console);
  EXPECT_FALSE(windows.Monochrome());
  EXPECT_EQ(windows.Attributes().frame, 0x0C00);
  windows.ShowCursor();
  EXPECT_EQ(console.CursorStartLine(), 0x07);
  windows.HideCursor();
  EXPECT_EQ(console.CursorStartLine(), 0x2E);
}

}  // namespace
}  // namespace pelkova
