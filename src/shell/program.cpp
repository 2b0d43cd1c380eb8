/*
 * Ties the parts of the program together from construction to an orderly stop. Startup has to
 * succeed before Run, because the windows Run creates take their titles from the messages Startup
 * loads. The workspace then runs the main screen until the user quits, and waiting comes back here
 * through callbacks: IdleStep does a turn of background work and WaitForWork sleeps until
 * something is due. A normal quit ends in Stop, while a shutdown exception saves the unsaved work
 * and goes on to the caller.
 */
#include "shell/program.h"

#include <algorithm>
#include <bitset>

#include "files/saved_work.h"
#include "platform/printer/printer_targets.h"
#include "shell/control_option.h"
#include "shell/program_files.h"
#include "shell/top_line.h"
#include "shell/window_layout.h"
#include "shell/workspace.h"

namespace pelkova {

namespace {

constexpr int kTitleMessage = 10;

}  // namespace

// Members are built in the order program.h declares them, and later ones use earlier ones:
// backups_ reads getenv_, and status_ needs windows_ and messages_. Several callbacks hold this,
// so the object must stay at its address.
Program::Program(const Host& host, std::string program_path, std::vector<std::string> arguments)
    : console_(host.console),
      clock_(host.clock),
      files_(host.files),
      getenv_(host.getenv),
      backups_(BackupsFolderFromEnvironment(getenv_)),
      program_path_(std::move(program_path)),
      arguments_(std::move(arguments)),
      windows_(console_),
      messages_(files_),
      status_(messages_, console_.Video(), windows_.Monochrome()),
      top_line_(console_.Video(), windows_, clock_),
      help_(windows_, messages_, status_, edit_),
      keys_(console_, status_, help_, edit_, {[this] { IdleStep(); }, [this] { WaitForWork(); }}),
      printer_devices_(
          [this](std::string_view name) { return OpenPrinterDevice(name, getenv_, clock_, files_.HostPath(".")); }),
      configuration_(files_, messages_, edit_, printer_, printer_devices_, names_),
      serial_(serial_ports_, clock_, SerialDevicePathsFromEnvironment(getenv_),
              {[this] { IdleStep(); }, [this](const WaitRequest& request) { WaitForWork(request); }},
              {.roots = {}, .trace_path = TraceSetting(getenv_)}) {
  printer_.ResetPrinter();
}

Window& Program::CreateWindowFrom(const WindowLayout& layout) {
  Window& window = windows_.CreateWindow(layout.x, layout.y, layout.width, layout.height,
                                         messages_.MessageText(layout.title_message));
  std::bitset<80> columns;
  // A zero is an unused slot, so column 0 cannot carry a separator. Columns must stay below 80, or
  // set throws.
  for (int column : layout.separators) {
    if (column != 0) columns.set(column);
  }
  if (columns.any()) windows_.DrawSeparators(window, columns);
  return window;
}

bool Program::Startup() {
  if (!LoadProgramMessages(messages_, program_path_)) return false;
  windows_.ClearScreen(console_.StartAttribute());
  top_line_.Paint(messages_.MessageText(kTitleMessage));
  // The image is reset before the plan, which is chosen by the frequency plan byte of the working
  // header.
  ResetImage(true, image_, working_, edit_.FieldMask);
  plan_.ResetPlan(working_.WorkingHeader[header::kFrequencyPlan.offset]);
  help_.Start(CreateWindowFrom(kHelpWindowLayout));
  program_windows_.message_box = &CreateWindowFrom(kMessageBoxLayout);
  // A console that cannot run refuses the start as soon as this returns, and
  // a refused start must leave no PELKOVA.CFG behind.
  if (console_.Problem().empty()) LoadConfiguration();
  return true;
}

void Program::LoadConfiguration() {
  bool loaded = false;
  for (const std::string& path : ConfigFilePlaces(program_path_)) {
    if (!loaded) loaded = configuration_.LoadConfig(path);
  }
  // Saving needs the message box Startup has just created. ApplyConfig follows in both cases,
  // whether the record was loaded or not.
  if (!loaded) SaveConfiguration();
  configuration_.ApplyConfig();
}

// The message box of the moment: Startup's, or the one created with the other windows.
void Program::SaveConfiguration() {
  MessageBoxes boxes(windows_, keys_, status_, edit_, messages_, *program_windows_.message_box);
  configuration_.SaveConfig(boxes);
}

void Program::CreateWindows() {
  for (size_t page = 0; page < kPageLayouts.size(); ++page) {
    program_windows_.pages[page] = &CreateWindowFrom(kPageLayouts[page]);
  }
  program_windows_.channel_table = &CreateWindowFrom(kChannelTableLayout);
  program_windows_.message_box = &CreateWindowFrom(kMessageBoxLayout);
  program_windows_.config = &CreateWindowFrom(kConfigLayout);
  program_windows_.file_name = &CreateWindowFrom(kFileNameLayout);
  program_windows_.file_list = &CreateWindowFrom(kFileListLayout);
  program_windows_.delete_confirm = &CreateWindowFrom(kDeleteConfirmLayout);
}

void Program::IdleStep() {
  top_line_.ShowClock();
  status_.ExpireNotice(clock_.MonotonicNanoseconds());
  printer_.PrintNextChar();
}

// Blocks until a key arrives, the clock's next second is due or the printer
// can take more; not at all while queued text can go out at once.
void Program::WaitForWork(const WaitRequest& extra) {
  WaitRequest request = extra;
  // The clock shows whole seconds, so the sleep lasts for the rest of this one: at 37 hundredths
  // it is (100 - 37) * 10 = 630 ms, and at 0 it is 1000 ms.
  const int clock_ms = printer_.NeedsIdleSteps() ? 0 : (100 - clock_.Now().hundredths) * 10;
  // A negative timeout in extra sets no limit of its own. Otherwise the shorter one wins: 200 ms
  // against 630 ms waits 200.
  request.timeout_ms = extra.timeout_ms < 0 ? clock_ms : std::min(extra.timeout_ms, clock_ms);
  const WatchedDescriptor printer = printer_.Watch();
  if (printer.fd >= 0) request.watch.push_back(printer);
  console_.Wait(request);
}

std::vector<std::string> Program::PrinterReport() const { return printer_devices_.Report(); }

void Program::Run() {
  control_mode_ = ControlMode::kC;
  // Only a single argument is read as the control option; with none or several the mode stays kC.
  if (arguments_.size() == 1) control_mode_ = ParseControlOption(arguments_[0]);
  CreateWindows();
  Workspace workspace({console_,
                       windows_,
                       messages_,
                       status_,
                       keys_,
                       edit_,
                       printer_,
                       program_windows_,
                       image_,
                       working_,
                       plan_,
                       control_mode_,
                       [this] { IdleStep(); },
                       [this] { WaitForWork(); },
                       [this] { top_line_.ShowClock(); },
                       files_,
                       configuration_,
                       names_,
                       serial_,
                       top_line_.ClockSlot(),
                       clock_,
                       AccessSettingFromEnvironment(getenv_),
                       backups_});
  try {
    workspace.RunMainScreen();
  } catch (const HostShutdown&) {
    // Caught here, while the workspace with the user's work still exists.
    if (const std::optional<std::vector<uint8_t>> work = workspace.UnsavedWork()) SaveUnsavedWork(*work);
    // Passing the exception on skips Stop, so on this path a changed configuration is not written
    // and the screen is not cleared here.
    throw;
  }
  Stop();
}

void Program::SaveUnsavedWork(const std::vector<uint8_t>& data_file) {
  saved_work_notes_ = SavedWorkReport(WriteSavedWork(files_, data_file, backups_.path));
}

void Program::Stop() {
  // The save comes first because it may need the message box, which belongs on a screen that is
  // still standing.
  if (configuration_.ConfigChanged()) SaveConfiguration();
  windows_.HideTopWindow();
  windows_.ClearScreen(console_.StartAttribute());
}

}  // namespace pelkova
