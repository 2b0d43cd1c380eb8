#pragma once
// A yes-or-no question in the message pane that only Y, N or Esc answer,
// for the questions that guard against throwing channel frequencies away.

#include "messages/key_reader.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "windows/window_manager.h"

namespace pelkova {

class YesNoQuestion {
 public:
  YesNoQuestion(WindowManager& windows, KeyReader& keys, StatusLine& status, const MessageStore& messages,
                Window& pane);

  // Shows message m in the pane until Y, N or Esc (either case) is pressed;
  // true for Y. Other keys are ignored.
  bool AskYesNo(int m);

 private:
  WindowManager& windows_;
  KeyReader& keys_;
  StatusLine& status_;
  const MessageStore& messages_;
  Window& pane_;
};

}  // namespace pelkova
