#include "platform/terminal/terminal_output.h"

#include <algorithm>
#include <string>

#include "platform/terminal/cp437.h"
#include "platform/terminal/curses_api.h"

namespace pelkova {
namespace {

constexpr int kCells = kScreenColumns * kScreenRows;

}  // namespace

void TerminalOutput::Start() {
  if (colour_) StartColours();
  RepaintAll();
}

void TerminalOutput::StartColours() {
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

short TerminalOutput::PairOf(const CellStyle& style) const {
  const int foregrounds = sixteen_colours_ ? 16 : 8;
  return static_cast<short>((style.background * foregrounds + style.foreground) ^ 7);
}

CellStyle TerminalOutput::StyleOf(uint8_t attribute) const {
  return colour_pairs_ ? ColourCellStyle(attribute, sixteen_colours_) : MonochromeCellStyle(attribute);
}

void TerminalOutput::RepaintAll() {
  too_small_ = getmaxy(stdscr) < kScreenRows || getmaxx(stdscr) < kScreenColumns;
  clear_pending_ = true;
  frame_valid_ = false;
  cursor_valid_ = false;
  notice_shown_ = false;
}

void TerminalOutput::Present(const VideoMemory& video) {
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
    const uint16_t cell = video[i];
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

void TerminalOutput::PresentTooSmall() {
  if (notice_shown_) return;
  const int width = getmaxx(stdscr);
  const std::string notice = "needs 80x25, now " + std::to_string(width) + "x" + std::to_string(getmaxy(stdscr));
  mvwaddnstr(stdscr, 0, 0, notice.c_str(), std::max(width, 0));
  curs_set(0);
  wrefresh(stdscr);
  notice_shown_ = true;
}

void TerminalOutput::DrawCell(int index, uint16_t cell) {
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
