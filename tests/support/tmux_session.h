#pragma once
// Runs a command in a terminal of its own for end-to-end tests: a detached
// tmux session, 80 x 25 unless told otherwise, on a private server that the
// destructor kills together with whatever still runs in it.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"

namespace pelkova {

class TmuxSession {
 public:
  struct Options {
    // The program and its arguments, run without a shell in between.
    std::vector<std::string> command;
    std::string working_directory;  // empty: the current one
    // Besides those of the test; the backups folder is one of the session's
    // own unless this names another.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string term = "tmux-256color";
    int columns = 80;
    int rows = 25;
  };
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kDefaultTimeout{5000};

  // Whether a tmux program is there to run sessions at all.
  static bool Available();

  explicit TmuxSession(const Options& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // False when the session could not be started; Error() says why.
  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }

  // Key names as tmux knows them: "Enter", "Escape", "F1", "Up", "M-x", "C-c".
  bool SendKeys(const std::vector<std::string>& keys);
  // Text typed as it is, character by character.
  bool SendText(std::string_view text);
  bool Resize(int columns, int rows);

  // The screen as text, one line per row, trailing blanks cut.
  std::string Capture();
  // The same with the attributes as terminal escape sequences.
  std::string CaptureWithAttributes();
  // Polls the screen until the condition holds or the time is up; true when it held.
  bool WaitUntil(const std::function<bool(const std::string& screen)>& condition, Duration timeout = kDefaultTimeout);
  bool WaitForText(std::string_view text, Duration timeout = kDefaultTimeout);

  // The process in the pane, while it runs.
  std::optional<pid_t> ProcessId();
  bool Running();
  // The exit status once the command has ended; 128 + n when signal n ended it.
  std::optional<int> ExitStatus();
  std::optional<int> WaitForExit(Duration timeout = kDefaultTimeout);

 private:
  CommandResult Tmux(std::vector<std::string> arguments);
  std::optional<std::string> PaneFormat(const std::string& format);
  std::string Capture(bool attributes);

  std::string directory_;  // private to this session: socket and config
  std::string socket_;
  std::string status_file_;
  bool started_ = false;
  std::string error_;
  std::optional<pid_t> process_id_;
};

}  // namespace pelkova
