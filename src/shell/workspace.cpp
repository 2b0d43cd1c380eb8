#include "shell/workspace.h"

#include <algorithm>

#include "channels/channel_frequencies.h"
#include "shell/main_screen.h"

namespace pelkova {

namespace {

constexpr int kResetQuestion = 151;

}  // namespace

Workspace::Workspace(const WorkspaceParts& parts)
    : parts_(parts),
      fields_(parts.windows, parts.keys, parts.edit),
      boxes_(parts.windows, parts.keys, parts.status, parts.edit, parts.messages, *parts.set.message_box),
      question_(parts.windows, parts.keys, parts.status, parts.messages, *parts.set.message_box),
      editors_(parts.windows, fields_, question_, parts.messages, parts.edit, parts.working, parts.image,
               {[this](int index) {
                  const auto group = parts_.image.Group(index);
                  if (!group.empty()) std::copy(group.begin(), group.end(), parts_.working.WorkingGroup.begin());
                },
                [this] { ClearAllFrequencies(parts_.plan, parts_.image, parts_.working); },
                [this] { state_.RedrawRequest = true; }}),
      signalling_(parts.windows, fields_, boxes_, parts.messages, parts.edit, parts.working),
      frequency_(parts.windows, fields_, boxes_, question_, parts.messages, parts.edit, parts.plan, parts.image,
                 parts.working),
      store_(parts.image, parts.working, parts.plan, boxes_, parts.messages),
      runner_(parts.windows, parts.edit, state_, parts.working, editors_, signalling_,
              [this](bool transmit) { frequency_.EditFrequencyField(transmit ? Direction::kTransmit : Direction::kReceive); },
              parts.control_mode),
      screen_(parts.windows, parts.status, parts.messages, parts.edit, state_, parts.set.pages,
              {[this](int field) { runner_.RunEditor(field); }, [this] { dispatcher_.DispatchKey(); }, [] {},
               [this] { quit_.ConfirmQuit(state_); }, parts.show_clock}),
      dispatcher_(screen_, state_, parts.edit, Operations()),
      keyboard_(parts.console),
      quit_(parts.windows, parts.messages, parts.status, boxes_, keyboard_, parts.printer, *parts.set.message_box,
            {parts.idle_step, parts.wait}) {}

DispatchOperations Workspace::Operations() {
  DispatchOperations operations;
  operations.reset_image = [this] { ResetByUser(); };
  return operations;
}

void Workspace::ResetByUser() {
  if (boxes_.Ask(parts_.messages.MessageText(kResetQuestion)) != 'Y') return;
  ResetImage(false, parts_.image, parts_.working, parts_.edit.FieldMask);
  parts_.plan.ResetPlan(parts_.working.WorkingHeader[header::kPlanAndModel]);
  state_.RedrawRequest = true;
}

void Workspace::RunMainScreen() {
  state_.ExitRequest = 0;
  parts_.windows.PushCursor(false);
  DrawMainScreen(parts_.windows, parts_.messages, parts_.set);
  screen_.RunParameterScreen();
  parts_.windows.PopCursor();
}

}  // namespace pelkova
