#pragma once
// A framed text window. Its cells hold its own content while it is hidden and
// the screen cells it covers while it is shown, so showing and hiding are one
// exchange of cells.

#include <cstdint>
#include <string>
#include <vector>

namespace pelkova {

struct Window {
  int width = 0;   // columns including the frame
  int height = 0;  // rows including the frame
  // Screen byte offset of the interior origin, the cell two columns right of
  // and two rows below the outer top-left corner.
  int origin = 0;
  // Cell offsets from the origin; the row stride is 80 while the window is
  // shown and its width while it is hidden.
  int line_end = 0;
  int last_line_start = 0;
  int line_start = 0;
  int cursor = 0;
  bool shown = false;
  bool auto_wrap = false;
  int esc_state = 0;
  uint16_t attr = 0;
  Window* above = nullptr;
  Window* below = nullptr;
  std::string pending;  // text queued while the window is covered
  std::vector<uint16_t> cells;

  // The text area: inside the frame, less the margin column on each side and the bottom row.
  int TextColumns() const { return width - 4; }
  int TextRows() const { return height - 3; }

  int OriginCell() const { return origin / 2; }
  // The outer top-left corner as a cell index of an 80-column area.
  int CornerCell() const { return origin / 2 - 162; }
};

}  // namespace pelkova
