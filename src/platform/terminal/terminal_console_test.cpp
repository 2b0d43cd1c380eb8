/*
 * Checks the terminal console where it cannot take a terminal over: the problem is reported, and
 * waits end in HostShutdown with the expected signal.
 */
#include "platform/terminal/terminal_console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pelkova {
namespace {

// Keeps a unit test from taking over the terminal it may be run from.
class NoTerminalType {
 public:
  // An empty TERM is a problem in itself, so the console refuses to start even when run from a
  // terminal. It must be in place before the console is constructed, which is when TERM is read.
  NoTerminalType() {
    if (const char* term = std::getenv("TERM")) saved_ = term;
    setenv("TERM", "", 1);
  }
  ~NoTerminalType() {
    if (saved_) {
      setenv("TERM", saved_->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }

 private:
  std::optional<std::string> saved_;
};

std::optional<int> ShutdownSignalOfWait(Console& console) {
  try {
    console.Wait(WaitRequest{0, {}});
  } catch (const HostShutdown& shutdown) {
    return shutdown.SignalNumber();
  }
  return std::nullopt;
}

TEST(TerminalConsoleTest, WithoutATerminalTheRunEndsAtTheFirstWait) {
  const NoTerminalType no_terminal;
  TerminalConsole console;
  EXPECT_FALSE(console.Problem().empty());
  EXPECT_EQ(console.VideoMode(), kMonochromeTextMode);
  EXPECT_FALSE(console.KeyWaiting());
  EXPECT_EQ(ShutdownSignalOfWait(console), SIGHUP);
  EXPECT_THROW(console.ReadKey(), HostShutdown);
}

TEST(TerminalConsoleTest, ShutdownSignalEndsTheNextWaitBeforeAnythingElse) {
  const NoTerminalType no_terminal;
  TerminalConsole console;
  raise(SIGCONT);
  // SIGTERM must win over the SIGHUP that the missing terminal would give; the SIGCONT before it
  // ends nothing.
  raise(SIGTERM);
  EXPECT_EQ(ShutdownSignalOfWait(console), SIGTERM);
  raise(SIGINT);
  EXPECT_EQ(ShutdownSignalOfWait(console), SIGINT);
}

}  // namespace
}  // namespace pelkova
