// The real program in a real terminal: startup, the top line, quitting, the
// fatal error without its message file, and a start refused without a
// terminal it can run on.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_copy.h"
#include "tests/support/screen_capture.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_session.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::CaptureRow;
using testing::ProgramCopy;
using testing::TempDirectory;

// The tmux checks put the program in a session of its own and read its screen, while the plain
// ones run it through a shell pipe and read its text and exit status. Where a tmux check expects a
// running program, it waits for the title before it sends a key or a signal, so that neither comes
// before the program is ready. An end is judged by the exit status and, in some checks, by what is
// left on the screen or in the working folder.
const std::string kBinDir = PELKOVA_BIN_DIR;
// Built from kBinDir while the test program starts, so it must stay below it: globals of one
// source file are initialised in the order they are written.
const std::string kProgram = kBinDir + "/pelkova";
constexpr std::string_view kTitle = "PELKOVA radio programming";

// Runs a command without a terminal and gives its exit status and what it wrote.
std::pair<int, std::string> RunPlain(const std::string& command) {
  std::string output;
  // The redirections bind to the last command of the text only: in "cd X && ./pelkova" they apply
  // to ./pelkova. With a pipe as output and /dev/null as input, the program has no terminal on
  // either.
  FILE* pipe = popen((command + " 2>&1 </dev/null").c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  // Closed only after the read loop has met the end of the output; pclose then waits for the shell
  // and gives its status.
  const int status = pclose(pipe);
  // An exit status lies between 0 and 255, so -1 for an end by a signal cannot pass for one.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class StartupTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running. The StartupPlainTest checks do not use this
  // fixture and run without tmux.
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  TmuxSession::Options InOtherDirectory() const {
    TmuxSession::Options options;
    options.command = {kProgram};
    options.working_directory = work_.Path().string();
    return options;
  }

  // Belongs to the fixture and so outlives the session that a test body holds: the folder is still
  // there when the session is torn down.
  TempDirectory work_;
};

TEST_F(StartupTest, TheTopLineAndFrontPageAppearAndEscapeQuits) {
  TmuxSession session(InOtherDirectory());
  ASSERT_TRUE(session.Started()) << session.Error();
  ASSERT_TRUE(session.WaitForText(kTitle)) << session.Capture();
  const std::string screen = session.Capture();

  // One character stands for one column here. The size is asserted, not just expected, because
  // reading top[79] from a shorter row would be out of range.
  const std::u32string top = CaptureRow(screen, 0);
  ASSERT_GE(top.size(), 80u) << screen;
  // The bars bound the fields checked below: between 32 and 39 lie columns 33 to 38, the six of "
  // 2.01 ", and between 39 and 58 lie 40 to 57, the eighteen of the centred EDIT.
  for (size_t column : {0, 32, 39, 58, 70, 79}) EXPECT_EQ(top[column], U'│') << column;
  EXPECT_EQ(top.substr(2, kTitle.size()), std::u32string(kTitle.begin(), kTitle.end()));
  EXPECT_EQ(top.substr(33, 6), U" 2.01 ");
  EXPECT_EQ(top.substr(40, 18), U"       EDIT       ");
  EXPECT_EQ(CaptureRow(screen, 2).substr(0, 1), U"╔");
  EXPECT_EQ(CaptureRow(screen, 22).substr(0, 1), U"╚");

  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("quit")) << session.Capture();
  ASSERT_TRUE(session.SendKeys({"y"}));
  // An empty result, when the program has not ended in time, is unequal to 0 and fails as well.
  EXPECT_EQ(session.WaitForExit(), 0) << session.Capture();
  EXPECT_EQ(session.Capture().find("PELKOVA"), std::string::npos) << "the terminal was not restored";
}

TEST_F(StartupTest, AltXAsksAndNoStays) {
  TmuxSession session(InOtherDirectory());
  ASSERT_TRUE(session.Started()) << session.Error();
  ASSERT_TRUE(session.WaitForText(kTitle)) << session.Capture();
  ASSERT_TRUE(session.SendKeys({"M-x"}));
  ASSERT_TRUE(session.WaitForText("quit")) << session.Capture();
  ASSERT_TRUE(session.SendKeys({"n"}));
  // The question must be gone before Alt-X is sent again, or the next wait for "quit" could be met
  // by the old one still on the screen.
  ASSERT_TRUE(session.WaitUntil([](const std::string& s) { return s.find("quit") == std::string::npos; }));
  ASSERT_TRUE(session.SendKeys({"M-x"}));
  ASSERT_TRUE(session.WaitForText("quit")) << session.Capture();
  // A capital letter here, a small one in the other checks: both must be taken as yes.
  ASSERT_TRUE(session.SendKeys({"Y"}));
  EXPECT_EQ(session.WaitForExit(), 0) << session.Capture();
}

TEST_F(StartupTest, SigtermEndsTheProgramInOrder) {
  TmuxSession session(InOtherDirectory());
  ASSERT_TRUE(session.Started()) << session.Error();
  ASSERT_TRUE(session.WaitForText(kTitle)) << session.Capture();
  const std::optional<pid_t> pid = session.ProcessId();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(kill(*pid, SIGTERM), 0);
  // SIGTERM is 15, so the status is 143, the value a shell reports for a program ended by that
  // signal.
  EXPECT_EQ(session.WaitForExit(), 128 + SIGTERM) << session.Capture();
  EXPECT_EQ(session.Capture().find("PELKOVA"), std::string::npos) << "the terminal was not restored";
}

// A terminal of a type terminfo does not know: the start is refused before
// PELKOVA.CFG would be written. (A copy of the program, so that none found
// beside it stops it from writing one in any case.)
TEST_F(StartupTest, AStartOnAnUnknownTerminalTypeIsRefusedAndWritesNothing) {
  const ProgramCopy copy(kBinDir);
  const TempDirectory logs;
  // The log has a folder of its own because work_ must still be empty at the end.
  const std::string errors = logs.Join("stderr");
  TmuxSession::Options options = InOtherDirectory();
  // Standard error to a file: the pane may not yet show what a program
  // writes the moment it starts.
  options.command = {"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", copy.Program(), errors};
  options.term = "unknown-xyz";
  TmuxSession session(options);
  ASSERT_TRUE(session.Started()) << session.Error();
  EXPECT_EQ(session.WaitForExit(), 1) << session.Capture();
  const std::vector<uint8_t> written = logs.ReadFile("stderr");
  EXPECT_EQ(std::string(written.begin(), written.end()), "pelkova: unknown terminal type \"unknown-xyz\"\n");
  EXPECT_TRUE(fs::is_empty(work_.Path()));
}

TEST_F(StartupTest, OtherKeysDoNotQuit) {
  TmuxSession session(InOtherDirectory());
  ASSERT_TRUE(session.Started()) << session.Error();
  ASSERT_TRUE(session.WaitForText(kTitle)) << session.Capture();
  // Ctrl-C and Ctrl-Z would interrupt or suspend a program that left these keys to the terminal.
  ASSERT_TRUE(session.SendKeys({"a", "Enter", "C-c", "C-z", "Up"}));
  // The version is on the screen from the start, so this shows only that the screen is still up;
  // the next line shows that the program still runs.
  ASSERT_TRUE(session.WaitForText("2.01"));
  // No exit within 300 ms is the wanted result. The Escape that follows shows that keys are still
  // answered.
  EXPECT_FALSE(session.WaitForExit(std::chrono::milliseconds(300)).has_value());
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("quit")) << session.Capture();
  ASSERT_TRUE(session.SendKeys({"y"}));
  EXPECT_EQ(session.WaitForExit(), 0) << session.Capture();
}

TEST(StartupPlainTest, WithoutItsMessageFileTheProgramStopsWithTheFatalError) {
  TempDirectory alone;
  const fs::path copy = alone.Path() / "pelkova";
  fs::copy_file(kProgram, copy);
  fs::permissions(copy, fs::perms::owner_all);
  const auto [status, output] = RunPlain("cd " + alone.Path().string() + " && ./pelkova");
  EXPECT_EQ(status, 1);
  // RunPlain gives no terminal either, yet the message file is what is complained of: the program
  // must look for it before it checks its terminal.
  EXPECT_EQ(output, "Fatal Error: Message file not found\n");
}

TEST(StartupPlainTest, AStartWithoutATerminalIsRefusedAndWritesNothing) {
  const ProgramCopy copy(kBinDir);
  TempDirectory work;
  const auto [status, output] = RunPlain("cd " + work.Path().string() + " && " + copy.Program());
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output, "pelkova: standard input and output must be a terminal\n");
  EXPECT_TRUE(fs::is_empty(work.Path()));
}

TEST(StartupPlainTest, VersionAndHelp) {
  // Both options must be answered without a terminal, unlike a plain start.
  const auto [version_status, version] = RunPlain(kProgram + " --version");
  EXPECT_EQ(version_status, 0);
  EXPECT_EQ(version, "pelkova 2.01\n");
  const auto [help_status, help] = RunPlain(kProgram + " --help");
  EXPECT_EQ(help_status, 0);
  for (const char* expected :
       {"/CONTROL=", "PELKOVA_COM1", "PELKOVA_ACCESS", "PELKOVA_TRACE", "PELKOVA_BACKUPS", "PELKOVA_LPT1", "2.01"}) {
    EXPECT_NE(help.find(expected), std::string::npos) << expected;
  }
}

}  // namespace
}  // namespace pelkova
