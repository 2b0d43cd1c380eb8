#pragma once
// Every key of every screen is read here. While no key is waiting the idle
// step runs (clock and printer) and the host waits without spinning; Tab
// steps the status line, F1 opens the help page of the current topic, and
// Esc is noted in EscapePressed and still returned.

#include <array>
#include <functional>

#include "messages/help_viewer.h"
#include "messages/status_line.h"
#include "platform/terminal/console.h"
#include "windows/edit_state.h"

namespace pelkova {

class KeyReader {
 public:
  struct Hooks {
    std::function<void()> idle_step;  // one turn of the background work
    std::function<void()> wait;       // block until a key or background work is due
  };

  KeyReader(Console& console, StatusLine& status, HelpViewer& help, EditState& state, Hooks hooks);

  // The next KeyCode: the character, or 128 + the scan code for an extended key.
  KeyCode ReadKey();

 private:
  static constexpr int kQueueSize = 64;

  void PollKeyboard();

  Console& console_;
  StatusLine& status_;
  HelpViewer& help_;
  EditState& state_;
  Hooks hooks_;
  std::array<KeyCode, kQueueSize> queue_{};
  int write_ = 0;
  int read_ = 0;
};

}  // namespace pelkova
