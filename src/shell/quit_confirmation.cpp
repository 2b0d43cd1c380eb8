/*
 * Asks whether to end the program and turns the exit request into 2 for quitting or 0 for staying.
 * Unsaved changes are asked about first, and the quit box comes up only if that lets the exit go
 * on. Its answer is read one character at a time, with background steps run while no key is there.
 * After a yes the same box comes back with another text until the printer is idle.
 */
#include "shell/quit_confirmation.h"

#include <string>
#include <string_view>

#include "windows/text_codes.h"

namespace pelkova {

namespace {

constexpr int kQuitQuestion = 108;
constexpr int kWaitingForPrinter = 109;
constexpr int kQuitStatus = 93;
// Escape and n count as answers but not as a yes, so both keep the program running.
constexpr std::string_view kAnswers = "\x1bnNyY";

}  // namespace

QuitConfirmation::QuitConfirmation(WindowManager& windows, const MessageStore& messages, StatusLine& status,
                                   MessageBoxes& boxes, DosKeyboard& keyboard, PrinterQueue& printer, Window& box,
                                   Hooks hooks)
    : windows_(windows),
      messages_(messages),
      status_(status),
      boxes_(boxes),
      keyboard_(keyboard),
      printer_(printer),
      box_(box),
      hooks_(std::move(hooks)) {}

void QuitConfirmation::ConfirmQuit(ParameterScreenState& state) {
  if (boxes_.ConfirmDiscard(state.ImageModified)) {
    state.ExitRequest = 0;
    return;
  }
  windows_.Display(box_);
  windows_.WriteWindow(&box_, std::string(text_code::kClearWindow) + std::string(messages_.MessageText(kQuitQuestion)));
  status_.PushStatus(kQuitStatus, kQuitStatus);
  windows_.PushCursor(true);
  const uint8_t answer = ReadAnswer();
  // Cursor, status line and box are put back in the reverse order of their setting up.
  windows_.PopCursor();
  status_.PopStatus();
  windows_.HideTopWindow();
  if (answer != 'y' && answer != 'Y') {
    state.ExitRequest = 0;
    return;
  }
  state.ExitRequest = 2;
  if (!printer_.PrinterIdle()) WaitForPrinter();
}

// Not through the key reader: F1, Tab and Esc play no part here. An
// extended key is a 0 and then its scan code; the scan code is no answer
// (Alt-F7's is the code of "n").
uint8_t QuitConfirmation::ReadAnswer() {
  for (;;) {
    if (!keyboard_.CharacterWaiting()) {
      hooks_.idle_step();
      // A key may arrive during the idle step; looking again avoids waiting with one already
      // there.
      if (!keyboard_.CharacterWaiting()) hooks_.wait();
      continue;
    }
    const uint8_t c = keyboard_.ReadCharacter();
    if (c == 0) {
      keyboard_.ReadCharacter();
    } else if (kAnswers.find(static_cast<char>(c)) != std::string_view::npos) {
      return c;
    }
  }
}

void QuitConfirmation::WaitForPrinter() {
  windows_.Display(box_);
  windows_.WriteWindow(&box_,
                       std::string(text_code::kClearWindow) + std::string(messages_.MessageText(kWaitingForPrinter)));
  while (!printer_.PrinterIdle()) {
    hooks_.idle_step();
    if (!printer_.PrinterIdle()) hooks_.wait();
  }
  windows_.HideTopWindow();
}

}  // namespace pelkova
