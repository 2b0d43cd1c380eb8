#include "forms/field_input.h"

#include <algorithm>

#include "forms/field_enabled.h"
#include "platform/files/dos_path.h"
#include "platform/num_str.h"

namespace pelkova {
namespace {

bool IsExitKey(KeyCode k) { return k == key::kEnter || k == key::kEsc || k >= key::kExtended; }

}  // namespace

FieldEditors::FieldEditors(WindowManager& windows, KeyReader& keys, EditState& state)
    : windows_(windows), keys_(keys), state_(state) {}

void FieldEditors::FieldInput(int col, int row, int width, const CharacterSet& allowed, std::string& text) {
  const bool template_mode = state_.TemplateMode;
  const CharacterSet accepted = template_mode || state_.EditLocked ? CharacterSet{} : allowed;
  const bool read_only = accepted.Empty();
  const bool raise = !accepted.Contains('a');
  // A point typed first in a name or a code is part of it, not a fraction.
  const bool number = accepted.Within(kDigitsAndPoint);
  const size_t capacity = static_cast<size_t>(std::clamp(width, 0, static_cast<int>(kShortStringMax)));

  std::string work = text;
  bool first = true;
  windows_.PushCursor(true);
  // The colour tells the user whether the field can be edited; it stays
  // after the edit, so the caller's next write shows the value the same way.
  const AttributeSet& attributes = windows_.Attributes();
  windows_.CurrentWindow().attr = FieldEnabled(state_, state_.CurrentField) ? attributes.bright : attributes.normal;

  for (;;) {
    if (template_mode) {
      windows_.WriteAt(col - 1, row, width + 2, kTemplateMarker + work);
      windows_.HideCursor();
    } else {
      windows_.WriteAt(col, row, width + 1, work);
      windows_.GotoWindowXY(col + static_cast<int>(work.size()), row);
    }

    KeyCode k = keys_.ReadKey();
    if (raise) k = DosUpper(k);
    state_.LastKey = k;

    if (accepted.Contains(k)) {
      if (first) work.clear();
      if (work.size() < capacity) work.push_back(static_cast<char>(k));
      if (number && work == ".") work = "0.";
    } else if (k == key::kBackspace && !read_only && !work.empty()) {
      work.pop_back();
    }
    if (IsExitKey(k)) break;
    first = false;
  }

  state_.FieldChanged = !state_.EscapePressed && work != text;
  if (state_.FieldChanged) text = work;
  if (template_mode) {
    windows_.WriteAt(col - 1, row, width + 2, ' ' + work);
    windows_.ShowCursor();
  }
  windows_.PopCursor();
}

}  // namespace pelkova
