#pragma once
// The message box: error reports, confirmations and yes-or-no questions in
// one window. Texts written while the box is open without waiting collect
// in it, so a report can be put together from several messages.

#include <string_view>

#include "messages/key_reader.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

// Status line while a box waits for its key.
inline constexpr int kBoxStatusMessage = 86;
// The prompt that confirmations add below their text.
inline constexpr int kContinuePromptMessage = 140;
// The question before unsaved changes are thrown away.
inline constexpr int kDiscardChangesMessage = 159;

namespace box_mode {
inline constexpr int kKeepOpen = 0;    // show and return; later texts are added
inline constexpr int kAnyKey = 1;      // wait for any key, then close
inline constexpr int kPrompted = 2;    // as kAnyKey, with the continue prompt
inline constexpr int kWithCursor = 3;  // as kPrompted, with the cursor shown
}  // namespace box_mode

class MessageBoxes {
 public:
  MessageBoxes(WindowManager& windows, KeyReader& keys, StatusLine& status, EditState& state,
               const MessageStore& messages, Window& box);

  // Shows text in the box (after what an open box holds) and, for mode 1 and
  // above, waits for a key (BoxKey) and closes the box.
  void MessageBox(std::string_view text, int mode);
  // Asks text until Esc, N or Y (either case) and returns it upper-cased.
  // The text stays in the box until the next box clears it.
  KeyCode Ask(std::string_view text);
  // True when the caller should abandon its operation: the image has changes
  // and the user did not answer Y to throwing them away.
  bool ConfirmDiscard(bool image_modified);

 private:
  void Write(std::string_view text);

  WindowManager& windows_;
  KeyReader& keys_;
  StatusLine& status_;
  EditState& state_;
  const MessageStore& messages_;
  Window& box_;
};

}  // namespace pelkova
