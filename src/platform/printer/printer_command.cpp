/*
 * Starts a shell command with a pipe as its input and an in-memory file as its output, and tells
 * without waiting how it ended. Start sets up both descriptors, has SpawnSettings place them in
 * the child and gives the pipe's write end to the caller, who must close it before the command can
 * see the end of its input. Finished reaps the child and keeps its status; Failed and Outcome only
 * read what is kept, so they know of an end only after Finished has seen it.
 */
#include "platform/printer/printer_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

extern char** environ;

namespace pelkova {
namespace {

constexpr size_t kLongestOutputLine = 200;

// Undoes what the program has set up for itself: its blocked signals and
// handlers, and the signals it ignores, must not reach the command.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // Returns 0 or the first error; later steps are then skipped. The spawn functions return their
  // error codes instead of setting errno.
  int Prepare(int input, int output, const std::string& directory) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t reset;
    sigemptyset(&reset);
    for (int signal_number :
         {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCONT, SIGTSTP, SIGWINCH, SIGCHLD, SIGXFSZ}) {
      sigaddset(&reset, signal_number);
    }
    int result = 0;
    if (result == 0) result = posix_spawnattr_setsigmask(&attributes_, &none);
    if (result == 0) result = posix_spawnattr_setsigdefault(&attributes_, &reset);
    // Its own process group: a hang-up or a key meant for the program's
    // terminal does not cut a report short.
    if (result == 0) result = posix_spawnattr_setpgroup(&attributes_, 0);
    if (result == 0) {
      result = posix_spawnattr_setflags(&attributes_,
                                        POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    if (result == 0) result = posix_spawn_file_actions_adddup2(&actions_, input, STDIN_FILENO);
    if (result == 0) result = posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO);
    if (result == 0) result = posix_spawn_file_actions_adddup2(&actions_, output, STDERR_FILENO);
    if (result == 0 && !directory.empty()) result = posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
    // File actions run in the order they were added, so this must come after the dup2 calls: it
    // closes the descriptors they copy from.
    if (result == 0) result = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    return result;
  }

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

// The source is left with pid_ -1 and output_fd_ -1, so its destructor neither reaps the child nor
// closes the file a second time.
PrinterCommand::PrinterCommand(PrinterCommand&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      output_fd_(std::exchange(other.output_fd_, -1)),
      finished_(other.finished_),
      status_(other.status_) {}

PrinterCommand& PrinterCommand::operator=(PrinterCommand&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = std::exchange(other.pid_, -1);
    output_fd_ = std::exchange(other.output_fd_, -1);
    finished_ = other.finished_;
    status_ = other.status_;
  }
  return *this;
}

PrinterCommand::~PrinterCommand() { Release(); }

void PrinterCommand::Release() {
  // Reaps a child that has already ended, so it does not stay a zombie; one still running is not
  // waited for.
  if (pid_ > 0) Finished();
  if (output_fd_ >= 0) close(output_fd_);
  pid_ = -1;
  output_fd_ = -1;
}

int PrinterCommand::Start(const std::string& command, const std::string& directory, int& input_fd) {
  std::array<int, 2> pipe_ends;
  // Close-on-exec keeps the write end out of other commands started meanwhile; a copy held there
  // would keep this command from seeing the end of its input.
  if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0) return errno;
  int output = memfd_create("printer-command-output", MFD_CLOEXEC);
  if (output < 0) {
    int error = errno;
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return error;
  }
  SpawnSettings settings;
  int result = settings.Prepare(pipe_ends[0], output, directory);
  const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  if (result == 0) {
    result = posix_spawn(&pid, "/bin/sh", settings.Actions(), settings.Attributes(),
                         const_cast<char* const*>(arguments), environ);
  }
  // The child has its own copy. With this one left open, writing after the command has gone would
  // not fail with EPIPE.
  close(pipe_ends[0]);
  if (result != 0) {
    close(pipe_ends[1]);
    close(output);
    return result;
  }
  // Only now is the earlier command let go: a failed Start leaves this object and input_fd as they
  // were.
  Release();
  pid_ = pid;
  output_fd_ = output;
  finished_ = false;
  input_fd = pipe_ends[1];
  return 0;
}

bool PrinterCommand::Finished() {
  if (finished_ || pid_ <= 0) return true;
  int status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(pid_, &status, WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == 0) return false;
  // Set once the child is reaped, so that waitpid is not called again for a pid the system may
  // have given to another process.
  finished_ = true;
  // ECHILD: someone else reaped it; nothing is known of how it ended.
  status_ = reaped == pid_ ? status : 0;
  return true;
}

std::string PrinterCommand::FirstOutputLine() const {
  if (output_fd_ < 0) return {};
  std::array<char, 1024> text;
  // Reading at offset 0 leaves the file position alone; the child shares it and may still be
  // writing.
  ssize_t count = pread(output_fd_, text.data(), text.size(), 0);
  if (count <= 0) return {};
  std::string_view output(text.data(), static_cast<size_t>(count));
  size_t start = output.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  size_t end = output.find_first_of("\r\n", start);
  // Output of "\n  lp: error\r\nmore" gives "lp: error": leading blanks and empty lines are
  // skipped, and the line ends at the first CR or LF.
  std::string line(output.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
  if (line.size() > kLongestOutputLine) line.resize(kLongestOutputLine);
  return line;
}

bool PrinterCommand::Failed() const {
  return finished_ && ((WIFEXITED(status_) && WEXITSTATUS(status_) != 0) || WIFSIGNALED(status_));
}

std::string PrinterCommand::Outcome() const {
  std::string outcome;
  if (Failed() && WIFEXITED(status_)) {
    outcome = "exited with status " + std::to_string(WEXITSTATUS(status_));
  } else if (Failed()) {
    outcome = "was ended by signal " + std::to_string(WTERMSIG(status_));
  }
  std::string line = FirstOutputLine();
  if (line.empty()) return outcome;
  return outcome.empty() ? line : outcome + ": " + line;
}

}  // namespace pelkova
