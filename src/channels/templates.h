#pragma once
// Templates: which fields of the parameter screen may be edited. In template
// mode the user walks over every field and switches fields on and off; on
// leaving it the program works out whether anything is left to edit, and the
// mode field of the top line says so.

#include <functional>
#include <string_view>

#include "messages/status_line.h"
#include "params/parameter_screen.h"
#include "windows/edit_state.h"

namespace pelkova {

inline constexpr int kTemplateStatus = 91;

// Texts of the top line's mode field.
inline constexpr std::string_view kEditModeText = "       EDIT";
inline constexpr std::string_view kTemplateModeText = "     TEMPLATE";
inline constexpr std::string_view kLockedModeText = " EDIT MODE LOCKED";
inline constexpr std::string_view kLastUpdateText = "Last_Upd";

class Templates {
 public:
  // Writes a text into the mode field, padded with blanks.
  using ModeFieldWriter = std::function<void(std::string_view text)>;

  Templates(StatusLine& status, EditState& edit, ParameterScreen& screen, ModeFieldWriter write_mode_field);

  // F9 in either mode, Esc in template mode. Leaving is the one moment at
  // which the edit lock is worked out.
  void ToggleTemplateMode();
  // F5 (on) and F4 (off) in template mode: every field, then a redraw that
  // resumes at the current field.
  void SetAllFields(bool on);
  // F6 in template mode: the current field's bit; its colour changes when
  // the field is shown next.
  void ToggleCurrentField();
  // F10 in template mode.
  void ShowLastUpdate();

 private:
  StatusLine& status_;
  EditState& edit_;
  ParameterScreen& screen_;
  ModeFieldWriter write_mode_field_;
};

// True when no field from 0 to 88 is enabled.
bool NoFieldEnabled(const EditState& edit);

}  // namespace pelkova
