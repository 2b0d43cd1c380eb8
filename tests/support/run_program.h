#pragma once
// Runs a program to its end without a terminal, for tests: its output
// (standard output and error together) captured, and killed when it takes
// longer than the time given. The caller's tmux, if any, is kept out of its
// environment.

#include <chrono>
#include <string>
#include <vector>

namespace pelkova {

// A finished program: whether it ended with status 0, its exit status (128 +
// n when signal n ended it; -1 when it did not start or was killed for its
// time), and what it wrote.
struct CommandResult {
  bool ok = false;
  int exit_status = -1;
  std::string output;
};

// No single command of a test should take longer; a stuck one is killed.
inline constexpr std::chrono::milliseconds kCommandTimeout{10000};

// The program is looked for on the PATH when its name has no "/".
CommandResult RunProgram(const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout = kCommandTimeout);

}  // namespace pelkova
