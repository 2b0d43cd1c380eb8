/*
 * Turns console keys into KeyCodes through a small ring queue. ReadKey polls, runs the idle step
 * and returns one key; Tab and F1 are used up while polling. F1 runs the help viewer, which calls
 * ReadKey again on this same reader until it closes.
 */
#include "messages/key_reader.h"

namespace pelkova {

KeyReader::KeyReader(Console& console, StatusLine& status, HelpViewer& help, EditState& state, Hooks hooks)
    : console_(console), status_(status), help_(help), state_(state), hooks_(std::move(hooks)) {}

void KeyReader::PollKeyboard() {
  if (!console_.KeyWaiting()) return;
  const BiosKey bios = console_.ReadKey();
  const KeyCode k = bios.character == 0 ? static_cast<KeyCode>(key::kExtended + bios.scan) : bios.character;
  if (k == key::kEsc) state_.EscapePressed = true;
  if (k == key::kTab) {
    status_.NextStatus();
    return;
  }
  if (k == key::kF1 && !help_.HelpActive()) {
    help_.ShowHelp(*this);
    return;
  }
  const int next = (write_ + 1) % kQueueSize;
  if (next == read_) return;  // full: the polling below never gets here, one key in and one out per turn
  queue_[write_] = k;
  write_ = next;
}

KeyCode KeyReader::ReadKey() {
  for (;;) {
    PollKeyboard();
    // Decided before the idle step, so that the step also runs in the turn that returns a key.
    const bool taken = read_ != write_;
    KeyCode k = 0;
    if (taken) {
      k = queue_[read_];
      read_ = (read_ + 1) % kQueueSize;
    }
    hooks_.idle_step();
    if (taken) return k;
    if (!console_.KeyWaiting()) hooks_.wait();
  }
}

}  // namespace pelkova
