#pragma once
// The question before the program ends: unsaved changes first, then "quit?",
// answered by one character straight from the keyboard; a yes waits until
// the printer has taken everything.

#include <functional>

#include "forms/message_box.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "params/parameter_screen.h"
#include "platform/terminal/dos_keyboard.h"
#include "print/printer_queue.h"
#include "windows/window_manager.h"

namespace pelkova {

class QuitConfirmation {
 public:
  struct Hooks {
    std::function<void()> idle_step;
    std::function<void()> wait;  // blocks until a key or background work is due
  };

  QuitConfirmation(WindowManager& windows, const MessageStore& messages, StatusLine& status, MessageBoxes& boxes,
                   DosKeyboard& keyboard, PrinterQueue& printer, Window& box, Hooks hooks);

  // ExitRequest 1 becomes 2 (quit) or 0 (stay).
  void ConfirmQuit(ParameterScreenState& state);

 private:
  uint8_t ReadAnswer();
  void WaitForPrinter();

  WindowManager& windows_;
  const MessageStore& messages_;
  StatusLine& status_;
  MessageBoxes& boxes_;
  DosKeyboard& keyboard_;
  PrinterQueue& printer_;
  Window& box_;
  Hooks hooks_;
};

}  // namespace pelkova
