#include "shell/workspace.h"

#include <algorithm>

#include "channels/channel_frequencies.h"
#include "channels/channel_records.h"
#include "files/data_file.h"
#include "files/saved_work_offer.h"
#include "forms/field_enabled.h"
#include "print/channel_report.h"
#include "shell/main_screen.h"
#include "shell/radio_backups.h"
#include "shell/top_line.h"
#include "shell/version.h"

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
      runner_(
          parts.windows, parts.edit, state_, parts.working, editors_, signalling_,
          [this](bool transmit) {
            frequency_.EditFrequencyField(transmit ? Direction::kTransmit : Direction::kReceive);
          },
          parts.control_mode),
      screen_(parts.windows, parts.status, parts.messages, parts.edit, state_, parts.set.pages,
              {[this](int field) { runner_.RunEditor(field); }, [this] { dispatcher_.DispatchKey(); },
               [this] { table_.ChannelTable(); }, [this] { quit_.ConfirmQuit(state_); }, parts.show_clock}),
      table_({parts.windows, parts.status, parts.messages, parts.keys, boxes_, store_, parts.image, parts.working,
              parts.plan, screen_, state_, *parts.set.channel_table}),
      templates_(
          parts.status, parts.edit, screen_,
          [this](std::string_view text) { parts_.windows.TopLineWrite(kModeFieldColumn, kModeFieldWidth, text); }),
      dispatcher_(screen_, state_, parts.edit, Operations()),
      keyboard_(parts.console),
      quit_(parts.windows, parts.messages, parts.status, boxes_, keyboard_, parts.printer, *parts.set.message_box,
            {parts.idle_step, parts.wait}),
      selector_({parts.windows, parts.keys, parts.status, parts.messages, parts.edit, fields_, boxes_, parts.files,
                 *parts.set.file_list, *parts.set.delete_confirm, parts.names,
                 [this](std::string_view mask) { parts_.configuration.StoreDataFileMask(mask); }}),
      data_files_({parts.windows, parts.status, parts.messages, parts.edit, boxes_, parts.files, *parts.set.file_name,
                   selector_, parts.names, parts.image, state_}),
      program_question_(boxes_, parts.messages, parts.status, *parts.set.message_box),
      config_screen_(parts.windows, fields_, boxes_, parts.status, parts.messages, parts.edit, *parts.set.config,
                     parts.configuration),
      link_({parts.console, parts.windows, parts.status, parts.messages, boxes_, parts.edit, *parts.set.message_box},
            parts.serial, parts.image, parts.clock, parts.access,
            BackupsIn(parts.backups, parts.clock, parts.edit.FieldMask, parts.files.Calls())) {}

DispatchOperations Workspace::Operations() {
  DispatchOperations operations;
  operations.reset_image = [this] { ResetByUser(); };
  operations.save_data_file = [this] { SaveDataFileByUser(); };
  operations.load_data_file = [this] { LoadDataFileByUser(); };
  operations.configuration_screen = [this] { config_screen_.Run(); };
  operations.save_config = [this] { SaveConfigByUser(); };
  operations.channel_table = [this] { table_.ChannelTable(); };
  operations.toggle_template_mode = [this] { templates_.ToggleTemplateMode(); };
  operations.all_fields_off = [this] { templates_.SetAllFields(false); };
  operations.all_fields_on = [this] { templates_.SetAllFields(true); };
  operations.toggle_current_field = [this] { templates_.ToggleCurrentField(); };
  operations.show_last_update = [this] { templates_.ShowLastUpdate(); };
  operations.program_radio = [this] { ProgramRadioByUser(); };
  operations.read_radio = [this] { ReadRadioByUser(); };
  operations.print_report = [this] { PrintReportByUser(); };
  return operations;
}

void Workspace::ResetByUser() {
  if (boxes_.Ask(parts_.messages.MessageText(kResetQuestion)) != 'Y') return;
  ResetImage(false, parts_.image, parts_.working, parts_.edit.FieldMask);
  parts_.plan.ResetPlan(parts_.working.WorkingHeader[header::kFrequencyPlan.offset]);
  state_.RedrawRequest = true;
}

void Workspace::SaveDataFileByUser() {
  store_.StoreWorkingCopies(parts_.working.CurrentChannelIndex);
  data_files_.DataFileDialog(false);
}

// The working copies move to the first channel of whatever image is now in
// memory, also after Esc or a refused file; the screen is drawn again so
// that no field still shows a value of the channel left behind.
void Workspace::LoadDataFileByUser() {
  store_.StoreWorkingCopies(parts_.working.CurrentChannelIndex);
  data_files_.DataFileDialog(true);
  AfterLoad();
}

bool Workspace::ProgramAgreed() {
  const std::vector<Finding> findings = CheckImage(parts_.image, parts_.messages, data_files_.InDataFile(parts_.image));
  if (!HasErrors(findings)) return program_question_.Ask(findings);
  if (std::ranges::any_of(findings, [](const Finding& f) { return f.code == CheckCode::kTooLarge; })) return true;
  program_question_.Refuse(findings);
  return false;
}

// Nothing is sent without a yes to the question; without it the image
// stays as it was, undated.
void Workspace::ProgramRadioByUser() {
  store_.StoreWorkingCopies(parts_.working.CurrentChannelIndex);
  if (ProgramAgreed() && link_.ProgramRadio(parts_.configuration.SerialPortChoice()) == LinkOutcome::kCompleted) {
    state_.ImageModified = false;
    // The date of this programming is in the image now; field 0 shows it.
    state_.RedrawRequest = true;
  }
  LoadWorkingCopies(parts_.image, parts_.working, parts_.working.CurrentChannelIndex);
}

void Workspace::ReadRadioByUser() {
  store_.StoreWorkingCopies(parts_.working.CurrentChannelIndex);
  // Not reset when the run is told to end from inside the read: the way out
  // still needs it then.
  image_before_read_ = parts_.image;
  const LinkOutcome outcome = link_.ReadRadio(parts_.configuration.SerialPortChoice(), state_.ImageModified);
  image_before_read_.reset();
  if (outcome == LinkOutcome::kNoRadioData) {
    // Nothing came in: the user goes on where the read was started.
    LoadWorkingCopies(parts_.image, parts_.working, parts_.working.CurrentChannelIndex);
    return;
  }
  if (outcome == LinkOutcome::kCompleted) state_.ImageModified = false;
  AfterLoad();
}

void Workspace::PrintReportByUser() {
  store_.StoreWorkingCopies(parts_.working.CurrentChannelIndex);
  ChannelReport({parts_.image, parts_.plan, parts_.messages, parts_.today, kVersion},
                ReportSettingsOf(parts_.configuration.Record()), parts_.printer);
  LoadWorkingCopies(parts_.image, parts_.working, parts_.working.CurrentChannelIndex);
  // Where it goes is known now that the report has started: a new file's name
  // is taken from the report's start.
  const PrinterDevice* device = parts_.printer.Device();
  const std::string destination = device != nullptr ? device->Destination() : std::string();
  if (destination.empty()) return;
  const MessageStore& messages = parts_.messages;
  parts_.status.ShowNotice(std::string(messages.MessageText(kReportQueuedNoticeMessage)) + device->DosName() +
                           std::string(messages.MessageText(kReportTargetNoticeMessage)) + destination);
}

void Workspace::SaveConfigByUser() {
  if (!parts_.configuration.SaveConfig(boxes_)) return;
  parts_.status.ShowNotice(std::string(parts_.messages.MessageText(kConfigSavedNoticeMessage)) +
                           std::string(kConfigFileName));
}

void Workspace::AfterLoad() {
  parts_.plan.FollowImage(parts_.image.Bytes().first(kHeaderSize));
  parts_.working.CurrentChannelIndex = 0;
  LoadWorkingCopies(parts_.image, parts_.working, parts_.working.CurrentChannelIndex);
  parts_.edit.Model = static_cast<uint8_t>(header::kModel.Read(parts_.working.WorkingHeader));
  state_.RedrawRequest = true;
  if (!FieldEnabled(parts_.edit, parts_.edit.CurrentField)) screen_.MoveField(1);
}

void Workspace::RunMainScreen() {
  state_.ExitRequest = 0;
  parts_.windows.PushCursor(false);
  DrawMainScreen(parts_.windows, parts_.messages, parts_.set);
  const bool recovered =
      OfferSavedWork({boxes_, parts_.status, parts_.messages, parts_.files, data_files_, *parts_.set.message_box},
                     parts_.backups.path);
  if (recovered) AfterLoad();
  screen_.RunParameterScreen(recovered);
  parts_.windows.PopCursor();
}

std::optional<std::vector<uint8_t>> Workspace::UnsavedWork() const {
  // A confirmed quit has given the changes up (it may still wait for the printer).
  if (state_.ExitRequest == 2) return std::nullopt;
  // An edit the field just committed is not yet in ImageModified.
  if (!state_.ImageModified && !parts_.edit.FieldChanged) return std::nullopt;
  RadioImage image = image_before_read_.value_or(parts_.image);
  if (!image_before_read_) {
    // A store without its boxes: nobody is left to read them. Storing
    // again what is stored gives the same image, so wherever the run was
    // stopped (a box of the store itself, the channel table, a link run)
    // this is what a store and a save would have written.
    WorkingCopies working = parts_.working;
    FrequencyPlan plan = parts_.plan;
    StoreWorkingCopies(image, working, plan, working.CurrentChannelIndex);
  }
  image.ComputeChecksum(true);
  return EncodeDataFile(image, parts_.edit.FieldMask);
}

}  // namespace pelkova
