#include "shell/program.h"

#include <bitset>

#include "platform/printer_targets.h"
#include "shell/program_path.h"
#include "shell/top_line.h"
#include "shell/window_layout.h"

namespace pelkova {

namespace {

constexpr int kTitleMessage = 10;
constexpr int kMainStatusFirst = 80;
constexpr int kMainStatusLast = 81;
constexpr int kFirstFieldHelp = 400;

}  // namespace

Program::Program(const Host& host, std::string program_path, std::vector<std::string> arguments)
    : console_(host.console),
      clock_(host.clock),
      files_(host.files),
      getenv_(host.getenv),
      program_path_(std::move(program_path)),
      arguments_(std::move(arguments)),
      windows_(console_),
      messages_(files_),
      status_(messages_, console_.Video(), windows_.Monochrome()),
      top_line_(console_.Video(), windows_, clock_),
      help_(windows_, messages_, status_, edit_),
      keys_(console_, status_, help_, edit_, {[this] { IdleStep(); }, [this] { WaitForWork(); }}) {
  printer_.ResetPrinter();
}

Window& Program::CreateWindowFrom(const WindowLayout& layout) {
  Window& window = windows_.CreateWindow(layout.x, layout.y, layout.width, layout.height,
                                         messages_.MessageText(layout.title_message));
  std::bitset<80> columns;
  for (int column : layout.separators) {
    if (column != 0) columns.set(column);
  }
  if (columns.any()) windows_.DrawSeparators(window, columns);
  return window;
}

bool Program::Startup() {
  const std::string message_path = BesideProgram(program_path_, "PELKOVA.MSG");
  if (messages_.LoadMessageFile(message_path, MessageStore::kCapacity) != MessageStore::kLoaded) return false;
  windows_.ClearScreen(console_.StartAttribute());
  top_line_.Paint(messages_.MessageText(kTitleMessage));
  help_.Start();
  program_windows_.message_box = &CreateWindowFrom(kMessageBoxLayout);
  // A cleared configuration names LPT1.
  printer_device_ = OpenPrinterDevice("LPT1", getenv_, clock_, files_.HostPath("."));
  printer_.SetDevice(printer_device_.get());
  return true;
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
  printer_.PrintNextChar();
}

// Blocks until a key arrives, the clock's next second is due or the printer
// can take more; not at all while queued text can go out at once.
void Program::WaitForWork() {
  WaitRequest request;
  request.timeout_ms = printer_.NeedsIdleSteps() ? 0 : (100 - clock_.Now().hundredths) * 10;
  const WatchedDescriptor printer = printer_.Watch();
  if (printer.fd >= 0) request.watch.push_back(printer);
  console_.Wait(request);
}

std::vector<std::string> Program::PrinterReport() const {
  return printer_device_ ? printer_device_->Report() : std::vector<std::string>{};
}

void Program::Run() {
  CreateWindows();
  RunFrontPage();
  Stop();
}

// Until the parameter screen takes over, the front page stands alone with
// the main screen's status messages and the help of its first field, and
// Esc or Alt-X end the run.
void Program::RunFrontPage() {
  windows_.Display(*program_windows_.pages[0]);
  status_.SetStatus(kMainStatusFirst, kMainStatusLast);
  messages_.SetHelpTopic(kFirstFieldHelp);
  for (;;) {
    const KeyCode k = keys_.ReadKey();
    if (k == key::kEsc || k == key::kAltX) return;
  }
}

void Program::Stop() {
  windows_.HideTopWindow();
  windows_.ClearScreen(console_.StartAttribute());
}

}  // namespace pelkova
