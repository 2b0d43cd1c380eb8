#pragma once
// Runs the editor of one field as the field table describes it, with the
// extra work the table asks for after some editors (the control-mode bit,
// the group and channel numbers in the title bars), and shows the date with
// the control heading.

#include <functional>
#include <string>

#include "params/field_editors.h"
#include "params/field_table.h"
#include "params/parameter_screen.h"
#include "params/signalling_editors.h"
#include "params/working_copies.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

enum class ControlMode : char { kC = 'C', kE = 'E' };

class FieldRunner {
 public:
  // Shows (and in the edit pass edits) the transmit or receive frequency of the working channel.
  using FrequencyEditor = std::function<void(bool transmit)>;

  FieldRunner(WindowManager& windows, EditState& edit, ParameterScreenState& state, WorkingCopies& working,
              ParameterEditors& editors, SignallingEditors& signalling, FrequencyEditor frequency,
              const ControlMode& control_mode);

  void RunEditor(int field);

 private:
  std::span<uint8_t> Copy(Record record);
  void RunTableEditor(const FieldDescription& d, int col);
  void ShowDate(const std::string& date, int col);

  WindowManager& windows_;
  EditState& edit_;
  ParameterScreenState& state_;
  WorkingCopies& working_;
  ParameterEditors& editors_;
  SignallingEditors& signalling_;
  FrequencyEditor frequency_;
  const ControlMode& control_mode_;
};

}  // namespace pelkova
