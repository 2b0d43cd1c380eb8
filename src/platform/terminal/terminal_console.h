#pragma once
// The console on a real terminal, through ncursesw. The terminal is taken
// over only when the program first shows its screen or reads a key, so a run
// that fails before that leaves the terminal as it was; destroying the
// console (also while a HostShutdown unwinds) gives it back in full.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/signal_pipe.h"
#include "platform/terminal/console.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_output.h"

struct screen;

namespace pelkova {

class CursesLibrary;

// What the terminal description says before curses takes the terminal over.
struct TerminalDescription {
  std::string problem;  // why the program cannot run here, empty when it can
  bool colour = false;
  bool sixteen_colours = false;
  bool utf8 = false;
};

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
  std::string Problem() const override { return terminal_.problem; }

  uint8_t VideoMode() const override { return terminal_.colour ? kColourTextMode : kMonochromeTextMode; }
  CursorPosition StartCursor() const override { return {}; }
  uint8_t StartAttribute() const override { return 0x07; }
  void SetCursorPosition(int column, int row) override { output_.SetCursorPosition(column, row); }
  void SetCursorShape(uint8_t start_line, uint8_t end_line) override;

  bool KeyWaiting() override;
  BiosKey ReadKey() override;
  void Wait(const WaitRequest& request) override;

 private:
  bool Start();
  void ReadInput();
  void Present();
  void TakeSignals();

  SignalPipe signals_;
  std::unique_ptr<CursesLibrary> curses_;
  TerminalDescription terminal_;
  screen* screen_ = nullptr;
  TerminalOutput output_;
  TerminalInput input_;
};

}  // namespace pelkova
