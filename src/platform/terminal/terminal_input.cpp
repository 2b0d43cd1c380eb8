/*
 * Moves all input curses has ready into the key decoder and reports whether the terminal was
 * resized meanwhile.
 */
#include "platform/terminal/terminal_input.h"

#include "platform/terminal/curses_library.h"

namespace pelkova {

bool TerminalInput::Read() {
  bool resized = false;
  for (;;) {
    wint_t unit = 0;
    int result = curses_.wget_wch(curses_.stdscr(), &unit);
    if (result == ERR && decoder_.InSequence()) {
      // The rest of a sequence may still be on its way.
      curses_.wtimeout(curses_.stdscr(), escape_delay_ms_);
      result = curses_.wget_wch(curses_.stdscr(), &unit);
      // Back to reads that do not block, or each later pass would wait out the delay.
      curses_.wtimeout(curses_.stdscr(), 0);
      // Silence for the whole delay closes the sequence, so a lone ESC becomes a key.
      if (result == ERR) decoder_.Finish();
    }
    if (result == ERR) break;
    if (result == KEY_CODE_YES) {
      if (unit == KEY_RESIZE) {
        resized = true;
      } else {
        decoder_.CursesKey(static_cast<int>(unit));
      }
    } else {
      decoder_.Character(static_cast<char32_t>(unit));
    }
  }
  return resized;
}

}  // namespace pelkova
