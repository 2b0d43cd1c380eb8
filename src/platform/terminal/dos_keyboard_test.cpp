/*
 * Drives the keyboard with keys queued in a memory console, and checks the order of the characters
 * it returns and when it reports one waiting.
 */
#include "platform/terminal/dos_keyboard.h"

#include <gtest/gtest.h>

#include "platform/terminal/memory_console.h"

namespace pelkova {
namespace {

TEST(DosKeyboardTest, ExtendedKeyComesAsZeroThenScanCode) {
  MemoryConsole console;
  // 187 is 128 + 3Bh, and 3Bh is the scan code the second read must return.
  console.PushKeyCode(187);  // F1
  console.PushText("y");
  DosKeyboard keyboard(console);
  EXPECT_EQ(keyboard.ReadCharacter(), 0);
  EXPECT_EQ(keyboard.ReadCharacter(), 0x3B);
  EXPECT_EQ(keyboard.ReadCharacter(), 'y');
  EXPECT_FALSE(keyboard.CharacterWaiting());
}

TEST(DosKeyboardTest, ScanCodeIsWaitingAfterTheZero) {
  MemoryConsole console;
  console.PushKeyCode(173);  // Alt-X
  DosKeyboard keyboard(console);
  ASSERT_TRUE(keyboard.CharacterWaiting());
  EXPECT_EQ(keyboard.ReadCharacter(), 0);
  // The console has nothing left, so the character reported next can only be the scan code the
  // keyboard holds back.
  EXPECT_FALSE(console.KeyWaiting());
  ASSERT_TRUE(keyboard.CharacterWaiting());
  EXPECT_EQ(keyboard.ReadCharacter(), 0x2D);
  EXPECT_FALSE(keyboard.CharacterWaiting());
}

TEST(DosKeyboardTest, OrdinaryKeysAreOneCharacter) {
  MemoryConsole console;
  console.PushText("nY");
  console.PushKeyCode(27);
  DosKeyboard keyboard(console);
  EXPECT_EQ(keyboard.ReadCharacter(), 'n');
  EXPECT_EQ(keyboard.ReadCharacter(), 'Y');
  EXPECT_EQ(keyboard.ReadCharacter(), 27);
  EXPECT_FALSE(keyboard.CharacterWaiting());
}

}  // namespace
}  // namespace pelkova
