/*
 * Shows the 80x25 video memory on the terminal through curses, sending only what differs from the
 * last presentation. Start sets up the colour pairs and ends in RepaintAll, which measures the
 * terminal and marks everything remembered as stale. Present then compares each cell with frame_,
 * hands the changed ones to DrawCell and places the cursor last. A terminal that is too small gets
 * a notice instead, until a later RepaintAll finds enough room.
 */
#include "platform/terminal/terminal_output.h"

#include <algorithm>
#include <string>

#include "platform/terminal/cp437.h"
#include "platform/terminal/curses_library.h"

namespace pelkova {
namespace {

constexpr int kCells = kScreenColumns * kScreenRows;

}  // namespace

void TerminalOutput::Start() {
  if (colour_) StartColours();
  RepaintAll();
}

void TerminalOutput::StartColours() {
  if (curses_.start_color() != OK) return;
  // Sixteen foregrounds on eight backgrounds need 16 * 8 = 128 pairs. With fewer colours or pairs
  // the flag drops before the loops below and PairOf read it, so both count eight foregrounds.
  sixteen_colours_ = sixteen_colours_ && curses_.COLORS() >= 16 && curses_.COLOR_PAIRS() >= 128;
  // colour_pairs_ stays false on this path, so StyleOf gives monochrome styles and DrawCell uses
  // pair 0.
  if (curses_.COLOR_PAIRS() < 64) return;
  // Pair numbers are the style's slot with the low three bits inverted, so
  // that grey on black, the blank cell, is pair 0 and every pair fits.
  curses_.assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  const int foregrounds = sixteen_colours_ ? 16 : 8;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      const int pair = (background * foregrounds + foreground) ^ 7;
      if (pair == 0) continue;
      curses_.init_pair(static_cast<short>(pair), static_cast<short>(foreground), static_cast<short>(background));
    }
  }
  colour_pairs_ = true;
}

// Must number pairs exactly as StartColours does. With sixteen colours, foreground 2 on background
// 1 gives 18, and 18 ^ 7 is pair 21.
short TerminalOutput::PairOf(const CellStyle& style) const {
  const int foregrounds = sixteen_colours_ ? 16 : 8;
  return static_cast<short>((style.background * foregrounds + style.foreground) ^ 7);
}

CellStyle TerminalOutput::StyleOf(uint8_t attribute) const {
  return colour_pairs_ ? ColourCellStyle(attribute, sixteen_colours_) : MonochromeCellStyle(attribute);
}

void TerminalOutput::RepaintAll() {
  too_small_ = curses_.getmaxy(curses_.stdscr()) < kScreenRows || curses_.getmaxx(curses_.stdscr()) < kScreenColumns;
  clear_pending_ = true;
  frame_valid_ = false;
  cursor_valid_ = false;
  notice_shown_ = false;
}

void TerminalOutput::Present(const VideoMemory& video) {
  if (clear_pending_) {
    curses_.werase(curses_.stdscr());
    // Erasing the window does not help where something else has written to the terminal; clearok
    // on curscr makes the next refresh clear it and redraw everything.
    curses_.clearok(curses_.curscr(), TRUE);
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
    curses_.curs_set(cursor_visible_ ? 1 : 0);
    cursor_shown_ = wanted;
    cursor_visible_shown_ = cursor_visible_;
    cursor_valid_ = true;
    changed = true;
  }
  if (!changed) return;
  // Drawing cells moves the window's cursor, and wrefresh leaves the terminal's cursor where the
  // window's is, so this move must follow the last cell.
  curses_.wmove(curses_.stdscr(), cursor_shown_.row, cursor_shown_.column);
  curses_.wrefresh(curses_.stdscr());
}

void TerminalOutput::PresentTooSmall() {
  if (notice_shown_) return;
  WINDOW* const screen = curses_.stdscr();
  const int width = curses_.getmaxx(screen);
  const std::string notice =
      "needs 80x25, now " + std::to_string(width) + "x" + std::to_string(curses_.getmaxy(screen));
  curses_.mvwaddnstr(screen, 0, 0, notice.c_str(), std::max(width, 0));
  curses_.curs_set(0);
  curses_.wrefresh(screen);
  notice_shown_ = true;
}

// The high byte of a cell is its attribute, the low byte its CP437 character: 0x0741 is an A in
// attribute 0x07. Index 165 lands on row 2, column 5.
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
    curses_.setcchar(&shown, glyph, attributes, pair, nullptr);
    curses_.mvwadd_wch(curses_.stdscr(), row, column, &shown);
  } else {
    const NarrowGlyph glyph = Cp437ToNarrow(character);
    const chtype shown = glyph.line_drawing ? curses_.Acs(glyph.character) : static_cast<chtype>(glyph.character);
    curses_.mvwaddch(curses_.stdscr(), row, column, shown | attributes | curses_.COLOR_PAIR(pair));
  }
}

}  // namespace pelkova
