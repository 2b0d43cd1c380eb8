#pragma once
// The parameter screen's editors of selcall addresses, display digits and
// tone codes. Like the other field editors they show in the display pass
// and edit in the edit pass, leaving the key that ended the input in LastKey.

#include <cstddef>
#include <cstdint>
#include <span>

#include "forms/field_input.h"
#include "forms/message_box.h"
#include "messages/message_store.h"
#include "params/image_layout.h"
#include "params/working_copies.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

// Reports a tone code entry that names no code.
inline constexpr int kInvalidToneCodeMessage = 130;

class SignallingEditors {
 public:
  SignallingEditors(WindowManager& windows, FieldEditors& fields, MessageBoxes& boxes, const MessageStore& messages,
                    EditState& state, WorkingCopies& working);

  // The selcall address of field in a working copy.
  void SelcallAddressEditor(int col, int row, std::span<uint8_t> copy, const BitField& field);
  // The two display digits of a channel byte.
  void DisplayDigitsEditor(int col, int row, uint8_t& byte);
  // The transmit or receive tone code of the working channel. An entry that
  // names no code is reported and leaves the code as it was.
  void ToneCodeEditor(int col, int row, bool transmit);

 private:
  WindowManager& windows_;
  FieldEditors& fields_;
  MessageBoxes& boxes_;
  const MessageStore& messages_;
  EditState& state_;
  WorkingCopies& working_;
};

}  // namespace pelkova
