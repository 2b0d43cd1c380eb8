/*
 * Puts the program's console on a real terminal through curses. The constructor only examines the
 * locale, the environment and the terminal description; Start takes the terminal over on first
 * use, and ReadInput and Present both go through it. From then on input_ collects keys, output_
 * draws the video memory, and the destructor hands the terminal back.
 */
#include "platform/terminal/terminal_console.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/curses_library.h"

namespace pelkova {
namespace {

constexpr uint8_t kCursorHiddenBit = 0x20;
constexpr int kEscapeDelayMs = 25;

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Returns at the first problem found, which leaves colour false and so selects the monochrome
// mode.
TerminalDescription DescribeTerminal(const CursesLibrary& curses) {
  TerminalDescription terminal;
  // The character type only: numbers must keep their C formatting everywhere.
  std::setlocale(LC_CTYPE, "");
  terminal.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    terminal.problem = "standard input and output must be a terminal";
    return terminal;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    terminal.problem = "TERM is not set";
    return terminal;
  }
  if (!curses.Problem().empty()) {
    terminal.problem = curses.Problem();
    return terminal;
  }
  int error = 0;
  // With an error pointer setupterm reports a failure by its result; with a null one it would
  // print a message and exit the program.
  if (curses.setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    terminal.problem = std::string("unknown terminal type \"") + term + "\"";
    return terminal;
  }
  const int colours = curses.tigetnum("colors");
  const int pairs = curses.tigetnum("pairs");
  curses.del_curterm(curses.cur_term());

  // Sixteen foregrounds on eight backgrounds, or eight on eight with bold.
  terminal.colour = !Set("NO_COLOR") && colours >= 8 && pairs >= 64;
  // Sixteen foregrounds on eight backgrounds need 16 * 8 = 128 pairs. NO_COLOR does not clear this
  // flag, only the one above.
  terminal.sixteen_colours = colours >= 16 && pairs >= 128;
  return terminal;
}

}  // namespace

TerminalConsole::TerminalConsole()
    : curses_(std::make_unique<CursesLibrary>()),
      terminal_(DescribeTerminal(*curses_)),
      output_(*curses_, terminal_.colour, terminal_.sixteen_colours, terminal_.utf8),
      input_(*curses_) {}

TerminalConsole::~TerminalConsole() {
  // No screen means the terminal was never taken over, so there is nothing to give back.
  if (screen_ == nullptr) return;
  curses_->curs_set(1);
  curses_->endwin();
  curses_->delscreen(screen_);
}

void TerminalConsole::SetCursorShape(uint8_t start_line, uint8_t /*end_line*/) {
  output_.SetCursorVisible((start_line & kCursorHiddenBit) == 0);
}

bool TerminalConsole::KeyWaiting() {
  ReadInput();
  return input_.HasKey();
}

// A wait can end without a key, so this repeats until one is there.
BiosKey TerminalConsole::ReadKey() {
  for (;;) {
    Wait(WaitRequest{});
    if (input_.HasKey()) return input_.TakeKey();
  }
}

bool TerminalConsole::Start() {
  if (screen_ != nullptr) return true;
  if (!terminal_.problem.empty()) return false;
  screen_ = curses_->newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    terminal_.problem = "the terminal could not be set up";
    return false;
  }
  // Raw mode delivers Ctrl-C and the like as characters instead of signals, and nonl leaves Enter
  // as CR.
  curses_->raw();
  curses_->noecho();
  curses_->nonl();
  curses_->keypad(curses_->stdscr(), TRUE);
  // A delay set by the user wins. This has to come before input_ is given the delay in force.
  if (!Set("ESCDELAY")) curses_->set_escdelay(kEscapeDelayMs);
  input_.Start(curses_->get_escdelay());
  // Reads must return at once, because TerminalInput::Read loops until curses has nothing more.
  curses_->wtimeout(curses_->stdscr(), 0);
  output_.Start();
  return true;
}

void TerminalConsole::ReadInput() {
  if (!Start()) return;
  if (input_.Read()) output_.RepaintAll();
  // Keys typed while the window is too small are dropped, so KeyWaiting then answers false.
  if (output_.TooSmall()) input_.DiscardKeys();
}

void TerminalConsole::Present() {
  if (!Start()) return;
  output_.Present(Video());
}

}  // namespace pelkova
