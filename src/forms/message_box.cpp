/*
 * Drives one shared window through opening, collecting text, waiting and closing. BoxOpen in the
 * edit state links the calls: while it is set, MessageBox adds to the box instead of displaying
 * and clearing it. ConfirmDiscard goes through Ask, which opens the box through MessageBox and
 * then runs its own key loop.
 */
#include "forms/message_box.h"

#include "platform/files/dos_path.h"
#include "platform/num_str.h"
#include "windows/text_codes.h"

namespace pelkova {

MessageBoxes::MessageBoxes(WindowManager& windows, KeyReader& keys, StatusLine& status, EditState& state,
                           const MessageStore& messages, Window& box)
    : windows_(windows), keys_(keys), status_(status), state_(state), messages_(messages), box_(box) {}

void MessageBoxes::Write(std::string_view text) { windows_.WriteWindow(&box_, ShortString(text)); }

void MessageBoxes::MessageBox(std::string_view text, int mode) {
  if (!state_.BoxOpen) {
    windows_.Display(box_);
    // The clear sequence goes out on its own, so a text of full length is
    // written whole instead of losing its end to the sequence in front of it.
    windows_.WriteWindow(&box_, text_code::kClearWindow);
    state_.BoxOpen = true;
  }
  Write(text);
  // Negative modes also end here, with the box still displayed and BoxOpen set.
  if (mode <= box_mode::kKeepOpen) return;

  if (mode >= box_mode::kPrompted) Write(messages_.MessageText(kContinuePromptMessage));
  if (mode >= box_mode::kWithCursor) windows_.PushCursor(true);
  status_.PushStatus(kBoxStatusMessage, kBoxStatusMessage);
  state_.BoxKey = keys_.ReadKey();
  state_.BoxOpen = false;
  status_.PopStatus();
  // Must test the same condition as the push above, or the cursor stack loses its balance.
  if (mode >= box_mode::kWithCursor) windows_.PopCursor();
  windows_.WriteWindow(&box_, text_code::kClearWindow);
  windows_.HideTopWindow();
}

KeyCode MessageBoxes::Ask(std::string_view text) {
  MessageBox(text, box_mode::kKeepOpen);
  windows_.PushCursor(true);
  do {
    state_.BoxKey = DosUpper(keys_.ReadKey());
  } while (state_.BoxKey != key::kEsc && state_.BoxKey != 'N' && state_.BoxKey != 'Y');
  state_.BoxOpen = false;
  windows_.PopCursor();
  windows_.HideTopWindow();
  return state_.BoxKey;
}

// An unmodified image skips the question and gives false; N and Esc both give true.
bool MessageBoxes::ConfirmDiscard(bool image_modified) {
  return image_modified && Ask(messages_.MessageText(kDiscardChangesMessage)) != 'Y';
}

}  // namespace pelkova
