/*
 * Steps through the fields of the parameter pages, one per turn. In the display pass a turn shows
 * a field and counts on; in the edit pass it edits a field and leaves the next move to a hook,
 * which may call MoveField or MoveWindow. The edit and screen states are held by reference, so
 * hooks steer the loop by setting fields such as RedrawRequest and ExitRequest.
 */
#include "params/parameter_screen.h"

#include "forms/field_enabled.h"

namespace pelkova {

namespace {

constexpr int kMainStatusFirst = 80;
constexpr int kMainStatusLast = 81;
constexpr int kHelpTopicBase = 399;
constexpr int kEndOfDisplayPass = kFieldCount;  // 89: passed through once, then editing resumes

// Goes to the opposite end instead of carrying the excess over: -1 gives the last field and 90
// gives 1. Field 0 is never returned.
int Wrap(int field) {
  if (field < 1) return kLastField;
  if (field > kLastField) return 1;
  return field;
}

}  // namespace

ParameterScreen::ParameterScreen(WindowManager& windows, StatusLine& status, MessageStore& messages, EditState& edit,
                                 ParameterScreenState& state, const std::array<Window*, kPageCount>& pages, Hooks hooks)
    : windows_(windows),
      status_(status),
      messages_(messages),
      edit_(edit),
      state_(state),
      pages_(pages),
      hooks_(std::move(hooks)) {}

void ParameterScreen::RunParameterScreen(bool image_modified) {
  status_.SetStatus(kMainStatusFirst, kMainStatusLast);
  state_.RedrawRequest = true;
  state_.ResumeField = 0;
  edit_.CurrentField = 0;
  state_.ImageModified = image_modified;
  state_.WindowField = ParameterScreenState{}.WindowField;
  do {
    Turn();
  } while (state_.ExitRequest <= 1);
}

void ParameterScreen::Turn() {
  if (state_.RedrawRequest) StartDisplayPass();
  // Both flags describe this turn alone, so they are cleared before the editor runs.
  edit_.EscapePressed = false;
  edit_.FieldChanged = false;
  if (!(state_.ChannelTableActive && edit_.EditPass)) {
    messages_.SetHelpTopic(kHelpTopicBase + edit_.CurrentField);
    SelectFieldWindow();
    const auto& attributes = windows_.Attributes();
    windows_.CurrentWindow().attr = FieldEnabled(edit_, edit_.CurrentField) ? attributes.bright : attributes.normal;
    if (edit_.CurrentField < kEndOfDisplayPass) hooks_.run_editor(edit_.CurrentField);
  }
  hooks_.show_clock();
  if (edit_.EditPass) {
    state_.ChannelTableActive ? hooks_.channel_table() : hooks_.dispatch();
  } else if (edit_.CurrentField <= kLastField) {
    ++edit_.CurrentField;
  } else {
    edit_.CurrentField = state_.ResumeField;
    edit_.EditPass = true;
  }
  // Read after the hooks, so a change they flag counts too, and before the exit question.
  if (edit_.FieldChanged) state_.ImageModified = true;
  if (state_.ExitRequest == 1) hooks_.confirm_quit();
}

void ParameterScreen::StartDisplayPass() {
  state_.ResumeField = edit_.CurrentField;
  edit_.CurrentField = 0;
  state_.CurrentPage = 0;
  state_.RedrawRequest = false;
  edit_.EditPass = false;
}

void ParameterScreen::SelectFieldWindow() {
  state_.CurrentPage = PageOfField(edit_.CurrentField);
  Window& page = *pages_[state_.CurrentPage];
  // The display pass keeps a page that is already current; the edit pass displays it anew each
  // time.
  if (&windows_.CurrentWindow() == &page && !edit_.EditPass) return;
  windows_.Deselect();
  edit_.EditPass ? windows_.Display(page) : windows_.Select(page);
}

void ParameterScreen::MoveField(int step) {
  const int origin = edit_.CurrentField;
  const int unit = step < 0 ? -1 : 1;
  int field = Wrap(origin + step);
  if (!edit_.TemplateMode) {
    // At most one round: the start may be field 0, which the steps never reach.
    for (int steps = 0; steps < kLastField && !FieldEnabled(edit_, field) && field != origin; ++steps) {
      field = Wrap(field + unit);
    }
    if (!FieldEnabled(edit_, field)) field = 1;
  }
  edit_.CurrentField = field;
  SelectFieldWindow();
  // Must follow SelectFieldWindow, which sets CurrentPage to the page of the new field.
  state_.WindowField[state_.CurrentPage] = field;
}

void ParameterScreen::MoveWindow(int step) {
  // Adding kPageCount keeps the remainder from going negative: from page 0, a step of -1 gives
  // page 5.
  state_.CurrentPage = (state_.CurrentPage + step + kPageCount) % kPageCount;
  // Starts one before the remembered field, so MoveField(1) lands on it, or on the next enabled
  // field if it is now disabled.
  edit_.CurrentField = state_.WindowField[state_.CurrentPage] - 1;
  MoveField(1);
}

}  // namespace pelkova
