#pragma once
// Overlapping framed windows on the 80 x 25 text screen, written straight
// into video memory; text output with control codes into any window; the
// cursor visibility stack; the fields of the top line.

#include <bitset>
#include <cstdint>
#include <deque>
#include <span>
#include <string_view>

#include "platform/terminal/console.h"
#include "windows/attributes.h"
#include "windows/window.h"

namespace pelkova {

class WindowManager {
 public:
  // Module start: detects the adapter, sets the attributes, puts the root
  // window at the bottom of the stack where the cursor was found.
  explicit WindowManager(Console& console);
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Monochrome() const { return monochrome_; }
  const AttributeSet& Attributes() const { return attributes_; }
  Window& CurrentWindow() { return *current_; }
  Window& RootWindow() { return root_; }
  bool CursorVisible() const { return cursor_visible_; }

  // A new hidden window with the outer top-left corner at column x, row y.
  // Windows live as long as the manager; a title longer than the title bar
  // is cut at its right corner.
  Window& CreateWindow(int x, int y, int width, int height, std::string_view title);
  // Vertical lines at the given columns of a hidden window, joining its bottom border.
  void DrawSeparators(Window& window, const std::bitset<80>& columns);

  void Display(Window& window);
  void HideTopWindow();
  void Select(Window& window);
  void Deselect();

  void WriteAt(int col, int row, int width, std::string_view text);
  void WriteTitleAt(int col, int width, std::string_view text);
  void GotoWindowXY(int col, int row);
  void PlaceCursor();
  void TopLineWrite(int col, int width, std::string_view text);
  // Fills the whole screen with blanks in the attribute, cursor at the top left.
  void ClearScreen(uint8_t attribute);

  void ShowCursor();
  void HideCursor();
  void PushCursor(bool visible);
  void PopCursor();

  // Text with control codes into a window (nullptr: only FlushPending).
  void WriteWindow(Window* window, std::string_view text);
  void FlushPending();

 private:
  // Where interpreted text lands: an area of cells, the index of the window
  // origin in it and the row stride.
  struct TextTarget {
    std::span<uint16_t> cells;
    int base;
    int stride;
  };

  VideoMemory& Screen() { return console_.Video(); }
  void SwapWithArea(Window& window, VideoMemory& area);
  void BringToFront(Window& window);
  static void ToBufferCoords(Window& window);
  static void ToScreenCoords(Window& window);

  void Interpret(Window& window, const TextTarget& target, std::string_view text);
  void InterpretCharacter(Window& window, const TextTarget& target, uint8_t c);
  void PutCharacter(Window& window, const TextTarget& target, uint8_t c);
  void ControlCharacter(Window& window, const TextTarget& target, uint8_t c);
  void EscapeCommand(Window& window, const TextTarget& target, uint8_t c);
  void AddressRow(Window& window, const TextTarget& target, uint8_t c);
  static void SetColour(Window& window, uint8_t c);
  // Line start, line end and cursor together, by a number of cells.
  static void MoveLine(Window& window, int cells);
  void LineFeed(Window& window, const TextTarget& target);
  void ReverseLineFeed(Window& window, const TextTarget& target);
  static void CopyRow(Window& window, const TextTarget& target, int from_row, int to_row);
  void DeleteLine(Window& window, const TextTarget& target, int row);
  void InsertLine(Window& window, const TextTarget& target, int row);
  void ClearText(Window& window, const TextTarget& target);
  void InsertCharacter(Window& window, const TextTarget& target);
  void DeleteCharacter(Window& window, const TextTarget& target);
  void Home(Window& window);

  Console& console_;
  bool monochrome_;
  AttributeSet attributes_;
  std::deque<Window> windows_;  // stable addresses for the stack links
  Window root_;
  Window* current_ = &root_;
  Window* saved_top_ = nullptr;
  VideoMemory offscreen_;
  VideoMemory* output_area_;
  VideoMemory* saved_output_area_;
  bool cursor_visible_ = true;
  int cursor_depth_ = 0;
  std::array<bool, 10> cursor_saved_{};
  int pending_column_ = 0;  // column of an ESC "=" waiting for its row
  bool text_queued_ = false;
};

}  // namespace pelkova
