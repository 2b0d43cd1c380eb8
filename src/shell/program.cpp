#include "shell/program.h"

#include <bitset>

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

Program::Program(Console& console, const Clock& clock, const DosFiles& files, std::string program_path,
                 std::vector<std::string> arguments)
    : console_(console),
      clock_(clock),
      files_(files),
      program_path_(std::move(program_path)),
      arguments_(std::move(arguments)),
      windows_(console),
      messages_(files),
      status_(messages_, console.Video(), windows_.Monochrome()),
      top_line_(console.Video(), windows_, clock),
      help_(windows_, messages_, status_, edit_),
      keys_(console, status_, help_, edit_, {[this] { IdleStep(); }, [this] { WaitForWork(); }}) {}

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

void Program::IdleStep() { top_line_.ShowClock(); }

// Blocks until a key arrives or the clock's next second is due.
void Program::WaitForWork() {
  const int hundredths_left = 100 - clock_.Now().hundredths;
  console_.Wait({.timeout_ms = hundredths_left * 10, .watch = {}});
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
