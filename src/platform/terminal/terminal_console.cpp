#include "platform/terminal/terminal_console.h"

#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/terminal/cp437.h"

#define NCURSES_NOMACROS
#include <curses.h>
// Last: it defines every terminfo capability name as a macro.
#include <term.h>

namespace pelkova {
namespace {

constexpr int kCells = kScreenColumns * kScreenRows;
constexpr uint8_t kCursorHiddenBit = 0x20;
constexpr int kEscapeDelayMs = 25;

// VGA colours 0-7 in bits 0-2: only bits 0 and 2 trade places.
uint8_t SwapRedAndBlue(uint8_t colour) {
  return static_cast<uint8_t>((colour & 0x0A) | ((colour & 0x01) << 2) | ((colour & 0x04) >> 2));
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Blocks SIGWINCH for the lifetime of the guard. Curses learns of a resize
// in its signal handler; with the signal held back until ppoll() lets it in,
// a resize between reading input and going to sleep still wakes the wait.
class ResizeSignalHeld {
 public:
  ResizeSignalHeld() {
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &resize, &outside_);
  }
  ~ResizeSignalHeld() { pthread_sigmask(SIG_SETMASK, &outside_, nullptr); }
  ResizeSignalHeld(const ResizeSignalHeld&) = delete;
  ResizeSignalHeld& operator=(const ResizeSignalHeld&) = delete;
  const sigset_t& Outside() const { return outside_; }

 private:
  sigset_t outside_;
};

}  // namespace

uint8_t VgaToAnsiColour(uint8_t vga_colour) { return SwapRedAndBlue(vga_colour & 0x0F); }

CellStyle ColourCellStyle(uint8_t attribute, bool sixteen_colours) {
  CellStyle style;
  const uint8_t foreground = VgaToAnsiColour(attribute & 0x0F);
  style.background = VgaToAnsiColour((attribute >> 4) & 0x07);
  style.blink = (attribute & 0x80) != 0;
  if (sixteen_colours) {
    style.foreground = foreground;
  } else {
    style.foreground = foreground & 0x07;
    style.bold = (foreground & 0x08) != 0;
  }
  return style;
}

CellStyle MonochromeCellStyle(uint8_t attribute) {
  CellStyle style;
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  if (foreground == 0 && background == 0) {
    style.invisible = true;
    return style;
  }
  style.reverse = background == 7;
  style.underline = foreground == 1;
  style.bold = (attribute & 0x08) != 0;
  style.blink = (attribute & 0x80) != 0;
  return style;
}

TerminalConsole::TerminalConsole() {
  // The character type only: numbers must keep their C formatting everywhere.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    problem_ = "standard input and output must be a terminal";
    return;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    problem_ = "TERM is not set";
    return;
  }
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    problem_ = std::string("unknown terminal type \"") + term + "\"";
    return;
  }
  const int colours = tigetnum("colors");
  const int pairs = tigetnum("pairs");
  del_curterm(cur_term);

  // Sixteen foregrounds on eight backgrounds, or eight on eight with bold.
  colour_ = !Set("NO_COLOR") && colours >= 8 && pairs >= 64;
  sixteen_colours_ = colours >= 16 && pairs >= 128;
}

TerminalConsole::~TerminalConsole() {
  if (screen_ == nullptr) return;
  curs_set(1);
  endwin();
  delscreen(screen_);
}

void TerminalConsole::SetCursorPosition(int column, int row) { cursor_ = {column, row}; }

void TerminalConsole::SetCursorShape(uint8_t start_line, uint8_t /*end_line*/) {
  cursor_visible_ = (start_line & kCursorHiddenBit) == 0;
}

bool TerminalConsole::KeyWaiting() {
  ReadInput();
  return decoder_.HasKey();
}

BiosKey TerminalConsole::ReadKey() {
  for (;;) {
    Wait(WaitRequest{});
    if (decoder_.HasKey()) return decoder_.TakeKey();
  }
}

void TerminalConsole::Wait(const WaitRequest& request) {
  TakeSignals();
  if (!Start()) throw HostShutdown(SIGHUP);

  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (request.timeout_ms >= 0) deadline = Clock::now() + std::chrono::milliseconds(request.timeout_ms);

  std::vector<pollfd> fds;
  fds.push_back({STDIN_FILENO, POLLIN, 0});
  fds.push_back({signals_.ReadFd(), POLLIN, 0});
  for (const WatchedDescriptor& watched : request.watch) fds.push_back({watched.fd, watched.events, 0});

  const ResizeSignalHeld held;
  for (;;) {
    ReadInput();
    Present();
    if (decoder_.HasKey()) return;

    timespec timeout{};
    if (deadline) {
      const auto left = std::max(Clock::duration::zero(), *deadline - Clock::now());
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
      timeout.tv_sec = seconds.count();
      timeout.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count();
    }
    for (pollfd& fd : fds) fd.revents = 0;
    const int ready = ppoll(fds.data(), fds.size(), deadline ? &timeout : nullptr, &held.Outside());
    const int poll_error = errno;
    TakeSignals();
    if (ready < 0) {
      if (poll_error == EINTR) continue;
      return;
    }
    if (ready == 0) return;
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents != 0) return;
    }
    // The terminal is gone: nobody is left to answer a question.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw HostShutdown(SIGHUP);
  }
}

bool TerminalConsole::Start() {
  if (screen_ != nullptr) return true;
  if (!problem_.empty()) return false;
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    problem_ = "the terminal could not be set up";
    return false;
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  if (!Set("ESCDELAY")) set_escdelay(kEscapeDelayMs);
  escape_delay_ms_ = get_escdelay();
  wtimeout(stdscr, 0);
  if (colour_) StartColours();
  RepaintAll();
  return true;
}

void TerminalConsole::StartColours() {
  if (start_color() != OK) return;
  sixteen_colours_ = sixteen_colours_ && COLORS >= 16 && COLOR_PAIRS >= 128;
  if (COLOR_PAIRS < 64) return;
  // Pair numbers are the style's slot with the low three bits inverted, so
  // that grey on black, the blank cell, is pair 0 and every pair fits.
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  const int foregrounds = sixteen_colours_ ? 16 : 8;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      const int pair = (background * foregrounds + foreground) ^ 7;
      if (pair == 0) continue;
      init_pair(static_cast<short>(pair), static_cast<short>(foreground), static_cast<short>(background));
    }
  }
  colour_pairs_ = true;
}

short TerminalConsole::PairOf(const CellStyle& style) const {
  const int foregrounds = sixteen_colours_ ? 16 : 8;
  return static_cast<short>((style.background * foregrounds + style.foreground) ^ 7);
}

CellStyle TerminalConsole::StyleOf(uint8_t attribute) const {
  return colour_pairs_ ? ColourCellStyle(attribute, sixteen_colours_) : MonochromeCellStyle(attribute);
}

void TerminalConsole::ReadInput() {
  if (!Start()) return;
  for (;;) {
    wint_t unit = 0;
    int result = wget_wch(stdscr, &unit);
    if (result == ERR && decoder_.InSequence()) {
      // The rest of a sequence may still be on its way.
      wtimeout(stdscr, escape_delay_ms_);
      result = wget_wch(stdscr, &unit);
      wtimeout(stdscr, 0);
      if (result == ERR) decoder_.Finish();
    }
    if (result == ERR) break;
    if (result == KEY_CODE_YES) {
      if (unit == KEY_RESIZE) {
        RepaintAll();
      } else {
        decoder_.CursesKey(static_cast<int>(unit));
      }
    } else {
      decoder_.Character(static_cast<char32_t>(unit));
    }
  }
  if (too_small_) decoder_.DiscardKeys();
}

void TerminalConsole::TakeSignals() {
  std::optional<int> shutdown;
  bool resumed = false;
  while (auto signal_number = signals_.Take()) {
    if (*signal_number == SIGCONT) {
      resumed = true;
    } else if (!shutdown) {
      shutdown = *signal_number;
    }
  }
  if (shutdown) throw HostShutdown(*shutdown);
  if (resumed && screen_ != nullptr) {
    // Whoever had the terminal meanwhile may have changed its modes.
    reset_prog_mode();
    RepaintAll();
  }
}

void TerminalConsole::RepaintAll() {
  too_small_ = getmaxy(stdscr) < kScreenRows || getmaxx(stdscr) < kScreenColumns;
  clear_pending_ = true;
  frame_valid_ = false;
  cursor_valid_ = false;
  notice_shown_ = false;
}

void TerminalConsole::Present() {
  if (!Start()) return;
  if (clear_pending_) {
    werase(stdscr);
    clearok(curscr, TRUE);
    clear_pending_ = false;
  }
  if (too_small_) {
    PresentTooSmall();
    return;
  }
  bool changed = false;
  for (int i = 0; i < kCells; ++i) {
    const uint16_t cell = Video()[i];
    if (frame_valid_ && frame_[i] == cell) continue;
    DrawCell(i, cell);
    frame_[i] = cell;
    changed = true;
  }
  frame_valid_ = true;

  const CursorPosition wanted{std::clamp(cursor_.column, 0, kScreenColumns - 1),
                              std::clamp(cursor_.row, 0, kScreenRows - 1)};
  if (!cursor_valid_ || wanted.column != cursor_shown_.column || wanted.row != cursor_shown_.row ||
      cursor_visible_ != cursor_visible_shown_) {
    curs_set(cursor_visible_ ? 1 : 0);
    cursor_shown_ = wanted;
    cursor_visible_shown_ = cursor_visible_;
    cursor_valid_ = true;
    changed = true;
  }
  if (!changed) return;
  wmove(stdscr, cursor_shown_.row, cursor_shown_.column);
  wrefresh(stdscr);
}

void TerminalConsole::PresentTooSmall() {
  if (notice_shown_) return;
  const int width = getmaxx(stdscr);
  const std::string notice = "needs 80x25, now " + std::to_string(width) + "x" + std::to_string(getmaxy(stdscr));
  mvwaddnstr(stdscr, 0, 0, notice.c_str(), std::max(width, 0));
  curs_set(0);
  wrefresh(stdscr);
  notice_shown_ = true;
}

void TerminalConsole::DrawCell(int index, uint16_t cell) {
  const int row = index / kScreenColumns;
  const int column = index % kScreenColumns;
  const CellStyle style = StyleOf(static_cast<uint8_t>(cell >> 8));
  const uint8_t character = style.invisible ? ' ' : static_cast<uint8_t>(cell);

  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.underline) attributes |= A_UNDERLINE;
  const short pair = colour_pairs_ ? PairOf(style) : 0;

  if (utf8_) {
    const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(character)), L'\0'};
    cchar_t shown;
    setcchar(&shown, glyph, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &shown);
  } else {
    const NarrowGlyph glyph = Cp437ToNarrow(character);
    const chtype shown = glyph.line_drawing ? NCURSES_ACS(glyph.character) : static_cast<chtype>(glyph.character);
    mvwaddch(stdscr, row, column, shown | attributes | COLOR_PAIR(pair));
  }
}

}  // namespace pelkova
