/*
 * Takes one shell command through a whole session: start, greeting, typed answer, and that answer
 * coming back as the exit status.
 */
#include "tests/support/tmux_session.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

TEST(TmuxSessionTest, RunsCommandInItsOwnTerminalAndReportsItsEnd) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession::Options options;
  // Greets with the environment and the terminal's size, then exits with what it reads.
  options.command = {"sh", "-c",
                     "printf 'hello %s %sx%s' \"$GREETING\" \"$(tput cols)\" \"$(tput lines)\";"
                     " read answer; exit \"$answer\""};
  options.environment = {{"GREETING", "there"}};
  options.working_directory = "/";
  TmuxSession session(options);
  ASSERT_TRUE(session.Started()) << session.Error();

  // The size is the default of Options. Once the greeting shows, the shell goes on to wait in
  // read, so the checks below meet a live process.
  ASSERT_TRUE(session.WaitForText("hello there 80x25")) << session.Capture();
  EXPECT_TRUE(session.Running());
  EXPECT_TRUE(session.ProcessId().has_value());
  EXPECT_EQ(session.ExitStatus(), std::nullopt);

  // Enter completes the read, the command runs exit 7, and the pane's outer shell writes 7 to the
  // status file.
  ASSERT_TRUE(session.SendText("7"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  EXPECT_EQ(session.WaitForExit(), 7);
  EXPECT_FALSE(session.Running());
}

}  // namespace
}  // namespace pelkova
