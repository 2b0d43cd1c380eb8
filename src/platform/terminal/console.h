#pragma once
// The host in place of text-mode video memory, the BIOS keyboard and the
// hardware cursor. The program writes cells into Video() exactly as it would
// into adapter memory; an implementation shows them only when the program is
// about to block (Wait, ReadKey), so no intermediate state is ever visible.

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace pelkova {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
// One adapter page is 4096 bytes, a little more than the 2000 visible cells;
// whole-page copies of the window toolkit rely on that size.
inline constexpr int kVideoCells = 2048;
using VideoMemory = std::array<uint16_t, kVideoCells>;

// BIOS video modes the program tells apart: 7 (and 0, 2) monochrome, 3 colour.
inline constexpr uint8_t kColourTextMode = 3;
inline constexpr uint8_t kMonochromeTextMode = 7;

// A key as the BIOS keyboard service reports it: character 0 for function,
// cursor and Alt keys, which are told apart by the scan code.
struct BiosKey {
  uint8_t character = 0;
  uint8_t scan = 0;
};

struct CursorPosition {
  int column = 0;
  int row = 0;
};

// A further descriptor that a wait should wake up for (serial port, printer).
struct WatchedDescriptor {
  int fd = -1;
  short events = 0;  // poll() events
};

struct WaitRequest {
  int timeout_ms = -1;  // -1: until a key or a watched descriptor
  std::vector<WatchedDescriptor> watch;
};

// Thrown out of a wait when the process was asked to end (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT): the program unwinds to main, which restores the terminal.
class HostShutdown : public std::exception {
 public:
  explicit HostShutdown(int signal_number) : signal_number_(signal_number) {}
  int SignalNumber() const { return signal_number_; }
  const char* what() const noexcept override { return "shutdown requested"; }

 private:
  int signal_number_;
};

class Console {
 public:
  virtual ~Console() = default;

  VideoMemory& Video() { return video_; }
  const VideoMemory& Video() const { return video_; }

  // The BIOS video mode found at start (low seven bits).
  virtual uint8_t VideoMode() const = 0;
  // Where the cursor stood, and the attribute found there, when the program started.
  virtual CursorPosition StartCursor() const = 0;
  virtual uint8_t StartAttribute() const = 0;

  virtual void SetCursorPosition(int column, int row) = 0;
  // BIOS cursor shape: bit 5 of start_line hides the cursor.
  virtual void SetCursorShape(uint8_t start_line, uint8_t end_line) = 0;

  // BIOS keyboard: is a key waiting (without blocking), and read one
  // (blocking; the screen is presented first).
  virtual bool KeyWaiting() = 0;
  virtual BiosKey ReadKey() = 0;

  // Presents the screen, then blocks until a key is waiting, a watched
  // descriptor is ready or the time-out has passed.
  virtual void Wait(const WaitRequest& request) = 0;
  // Why the program cannot run on this console (no terminal, an unknown
  // terminal type); empty when it can.
  virtual std::string Problem() const { return {}; }

 private:
  VideoMemory video_{};
};

}  // namespace pelkova
