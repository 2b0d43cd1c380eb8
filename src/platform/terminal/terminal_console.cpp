#include "platform/terminal/terminal_console.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/curses_api.h"
// Last: it defines every terminfo capability name as a macro.
#include <term.h>

namespace pelkova {
namespace {

constexpr uint8_t kCursorHiddenBit = 0x20;
constexpr int kEscapeDelayMs = 25;

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

TerminalDescription DescribeTerminal() {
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
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    terminal.problem = std::string("unknown terminal type \"") + term + "\"";
    return terminal;
  }
  const int colours = tigetnum("colors");
  const int pairs = tigetnum("pairs");
  del_curterm(cur_term);

  // Sixteen foregrounds on eight backgrounds, or eight on eight with bold.
  terminal.colour = !Set("NO_COLOR") && colours >= 8 && pairs >= 64;
  terminal.sixteen_colours = colours >= 16 && pairs >= 128;
  return terminal;
}

}  // namespace

TerminalConsole::TerminalConsole()
    : terminal_(DescribeTerminal()), output_(terminal_.colour, terminal_.sixteen_colours, terminal_.utf8) {}

TerminalConsole::~TerminalConsole() {
  if (screen_ == nullptr) return;
  curs_set(1);
  endwin();
  delscreen(screen_);
}

void TerminalConsole::SetCursorShape(uint8_t start_line, uint8_t /*end_line*/) {
  output_.SetCursorVisible((start_line & kCursorHiddenBit) == 0);
}

bool TerminalConsole::KeyWaiting() {
  ReadInput();
  return input_.HasKey();
}

BiosKey TerminalConsole::ReadKey() {
  for (;;) {
    Wait(WaitRequest{});
    if (input_.HasKey()) return input_.TakeKey();
  }
}

bool TerminalConsole::Start() {
  if (screen_ != nullptr) return true;
  if (!terminal_.problem.empty()) return false;
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    terminal_.problem = "the terminal could not be set up";
    return false;
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  if (!Set("ESCDELAY")) set_escdelay(kEscapeDelayMs);
  input_.Start(get_escdelay());
  wtimeout(stdscr, 0);
  output_.Start();
  return true;
}

void TerminalConsole::ReadInput() {
  if (!Start()) return;
  if (input_.Read()) output_.RepaintAll();
  if (output_.TooSmall()) input_.DiscardKeys();
}

void TerminalConsole::Present() {
  if (!Start()) return;
  output_.Present(Video());
}

}  // namespace pelkova
