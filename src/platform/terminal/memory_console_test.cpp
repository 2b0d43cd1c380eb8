/*
 * Checks the scripted console that other tests rely on: keys pushed in come out in order, cells
 * written to video memory read back as text and attributes, and a wait that nothing can end throws
 * ConsoleScriptEnded. The wait tests depend on the exact order of calls, because a screen change
 * or a key taken lets just one later wait pass.
 */
#include "platform/terminal/memory_console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

namespace pelkova {
namespace {

// Writes straight into video memory, as a program would: attribute in the high byte, character in
// the low one, so 'H' in 0x1F is 0x1F48. The text is not clipped; past column 79 it would run on
// into the next row.
void Put(Console& console, int column, int row, std::string_view text, uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    console.Video()[row * kScreenColumns + column + i] =
        static_cast<uint16_t>((attribute << 8) | static_cast<uint8_t>(text[i]));
  }
}

TEST(MemoryConsoleTest, ScriptedKeysComeOutAsTheBiosGivesThem) {
  MemoryConsole console;
  console.PushKeyCode(187);  // F1
  console.PushKeyCode('a');
  console.PushText("Y\r");
  console.PushKey({0, 0x2D});
  struct Expected {
    uint8_t character;
    uint8_t scan;
  };
  const Expected expected[] = {{0, 0x3B}, {'a', 0x1E}, {'Y', 0x15}, {13, 0x1C}, {0, 0x2D}};
  for (const Expected& e : expected) {
    ASSERT_TRUE(console.KeyWaiting());
    const BiosKey key = console.ReadKey();
    EXPECT_EQ(key.character, e.character);
    EXPECT_EQ(key.scan, e.scan);
  }
  EXPECT_FALSE(console.KeyWaiting());
  // With the queue empty ReadKey waits in a loop. The key taken just before counts as progress for
  // one wait, after which the script is over.
  EXPECT_THROW(console.ReadKey(), ConsoleScriptEnded);
}

TEST(MemoryConsoleTest, ReadsTextAndAttributesOfCells) {
  MemoryConsole console;
  Put(console, 3, 1, "Hello", 0x1F);
  Put(console, 0, 24, "end", 0x70);
  EXPECT_EQ(console.Text(3, 1, 5), "Hello");
  EXPECT_EQ(console.Text(2, 1, 7), " Hello ");  // untouched cells hold 0, shown blank
  EXPECT_EQ(console.CharacterAt(2, 1), 0);
  EXPECT_EQ(console.AttributeAt(4, 1), 0x1F);
  EXPECT_EQ(console.AttributeAt(0, 24), 0x70);
  EXPECT_EQ(console.RowText(24).substr(0, 4), "end ");
  EXPECT_EQ(console.RowText(24).size(), 80u);
  EXPECT_EQ(console.RegionText(3, 0, 5, 2), "     \nHello");
  const std::string screen = console.ScreenText();
  // 25 rows of 80 characters and 24 line breaks between them make 2024, which is 25 * 81 - 1.
  EXPECT_EQ(screen.size(), 25u * 81 - 1);
  EXPECT_NE(screen.find("Hello"), std::string::npos);
}

TEST(MemoryConsoleTest, RecordsCursorAndSettings) {
  MemoryConsole console;
  console.SetVideoMode(kMonochromeTextMode);
  console.SetStartCursor({5, 7});
  console.SetStartAttribute(0x1E);
  EXPECT_EQ(console.VideoMode(), kMonochromeTextMode);
  EXPECT_EQ(console.StartCursor().column, 5);
  EXPECT_EQ(console.StartCursor().row, 7);
  EXPECT_EQ(console.StartAttribute(), 0x1E);

  console.SetCursorPosition(12, 3);
  EXPECT_EQ(console.Cursor().column, 12);
  EXPECT_EQ(console.Cursor().row, 3);
  // Bit 0x20 of the start line hides the cursor: 0x2E has it set, 0x07 below does not.
  console.SetCursorShape(0x2E, 0x0F);
  EXPECT_FALSE(console.CursorVisible());
  console.SetCursorShape(0x07, 0x08);
  EXPECT_TRUE(console.CursorVisible());
  EXPECT_EQ(console.CursorStartLine(), 0x07);
  EXPECT_EQ(console.CursorEndLine(), 0x08);
}

TEST(MemoryConsoleTest, WaitEndsTheScriptOnlyWhenNothingCanHappen) {
  MemoryConsole console;
  const WaitRequest one_second{1000, {}};
  EXPECT_THROW(console.Wait(one_second), ConsoleScriptEnded);

  // A poll never blocks; a screen change or a key taken counts as progress once.
  console.Wait(WaitRequest{0, {}});
  Put(console, 0, 0, "x", 0x07);
  console.Wait(one_second);
  EXPECT_THROW(console.Wait(one_second), ConsoleScriptEnded);
  console.PushText("k");
  // A key still in the queue ends the wait without being taken. Taking it next is what lets one
  // more wait through.
  console.Wait(one_second);
  console.ReadKey();
  console.Wait(one_second);
  EXPECT_THROW(console.Wait(one_second), ConsoleScriptEnded);
  // The waits that threw are counted too, since presenting and counting come before the decision
  // to throw.
  EXPECT_EQ(console.Waits(), 7);
  EXPECT_EQ(console.Presentations(), 8);  // the seven waits and the ReadKey
}

TEST(MemoryConsoleTest, PresentsWhatTheScreenHeldAtTheWait) {
  MemoryConsole console;
  Put(console, 0, 0, "A", 0x07);
  console.Wait(WaitRequest{0, {}});
  Put(console, 0, 0, "B", 0x07);
  // The presented frame is a copy made during the wait, so the later write shows only in the live
  // cells.
  EXPECT_EQ(static_cast<uint8_t>(console.PresentedFrame()[0]), 'A');
  EXPECT_EQ(console.CharacterAt(0, 0), 'B');
}

TEST(MemoryConsoleTest, HookCanKeepTheWaitGoing) {
  MemoryConsole console;
  int calls = 0;
  console.SetWaitHook([&](const WaitRequest& request) {
    EXPECT_EQ(request.timeout_ms, 250);
    ++calls;
    if (calls == 2) console.PushText("z");
    // Calls 1 and 2 end their waits by returning true. Call 3 returns false but the key just taken
    // saves that wait; call 4 has nothing left and the wait throws.
    return calls <= 2;
  });
  console.Wait(WaitRequest{250, {}});
  console.Wait(WaitRequest{250, {}});
  EXPECT_TRUE(console.KeyWaiting());
  // ReadKey finds the key queued and does not wait, so the hook is not called here.
  EXPECT_EQ(console.ReadKey().character, 'z');
  console.Wait(WaitRequest{250, {}});  // the key taken is progress
  EXPECT_THROW(console.Wait(WaitRequest{250, {}}), ConsoleScriptEnded);
  EXPECT_EQ(calls, 4);
}

TEST(MemoryConsoleTest, ProgramLoopEndsWhenItsKeysRunOut) {
  MemoryConsole console;
  console.PushText("abc");
  std::string typed;
  try {
    for (;;) {
      if (console.KeyWaiting()) {
        typed.push_back(static_cast<char>(console.ReadKey().character));
      } else {
        // After 'c' the first wait passes because a key was taken; the second one throws and ends
        // the loop.
        console.Wait(WaitRequest{1000, {}});
      }
    }
  } catch (const ConsoleScriptEnded&) {
  }
  EXPECT_EQ(typed, "abc");
}

TEST(MemoryConsoleTest, WatchedDescriptorsArePolled) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  MemoryConsole console;
  const WaitRequest endless{-1, {{fds[0], POLLIN}}};
  ASSERT_EQ(write(fds[1], "!", 1), 1);
  // The byte in the pipe makes the descriptor readable, which ends even a wait without a time-out.
  // It is read back below so that the next wait finds the pipe silent.
  console.Wait(endless);
  char byte;
  ASSERT_EQ(read(fds[0], &byte, 1), 1);
  // A short time-out that passes for real ends the wait like on the terminal.
  console.Wait(WaitRequest{5, {{fds[0], POLLIN}}});
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace pelkova
