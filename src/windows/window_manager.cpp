/*
 * Stacks framed windows on the text screen by exchanging cells, with above and below linking them
 * from root_ up to current_. Exchanges must run from the top down to uncover a window and from the
 * bottom up to cover it again; another order would leave one window's content in another. WriteAt,
 * WriteTitleAt and TopLineWrite go to output_area_, which is the screen except between Select and
 * Deselect, when it is offscreen_. Display, HideTopWindow and Select call Deselect first, so that
 * they start from the complete stack.
 */
#include "windows/window_manager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "windows/cell_access.h"

namespace pelkova {

namespace {

constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD, kVertical = 0xBA;
constexpr uint8_t kSeparator = 0xB3, kSeparatorFoot = 0xCF;

bool IsMonochromeMode(uint8_t mode) { return mode == 0 || mode == 2 || mode == 7; }

uint8_t CharacterAt(std::string_view text, int i) {
  return i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
}

}  // namespace

// The top bit of the mode is masked off, so 0x87 counts as mode 7. attributes_ depends on
// monochrome_, which must stay declared before it. The root window gets no cells; its origin is
// the start of the row where the cursor stood.
WindowManager::WindowManager(Console& console)
    : console_(console),
      monochrome_(IsMonochromeMode(console.VideoMode() & 0x7F)),
      attributes_(monochrome_ ? kMonochromeAttributes : kColourAttributes),
      output_area_(&console.Video()),
      saved_output_area_(&console.Video()) {
  offscreen_.fill(kBlankCell);
  const CursorPosition start = console.StartCursor();
  root_.width = kScreenColumns;
  root_.height = kScreenRows;
  root_.shown = true;
  root_.attr = attributes_.bright;
  root_.origin = 160 * start.row;
  root_.cursor = start.column;
  root_.line_end = root_.width - 5;
  root_.last_line_start = (root_.height - 4) * kScreenColumns;
}

Window& WindowManager::CreateWindow(int x, int y, int width, int height, std::string_view title) {
  // At 5 by 4 the text area is exactly one cell, since frame and margins take 4 columns and 3
  // rows.
  if (x < 0 || y < 0 || width < 5 || height < 4 || x + width > kScreenColumns || y + height > kScreenRows) {
    throw std::logic_error("window does not fit on the screen");
  }
  Window& w = windows_.emplace_back();
  w.width = width;
  w.height = height;
  // 324 is two rows of 160 bytes plus two columns of 2, so x = 10, y = 5 gives 1144, which is cell
  // 572 or row 7, column 12.
  w.origin = 160 * y + 2 * x + 324;
  w.line_end = width - 5;
  w.last_line_start = (height - 4) * width;
  w.attr = attributes_.bright;
  // All windows are created before anything is composed offscreen, so a
  // new window's interior is the blank offscreen page.
  w.cells.assign(static_cast<size_t>(width) * height, kBlankCell);

  auto& cells = w.cells;
  const int bottom = (height - 1) * width;
  cells[0] = Cell(attributes_.frame, kTopLeft);
  cells[width - 1] = Cell(attributes_.frame, kTopRight);
  cells[bottom] = Cell(attributes_.frame, kBottomLeft);
  cells[bottom + width - 1] = Cell(attributes_.frame, kBottomRight);
  for (int i = 1; i <= width - 2; ++i) {
    cells[bottom + i] = Cell(attributes_.frame, kHorizontal);
    cells[i] = Cell(attributes_.title, ' ');
  }
  const int title_room = width - 3;
  for (int k = 1; k <= std::min<int>(title.size(), title_room); ++k) {
    cells[k + 1] = Cell(attributes_.title, static_cast<uint8_t>(title[k - 1]));
  }
  for (int r = 1; r <= height - 2; ++r) {
    cells[r * width] = Cell(attributes_.frame, kVertical);
    cells[r * width + width - 1] = Cell(attributes_.frame, kVertical);
  }
  return w;
}

void WindowManager::DrawSeparators(Window& w, const std::bitset<80>& columns) {
  for (int c = 0; c < w.width; ++c) {
    if (!columns.test(c)) continue;
    int i = w.width + c;
    for (; i < (w.height - 1) * w.width; i += w.width) w.cells[i] = Cell(attributes_.frame, kSeparator);
    w.cells[i] = Cell(attributes_.frame, kSeparatorFoot);
  }
}

void WindowManager::SwapWithArea(Window& w, VideoMemory& area) {
  for (int r = 0; r < w.height; ++r) {
    for (int c = 0; c < w.width; ++c) {
      std::swap(area[w.CornerCell() + kScreenColumns * r + c], w.cells[r * w.width + c]);
    }
  }
}

// Splits row and column by the old stride and joins them by the new one: with width 20, line start
// 160 and cursor 163 become 40 and 43. line_start must be converted first, as the cursor and line
// end build on it.
void WindowManager::ToBufferCoords(Window& w) {
  w.line_start = (w.line_start / kScreenColumns) * w.width;
  w.line_end = w.width + w.line_start - 5;
  w.last_line_start = (w.height - 4) * w.width;
  w.cursor = (w.cursor % kScreenColumns) + w.line_start;
}

void WindowManager::ToScreenCoords(Window& w) {
  w.line_start = (w.line_start / w.width) * kScreenColumns;
  w.line_end = w.width + w.line_start - 5;
  w.last_line_start = (w.height - 4) * kScreenColumns;
  w.cursor = (w.cursor % w.width) + w.line_start;
}

void WindowManager::Display(Window& w) {
  Deselect();
  const bool was_shown = w.shown;
  if (was_shown) {
    if (&w == current_) return;
    BringToFront(w);
  }
  current_->above = &w;
  w.shown = true;
  w.below = current_;
  // PlaceCursor counts 80 cells a row from current_, so the conversion and the new current_ must
  // both come before it.
  ToScreenCoords(w);
  current_ = &w;
  PlaceCursor();
  if (was_shown) {
    SwapWithArea(w, offscreen_);
    Screen() = offscreen_;
  } else {
    SwapWithArea(w, Screen());
  }
}

// Takes a covered window out of the stack, leaving the offscreen page as the
// screen would look without it; Display then puts it on top in one copy.
void WindowManager::BringToFront(Window& w) {
  offscreen_ = Screen();
  // Going down, each window takes its own content back and uncovers the next, until w itself is
  // off the page.
  for (Window* p = current_; p != nullptr; p = p->below) {
    SwapWithArea(*p, offscreen_);
    if (p == &w) break;
  }
  Window* upper = w.above;
  w.below->above = upper;
  upper->below = w.below;
  w.above = nullptr;
  w.below = nullptr;
  w.shown = false;
  ToBufferCoords(w);
  // The upper windows go back from the lowest up, now saving a background without w.
  for (Window* p = upper; p != nullptr; p = p->above) SwapWithArea(*p, offscreen_);
}

void WindowManager::HideTopWindow() {
  Deselect();
  if (current_ == &root_) return;
  Window& top = *current_;
  SwapWithArea(top, Screen());
  current_ = top.below;
  top.above = nullptr;
  top.below = nullptr;
  top.shown = false;
  ToBufferCoords(top);
  current_->above = nullptr;
  PlaceCursor();
}

void WindowManager::Select(Window& w) {
  Deselect();
  if (&w == current_) {
    saved_top_ = nullptr;
    return;
  }
  // A hidden window is not on the below chain that the loop follows, so current_ stays as it was.
  if (!w.shown) return;
  saved_top_ = current_;
  offscreen_ = Screen();
  while (current_ != &w) {
    SwapWithArea(*current_, offscreen_);
    current_ = current_->below;
  }
  saved_output_area_ = output_area_;
  output_area_ = &offscreen_;
}

// saved_top_ doubles as the sign that a selection is active. The windows lifted by Select are laid
// back from the lowest up, saving what was written beneath them.
void WindowManager::Deselect() {
  if (saved_top_ == nullptr) return;
  while (current_ != saved_top_) {
    current_ = current_->above;
    SwapWithArea(*current_, offscreen_);
  }
  Screen() = offscreen_;
  output_area_ = saved_output_area_;
  saved_top_ = nullptr;
}

// The text is cut or padded to width. Bounds are those of the whole area, not of the window, so a
// negative col reaches the margin.
void WindowManager::WriteAt(int col, int row, int width, std::string_view text) {
  const int start = current_->OriginCell() + col + kScreenColumns * row;
  for (int i = 0; i < width; ++i) {
    StoreCell(*output_area_, start + i, Cell(current_->attr, CharacterAt(text, i)));
  }
}

void WindowManager::WriteTitleAt(int col, int width, std::string_view text) {
  const int start = current_->OriginCell() - 2 * kScreenColumns + col;
  for (int i = 0; i < width; ++i) {
    StoreCell(*output_area_, start + i, Cell(attributes_.title, CharacterAt(text, i)));
  }
}

void WindowManager::GotoWindowXY(int col, int row) {
  Window& w = *current_;
  row = std::min(row, w.height - 4);
  w.line_start = kScreenColumns * row;
  w.line_end = w.width + w.line_start - 5;
  // width - 4 is one past the last text column, where the cursor also stands after a full line.
  col = std::min(col, w.width - 4);
  w.cursor = w.line_start + col;
  PlaceCursor();
}

void WindowManager::PlaceCursor() {
  const int p = std::clamp(current_->OriginCell() + current_->cursor, 0, kScreenColumns * kScreenRows - 1);
  console_.SetCursorPosition(p % kScreenColumns, p / kScreenColumns);
}

void WindowManager::TopLineWrite(int col, int width, std::string_view text) {
  for (int i = 0; i < width; ++i) StoreCell(*output_area_, col + i, Cell(attributes_.top_line, CharacterAt(text, i)));
}

void WindowManager::ClearScreen(uint8_t attribute) {
  Screen().fill(Cell(static_cast<uint16_t>(attribute << 8), ' '));
  console_.SetCursorPosition(0, 0);
}

void WindowManager::ShowCursor() {
  if (monochrome_) {
    console_.SetCursorShape(0x0B, 0x0C);
  } else {
    console_.SetCursorShape(0x07, 0x08);
  }
  cursor_visible_ = true;
}

void WindowManager::HideCursor() {
  console_.SetCursorShape(0x2E, 0x0F);
  cursor_visible_ = false;
}

// The depth starts at 0, so the first push fills slot 1. At depth 9 nothing is saved, yet the
// shape still changes, and the next pop restores the ninth entry.
void WindowManager::PushCursor(bool visible) {
  if (cursor_depth_ < 9) {
    ++cursor_depth_;
    cursor_saved_[cursor_depth_] = cursor_visible_;
  }
  visible ? ShowCursor() : HideCursor();
}

// Depth 0 can still be popped: slot 0 starts as false, which hides the cursor. At -1 a pop does
// nothing.
void WindowManager::PopCursor() {
  if (cursor_depth_ < 0) return;
  cursor_saved_[cursor_depth_] ? ShowCursor() : HideCursor();
  --cursor_depth_;
}

}  // namespace pelkova
