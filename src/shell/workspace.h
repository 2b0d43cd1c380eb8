#pragma once
// Everything the main screen works with once the windows exist: the field
// editors, the parameter screen, the dispatcher with its operations, and the
// quit question. Program creates one for the run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "channels/frequency_field.h"
#include "channels/frequency_plan.h"
#include "channels/templates.h"
#include "channels/working_copies_store.h"
#include "files/data_file_dialog.h"
#include "files/file_selector.h"
#include "forms/field_input.h"
#include "forms/message_box.h"
#include "forms/yes_no_question.h"
#include "link/access_pattern.h"
#include "link/radio_link.h"
#include "link/serial_driver.h"
#include "messages/key_reader.h"
#include "params/field_editors.h"
#include "params/field_runner.h"
#include "params/parameter_screen.h"
#include "params/radio_image.h"
#include "params/signalling_editors.h"
#include "params/working_copies.h"
#include "platform/date_time.h"
#include "platform/files/backups_folder.h"
#include "platform/terminal/dos_keyboard.h"
#include "print/printer_queue.h"
#include "shell/config_screen.h"
#include "shell/configuration.h"
#include "shell/dispatcher.h"
#include "shell/program_question.h"
#include "shell/program_windows.h"
#include "shell/quit_confirmation.h"

namespace pelkova {

// Notices on the status line: the configuration saved, followed by its file
// name; a report queued, followed by the printer's name, the target text and
// where the printer writes it.
inline constexpr int kConfigSavedNoticeMessage = 77;
inline constexpr int kReportQueuedNoticeMessage = 78;
inline constexpr int kReportTargetNoticeMessage = 79;

// The modules of the program a workspace works with.
struct WorkspaceParts {
  Console& console;
  WindowManager& windows;
  MessageStore& messages;
  StatusLine& status;
  KeyReader& keys;
  EditState& edit;
  PrinterQueue& printer;
  const ProgramWindows& set;
  RadioImage& image;
  WorkingCopies& working;
  FrequencyPlan& plan;
  const ControlMode& control_mode;
  std::function<void()> idle_step;
  std::function<void()> wait;
  std::function<void()> show_clock;
  const DosFiles& files;
  Configuration& configuration;
  DataFileNames& names;
  SerialDriver& serial;
  const DateTimeRecord& today;
  const Clock& clock;
  AccessSetting access;
  const BackupsFolder& backups;  // radio backups, and where saved work may lie besides the current directory
};

class Workspace {
 public:
  explicit Workspace(const WorkspaceParts& parts);
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Draws the main screen, offers the work an earlier run saved on its way
  // out, and runs the parameter screen until the quit is confirmed.
  void RunMainScreen();
  // The data file of the work that no file holds, the working copies stored
  // into it without any box; nothing when all is saved or the user gave it
  // up. For the way out of a run that is told to end, from wherever it
  // waited: the program's own state is left as it is.
  std::optional<std::vector<uint8_t>> UnsavedWork() const;

  ParameterScreenState& State() { return state_; }

 private:
  DispatchOperations Operations();
  void ResetByUser();
  void SaveDataFileByUser();
  void LoadDataFileByUser();
  void ProgramRadioByUser();
  // The checks of the stored image and the question before programming:
  // whether the run may start. An image too large to program goes to the
  // link, which refuses it after the access check, before any block is sent.
  bool ProgramAgreed();
  void ReadRadioByUser();
  void PrintReportByUser();
  void SaveConfigByUser();
  // What F3 and F6 do after the image was replaced (or not): the working
  // copies move to the first channel of what is now in memory.
  void AfterLoad();

  WorkspaceParts parts_;
  ParameterScreenState state_;
  // While a read runs: the image as it was before. The link may have put
  // the radio's image in its place by now while the working copies still
  // hold the old one, so only this is whole.
  std::optional<RadioImage> image_before_read_;
  FieldEditors fields_;
  MessageBoxes boxes_;
  YesNoQuestion question_;
  ParameterEditors editors_;
  SignallingEditors signalling_;
  FrequencyField frequency_;
  WorkingCopiesStore store_;
  FieldRunner runner_;
  ParameterScreen screen_;
  ChannelTableEditor table_;
  Templates templates_;
  Dispatcher dispatcher_;
  DosKeyboard keyboard_;
  QuitConfirmation quit_;
  FileSelector selector_;
  DataFiles data_files_;
  ProgramQuestion program_question_;
  ConfigScreen config_screen_;
  RadioLink link_;
};

}  // namespace pelkova
