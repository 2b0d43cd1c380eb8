#pragma once
// Drawing and presenting: the video memory shown on the terminal through
// curses. What the terminal shows is remembered, so a presentation hands
// curses only the cells and the cursor that changed.

#include <array>
#include <cstdint>

#include "platform/terminal/cell_style.h"
#include "platform/terminal/console.h"

namespace pelkova {

class CursesLibrary;

class TerminalOutput {
 public:
  TerminalOutput(const CursesLibrary& curses, bool colour, bool sixteen_colours, bool utf8)
      : curses_(curses), colour_(colour), sixteen_colours_(sixteen_colours), utf8_(utf8) {}

  // Once curses has the terminal: the colour pairs, and a full repaint.
  void Start();
  // Forgets what the terminal shows, so the next presentation paints it all.
  void RepaintAll();
  // The terminal is smaller than the screen: it shows a notice instead.
  bool TooSmall() const { return too_small_; }

  void SetCursorPosition(int column, int row) { cursor_ = {column, row}; }
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }
  void Present(const VideoMemory& video);

 private:
  void StartColours();
  void PresentTooSmall();
  void DrawCell(int index, uint16_t cell);
  CellStyle StyleOf(uint8_t attribute) const;
  short PairOf(const CellStyle& style) const;

  const CursesLibrary& curses_;
  bool colour_;
  bool sixteen_colours_;
  bool utf8_;
  bool colour_pairs_ = false;

  bool too_small_ = false;
  bool notice_shown_ = false;
  bool clear_pending_ = false;
  bool frame_valid_ = false;  // frame_ holds what the terminal shows
  std::array<uint16_t, kScreenColumns * kScreenRows> frame_{};

  CursorPosition cursor_{};
  bool cursor_visible_ = true;
  bool cursor_valid_ = false;  // the two below are what the terminal shows
  CursorPosition cursor_shown_{};
  bool cursor_visible_shown_ = true;
};

}  // namespace pelkova
