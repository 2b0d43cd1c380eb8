/*
 * Puts a question into the pane, waits for a valid key and restores the status line and the window
 * below. The answer is only returned, not stored, and Esc counts as no.
 */
#include "forms/yes_no_question.h"

#include <string>

#include "forms/message_box.h"
#include "windows/text_codes.h"

namespace pelkova {

YesNoQuestion::YesNoQuestion(WindowManager& windows, KeyReader& keys, StatusLine& status, const MessageStore& messages,
                             Window& pane)
    : windows_(windows), keys_(keys), status_(status), messages_(messages), pane_(pane) {}

bool YesNoQuestion::AskYesNo(int m) {
  // Written before the pane is displayed, so it appears with the question already in it.
  windows_.WriteWindow(&pane_, std::string(text_code::kClearWindow) + std::string(messages_.MessageText(m)));
  windows_.Display(pane_);
  status_.PushStatus(kBoxStatusMessage, kBoxStatusMessage);
  KeyCode answer;
  do {
    answer = keys_.ReadKey();
  } while (answer != 'Y' && answer != 'y' && answer != 'N' && answer != 'n' && answer != key::kEsc);
  status_.PopStatus();
  windows_.HideTopWindow();
  return answer == 'Y' || answer == 'y';
}

}  // namespace pelkova
