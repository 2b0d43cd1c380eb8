#pragma once
// The real program in a terminal of its own, for end-to-end tests: started
// in a fresh working directory, read by rows and columns, and quit the way a
// user quits.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/temp_directory.h"
#include "tests/support/tmux_session.h"

namespace pelkova::testing {

class ProgramSession {
 public:
  struct Options {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    // A file for the program's standard error instead of the terminal, so
    // that what it writes there after the screen is gone can be read.
    // (Initialised, so that option lists that leave it out stay warning-free.)
    std::string standard_error{};
  };

  ProgramSession(const std::string& program, const Options& options);

  TmuxSession& Session() { return *session_; }
  const TempDirectory& Directory() const { return directory_; }
  // Whether the program got as far as its first screen; Error() says why not.
  bool Started();
  std::string Error();

  // Row r of the screen with every character beyond ASCII shown as '#'.
  std::string Row(int row);
  std::string Text(int row, size_t column, size_t width);

  // Esc, then "y" to the quit question ("y" to the unsaved-changes question
  // first when discard is set); true when the program ended with status 0.
  bool Quit(bool discard = false);

 private:
  TempDirectory directory_;
  std::optional<TmuxSession> session_;
};

}  // namespace pelkova::testing
