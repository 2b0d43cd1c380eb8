#pragma once
// The console on a real terminal, through ncursesw. The terminal is taken
// over only when the program first shows its screen or reads a key, so a run
// that fails before that leaves the terminal as it was; destroying the
// console (also while a HostShutdown unwinds) gives it back in full.

#include <array>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/signal_pipe.h"

struct screen;

namespace pelkova {

// How one attribute byte looks on the terminal. Colours are ANSI numbers.
struct CellStyle {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;

  bool operator==(const CellStyle&) const = default;
};

// VGA numbers blue as 1 and red as 4, ANSI the other way round; intensity
// (bit 3) stays where it is.
uint8_t VgaToAnsiColour(uint8_t vga_colour);
// Bright foregrounds are the colours 8-15 where the terminal has sixteen,
// else bold. Bit 7 blinks.
CellStyle ColourCellStyle(uint8_t attribute, bool sixteen_colours);
// The monochrome adapter: background 7 reverse, intensity bold, foreground 1
// underlined, foreground 0 on background 0 invisible, bit 7 blinks.
CellStyle MonochromeCellStyle(uint8_t attribute);

class TerminalConsole final : public Console {
 public:
  // Picks the video mode from the terminal description (NO_COLOR or a
  // terminal without colours is the monochrome adapter) and installs the
  // signal handlers. Touches the terminal itself not yet.
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // With a problem, every wait ends in HostShutdown(SIGHUP).
  std::string Problem() const override { return problem_; }

  uint8_t VideoMode() const override { return colour_ ? kColourTextMode : kMonochromeTextMode; }
  CursorPosition StartCursor() const override { return {}; }
  uint8_t StartAttribute() const override { return 0x07; }
  void SetCursorPosition(int column, int row) override;
  void SetCursorShape(uint8_t start_line, uint8_t end_line) override;

  bool KeyWaiting() override;
  BiosKey ReadKey() override;
  void Wait(const WaitRequest& request) override;

 private:
  bool Start();
  void StartColours();
  void ReadInput();
  void TakeSignals();
  // Forgets what the terminal shows, so the next presentation paints it all.
  void RepaintAll();
  void Present();
  void PresentTooSmall();
  void DrawCell(int index, uint16_t cell);
  CellStyle StyleOf(uint8_t attribute) const;
  short PairOf(const CellStyle& style) const;

  SignalPipe signals_;
  std::string problem_;
  bool colour_ = false;
  bool sixteen_colours_ = false;
  bool colour_pairs_ = false;
  bool utf8_ = false;

  screen* screen_ = nullptr;
  int escape_delay_ms_ = 0;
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

  KeyDecoder decoder_;
};

}  // namespace pelkova
