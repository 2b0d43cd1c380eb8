// Text output into windows: printable characters go to the window's cursor,
// control characters move it, escape sequences address it, edit lines and
// characters, clear and colour. Text for the top window goes straight to the
// output area, for a hidden window into its cells, and for a covered window
// into a queue that one recomposition writes later.

#include <algorithm>
#include <array>

#include "windows/cell_access.h"
#include "windows/text_codes.h"
#include "windows/window_manager.h"

namespace pelkova {

namespace {

// Kept per window in esc_state, so a sequence may be split across writes; each value says what the
// next character means.
enum EscState { kNormal = 0, kAfterEscape, kAddressColumn, kAddressRow, kColourIndex, kForeground, kBackground };

constexpr std::array<uint16_t, 16> kColourTable{0x0200, 0x0A00, 0x8200, 0x8A00, 0x2000, 0x2800, 0xA000, 0xA800,
                                                0x0100, 0x0900, 0x8100, 0x8900, 0x1000, 0x1800, 0x9000, 0x9800};

constexpr size_t kPendingLimit = 255;

}  // namespace

// Picks the area and stride that the window's offsets are counted in: 80 while it is shown, its
// own width while hidden. current_ is tested first because it is shown as well, and the nullptr
// test must precede w->shown.
void WindowManager::WriteWindow(Window* w, std::string_view text) {
  if (w == current_) {
    Interpret(*w, {*output_area_, w->OriginCell(), kScreenColumns}, text);
    PlaceCursor();
  } else if (w == nullptr) {
    FlushPending();
  } else if (w->shown) {
    // With 250 characters queued and 10 new ones, 5 fill the queue, a flush writes it out and the
    // other 5 are queued. text_queued_ must be set before the call, or FlushPending could return
    // at once.
    while (w->pending.size() + text.size() > kPendingLimit) {
      const size_t room = kPendingLimit - w->pending.size();
      w->pending.append(text.substr(0, room));
      text_queued_ = true;
      FlushPending();
      text.remove_prefix(room);
    }
    w->pending.append(text);
    text_queued_ = text_queued_ || !w->pending.empty();
  } else {
    Interpret(*w, {w->cells, 2 * w->width + 2, w->width}, text);
  }
}

// Lifts the windows off from the top, so that each lies uncovered on offscreen_ when its queued
// text is written, then lays them back from the bottom and copies the page once. root_ has no
// cells to exchange, so both walks leave it out.
void WindowManager::FlushPending() {
  if (!text_queued_) return;
  offscreen_ = Screen();
  for (Window* p = current_; p != nullptr && p != &root_; p = p->below) {
    if (!p->pending.empty()) {
      const std::string text = std::move(p->pending);
      // A moved-from string has an unspecified value, so it is cleared explicitly.
      p->pending.clear();
      Interpret(*p, {offscreen_, p->OriginCell(), kScreenColumns}, text);
    }
    SwapWithArea(*p, offscreen_);
  }
  for (Window* p = root_.above; p != nullptr; p = p->above) {
    SwapWithArea(*p, offscreen_);
    if (p == current_) break;
  }
  Screen() = offscreen_;
  text_queued_ = false;
}

void WindowManager::Interpret(Window& w, const TextTarget& target, std::string_view text) {
  for (char c : text) InterpretCharacter(w, target, static_cast<uint8_t>(c));
}

void WindowManager::InterpretCharacter(Window& w, const TextTarget& t, uint8_t c) {
  switch (w.esc_state) {
    case kNormal:
      if (c >= text_code::kFirstPrintable) {
        PutCharacter(w, t, c);
      } else {
        ControlCharacter(w, t, c);
      }
      return;
    case kAfterEscape:
      // Reset before the command runs, since the command may set the next state itself.
      w.esc_state = kNormal;
      EscapeCommand(w, t, c);
      return;
    case kAddressColumn:
      // The subtraction is done in int, so a code below 32 goes negative and clamps to 0. After
      // ESC '=', 0x2C gives column 12, which takes effect once the row arrives.
      pending_column_ = std::clamp(c - text_code::kAddressOffset, 0, w.width - 5);
      w.esc_state = kAddressRow;
      return;
    case kAddressRow:
      w.esc_state = kNormal;
      AddressRow(w, t, c);
      return;
    default: SetColour(w, c); return;
  }
}

// A full line leaves the cursor at line_end + 1 and the wrap waits for the next character. At
// width 20 the 16th character fills column 15; the 17th starts a new line with auto_wrap and is
// dropped without it.
void WindowManager::PutCharacter(Window& w, const TextTarget& t, uint8_t c) {
  if (w.cursor > w.line_end && w.auto_wrap) {
    w.cursor = w.line_start;
    LineFeed(w, t);
  }
  if (w.cursor <= w.line_end) {
    StoreCell(t.cells, t.base + w.cursor, Cell(w.attr, c));
    ++w.cursor;
  }
}

void WindowManager::ControlCharacter(Window& w, const TextTarget& t, uint8_t c) {
  switch (c) {
    case text_code::kEscape: w.esc_state = kAfterEscape; break;
    case text_code::kCarriageReturn: w.cursor = w.line_start; break;
    case text_code::kLineFeed: LineFeed(w, t); break;
    case text_code::kBackspace:
      if (w.cursor > w.line_start) --w.cursor;
      break;
    case text_code::kCursorRight:
      if (w.cursor < w.line_end) ++w.cursor;
      break;
    case text_code::kCursorUp:
      if (w.cursor >= t.stride) MoveLine(w, -t.stride);
      break;
    case text_code::kCursorDown:
      // Above the last row LineFeed just moves, so this code does not scroll.
      if (w.cursor < w.last_line_start) LineFeed(w, t);
      break;
    case text_code::kHome: Home(w); break;
    default: break;
  }
}

void WindowManager::EscapeCommand(Window& w, const TextTarget& t, uint8_t c) {
  switch (c) {
    case text_code::kClear:
      ClearText(w, t);
      Home(w);
      break;
    case text_code::kAddress: w.esc_state = kAddressColumn; break;
    case text_code::kInsertLine: InsertLine(w, t, w.line_start / t.stride); break;
    case text_code::kDeleteLine: DeleteLine(w, t, w.line_start / t.stride); break;
    case text_code::kInsertCharacter: InsertCharacter(w, t); break;
    case text_code::kDeleteCharacter: DeleteCharacter(w, t); break;
    case text_code::kReverseLineFeed: ReverseLineFeed(w, t); break;
    case text_code::kColour: w.esc_state = kColourIndex; break;
    case text_code::kForeground: w.esc_state = kForeground; break;
    case text_code::kBackground: w.esc_state = kBackground; break;
    default: break;
  }
}

void WindowManager::AddressRow(Window& w, const TextTarget& t, uint8_t c) {
  const int row = std::clamp(c - text_code::kAddressOffset, 0, w.height - 4);
  w.line_start = t.stride * row;
  w.line_end = w.line_start + w.width - 5;
  w.cursor = w.line_start + pending_column_;
}

// An out-of-range value changes nothing.
void WindowManager::SetColour(Window& w, uint8_t c) {
  const int state = w.esc_state;
  const int v = c - text_code::kValueBase;
  w.esc_state = kNormal;
  if (state == kColourIndex && v >= 0 && v <= 15) {
    w.attr = kColourTable[v];
  } else if (state == kForeground && v >= 0 && v <= 7) {
    // 0xF800 keeps the background and bit 11: 0x0A00 with '1' becomes 0x0900.
    w.attr = static_cast<uint16_t>((v << 8) | (w.attr & 0xF800));
  } else if (state == kBackground && v >= 0 && v <= 7) {
    // 0x8F00 keeps the foreground and the top bit: 0x0A00 with '1' becomes 0x1A00.
    w.attr = static_cast<uint16_t>((v << 12) | (w.attr & 0x8F00));
  }
}

void WindowManager::MoveLine(Window& w, int cells) {
  w.line_start += cells;
  w.line_end += cells;
  w.cursor += cells;
}

void WindowManager::Home(Window& w) {
  w.cursor = 0;
  w.line_start = 0;
  w.line_end = w.width - 5;
}

// The column is kept; on the last row the text moves up instead of the cursor moving down.
void WindowManager::LineFeed(Window& w, const TextTarget& t) {
  if (w.cursor >= w.last_line_start) {
    DeleteLine(w, t, 0);
  } else {
    MoveLine(w, t.stride);
  }
}

void WindowManager::ReverseLineFeed(Window& w, const TextTarget& t) {
  if (w.cursor < t.stride) {
    InsertLine(w, t, 0);
  } else {
    MoveLine(w, -t.stride);
  }
}

// Row -1 is the blank top margin, crossed only by separators, so copies of
// it keep the separators through clearing and scrolling.
void WindowManager::CopyRow(Window& w, const TextTarget& t, int from_row, int to_row) {
  for (int i = 0; i < w.width - 4; ++i) {
    // A source outside the area reads as blank, for example row -1 of a root window that starts on
    // screen row 0.
    const uint16_t cell = LoadCell(t.cells, t.base + from_row * t.stride + i, kBlankCell);
    StoreCell(t.cells, t.base + to_row * t.stride + i, cell);
  }
}

// Copies start at row and go down, so each source is read before it is overwritten. At height 8,
// deleting row 1 copies 2 to 1, 3 to 2 and 4 to 3, then refills row 4 from the margin.
void WindowManager::DeleteLine(Window& w, const TextTarget& t, int row) {
  const int last = w.height - 4;
  for (int r = row; r < last; ++r) CopyRow(w, t, r + 1, r);
  CopyRow(w, t, -1, last);
}

// Runs from the bottom up for the same reason; the last row's text is lost.
void WindowManager::InsertLine(Window& w, const TextTarget& t, int row) {
  for (int r = w.height - 5; r >= row; --r) CopyRow(w, t, r, r + 1);
  CopyRow(w, t, -1, row);
}

void WindowManager::ClearText(Window& w, const TextTarget& t) {
  for (int r = 0; r <= w.height - 4; ++r) CopyRow(w, t, -1, r);
}

void WindowManager::InsertCharacter(Window& w, const TextTarget& t) {
  // Right to left, so no cell is overwritten before it is copied; the character at line_end drops
  // out.
  for (int i = w.line_end; i > w.cursor; --i) {
    StoreCell(t.cells, t.base + i, LoadCell(t.cells, t.base + i - 1, kBlankCell));
  }
  StoreCell(t.cells, t.base + w.cursor, Cell(w.attr, ' '));
}

// Closes the gap from left to right; the freed cell at line_end takes the window's current
// attribute, not its neighbour's.
void WindowManager::DeleteCharacter(Window& w, const TextTarget& t) {
  for (int i = w.cursor; i < w.line_end; ++i) {
    StoreCell(t.cells, t.base + i, LoadCell(t.cells, t.base + i + 1, kBlankCell));
  }
  StoreCell(t.cells, t.base + w.line_end, Cell(w.attr, ' '));
}

}  // namespace pelkova
