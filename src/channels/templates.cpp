/*
 * Changes the field mask and mode flags in the shared EditState and shows the mode in the top
 * line. ToggleTemplateMode pushes a status on entering and pops it on leaving, so the two must
 * stay paired. The other methods do not check the mode themselves.
 */
#include "channels/templates.h"

#include <utility>

#include "forms/field_enabled.h"
#include "params/field_table.h"

namespace pelkova {

Templates::Templates(StatusLine& status, EditState& edit, ParameterScreen& screen, ModeFieldWriter write_mode_field)
    : status_(status), edit_(edit), screen_(screen), write_mode_field_(std::move(write_mode_field)) {}

void Templates::ToggleTemplateMode() {
  if (!edit_.TemplateMode) {
    status_.PushStatus(kTemplateStatus, kTemplateStatus);
    write_mode_field_(kTemplateModeText);
    edit_.TemplateMode = true;
    return;
  }
  edit_.TemplateMode = false;
  edit_.EditLocked = NoFieldEnabled(edit_);
  write_mode_field_(edit_.EditLocked ? kLockedModeText : kEditModeText);
  status_.PopStatus();
  // The current field may have been switched off meanwhile; the cursor then moves forward.
  if (!FieldEnabled(edit_, edit_.CurrentField)) screen_.MoveField(1);
}

void Templates::SetAllFields(bool on) {
  edit_.FieldMask.fill(on ? 0xFF : 0x00);
  screen_.StartDisplayPass();
}

void Templates::ToggleCurrentField() { FlipFieldBit(edit_.FieldMask, edit_.CurrentField); }

void Templates::ShowLastUpdate() { write_mode_field_(kLastUpdateText); }

bool NoFieldEnabled(const EditState& edit) {
  for (int f = 0; f <= kLastField; ++f) {
    if (FieldEnabled(edit, f)) return false;
  }
  return true;
}

}  // namespace pelkova
