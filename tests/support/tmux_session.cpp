#include "tests/support/tmux_session.h"

#include "tests/support/run_program.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace pelkova {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSession = "main";
constexpr auto kPollInterval = 20ms;
// After the server is gone, how long the pane's process may take to end
// before it is killed outright.
constexpr auto kExitGrace = 2s;

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

// A process that has ended but was not reaped yet (its parent, the server,
// is gone) counts as ended.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return kill(pid, 0) == 0 || errno == EPERM;
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name_end = text.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= text.size()) return false;
  const char state = text[name_end + 2];
  return state != 'Z' && state != 'X';
}

}  // namespace

bool TmuxSession::Available() { return RunProgram({"tmux", "-V"}).ok; }

TmuxSession::TmuxSession(const Options& options) {
  std::string directory = (std::filesystem::temp_directory_path() / "pelkova-tmux-XXXXXX").string();
  if (mkdtemp(directory.data()) == nullptr) {
    error_ = std::string("cannot make a directory for the session: ") + std::strerror(errno);
    return;
  }
  directory_ = directory;
  socket_ = directory_ + "/socket";

  const std::string size = std::to_string(options.columns) + "x" + std::to_string(options.rows);
  const std::string config = directory_ + "/tmux.conf";
  {
    std::ofstream file(config);
    // The pane keeps the whole window (no status line) and stays after its
    // command ends, so that the exit status and last screen can be read.
    file << "set -s escape-time 10\n"
         << "set -g status off\n"
         << "set -g remain-on-exit on\n"
         << "set -g default-size " << size << "\n"
         << "set -g default-shell /bin/sh\n"
         << "set -g default-terminal " << ShellQuote(options.term) << "\n";
    if (!file) {
      error_ = "cannot write " + config;
      return;
    }
  }

  // The pane's shell waits for the command and writes its exit status to a
  // file: tmux itself may leave an ended pane process unreaped, its status unknown.
  status_file_ = directory_ + "/status";
  std::string command;
  for (const std::string& argument : options.command) command += ShellQuote(argument) + " ";
  command += "; echo $? > " + ShellQuote(status_file_);

  std::vector<std::string> arguments = {
      "new-session", "-d", "-s", kSession, "-x", std::to_string(options.columns), "-y", std::to_string(options.rows)};
  if (!options.working_directory.empty()) {
    arguments.push_back("-c");
    arguments.push_back(options.working_directory);
  }
  // The program keeps saved work in the backups folder: a run of a test
  // neither finds the user's own there nor leaves any behind. (Later
  // settings of the same name win.)
  std::vector<std::pair<std::string, std::string>> environment = {{"PELKOVA_BACKUPS", ""},
                                                                  {"XDG_STATE_HOME", directory_ + "/state"}};
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  for (const auto& [name, value] : environment) {
    arguments.push_back("-e");
    arguments.push_back(name + "=" + value);
  }
  arguments.push_back(command);

  std::vector<std::string> with_config = {"tmux", "-S", socket_, "-f", config};
  with_config.insert(with_config.end(), arguments.begin(), arguments.end());
  const CommandResult started = RunProgram(with_config);
  if (!started.ok) {
    error_ = "tmux new-session failed: " + started.output;
    return;
  }
  started_ = true;
  if (auto pid = PaneFormat("#{pane_pid}")) process_id_ = std::atoi(pid->c_str());
}

TmuxSession::~TmuxSession() {
  if (started_) {
    Tmux({"kill-server"});
    // The server hangs up on the pane; what survives that is killed.
    if (process_id_) {
      const auto deadline = std::chrono::steady_clock::now() + kExitGrace;
      while (Alive(*process_id_) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollInterval);
      }
      // The pane leads its own process group, which goes with it.
      if (Alive(*process_id_)) kill(-*process_id_, SIGKILL);
    }
  }
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

bool TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", kSession};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Tmux(arguments).ok;
}

bool TmuxSession::SendText(std::string_view text) {
  return Tmux({"send-keys", "-t", kSession, "-l", "--", std::string(text)}).ok;
}

bool TmuxSession::Resize(int columns, int rows) {
  return Tmux({"resize-window", "-t", kSession, "-x", std::to_string(columns), "-y", std::to_string(rows)}).ok;
}

std::string TmuxSession::Capture() { return Capture(false); }

std::string TmuxSession::CaptureWithAttributes() { return Capture(true); }

std::string TmuxSession::Capture(bool attributes) {
  std::vector<std::string> arguments = {"capture-pane", "-p", "-t", kSession};
  if (attributes) arguments.push_back("-e");
  const CommandResult result = Tmux(arguments);
  return result.ok ? result.output : std::string();
}

bool TmuxSession::WaitUntil(const std::function<bool(const std::string&)>& condition, Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition(Capture())) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool TmuxSession::WaitForText(std::string_view text, Duration timeout) {
  return WaitUntil([text](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
}

// The command is the one child of the pane's shell.
std::optional<pid_t> TmuxSession::ProcessId() {
  if (!process_id_ || !Running()) return std::nullopt;
  const std::string pid = std::to_string(*process_id_);
  std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
  pid_t child = 0;
  if (!(children >> child)) return std::nullopt;
  return child;
}

bool TmuxSession::Running() { return !ExitStatus() && PaneFormat("#{pane_dead}") == std::optional<std::string>("0"); }

std::optional<int> TmuxSession::ExitStatus() {
  std::ifstream file(status_file_);
  std::string status;
  if (!std::getline(file, status) || file.eof()) return std::nullopt;  // not yet written to its end
  return std::atoi(status.c_str());
}

std::optional<int> TmuxSession::WaitForExit(Duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto status = ExitStatus()) return status;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

CommandResult TmuxSession::Tmux(std::vector<std::string> arguments) {
  if (!started_) return {};
  arguments.insert(arguments.begin(), {"tmux", "-S", socket_});
  return RunProgram(arguments);
}

std::optional<std::string> TmuxSession::PaneFormat(const std::string& format) {
  const CommandResult result = Tmux({"display-message", "-p", "-t", kSession, format});
  if (!result.ok) return std::nullopt;
  std::string text = result.output;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace pelkova
