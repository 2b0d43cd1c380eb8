// The real program in a real terminal: the running clock, the status line
// and the help viewer.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/program_session.h"

namespace pelkova {
namespace {

using testing::ProgramSession;

// Drives the program through a tmux session and compares text read from fixed screen positions.
// Each test gets a fixture, and so a program session, of its own, which is constructed before
// SetUp checks for tmux and a successful start. Tests send keys, wait for the screen to show the
// effect, then read cells by row, column and length. TearDown quits a program that is still
// running.
class InteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(program_.Started()) << program_.Error();
  }
  void TearDown() override {
    // TearDown also runs after a skip or a failed start, when there may be nothing to quit.
    if (program_.Session().Running()) {
      EXPECT_TRUE(program_.Quit());
    }
  }

  ProgramSession program_{std::string(PELKOVA_BIN_DIR) + "/pelkova", {}};
};

TEST_F(InteractionTest, TheClockTicksOnTheTopLine) {
  const std::string first = program_.Text(0, 71, 8);
  EXPECT_EQ(first[2], ':');
  EXPECT_EQ(first[5], ':');
  // Three seconds leave room for several ticks, so a slow redraw does not fail the test.
  EXPECT_TRUE(program_.Session().WaitUntil([&](const std::string&) { return program_.Text(0, 71, 8) != first; },
                                           std::chrono::milliseconds(3000)))
      << first;
  // Eleven cells from column 59 end at 69, just before the clock at 71; with dashes at 2 and 6,
  // the year starts at 7.
  const std::string date = program_.Text(0, 59, 11);
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[6], '-');
  EXPECT_EQ(date.substr(7, 2), "20");
}

TEST_F(InteractionTest, TabStepsTheStatusLine) {
  ASSERT_TRUE(program_.Session().WaitForText("F6 Read radio"));
  program_.Session().SendKeys({"Tab"});
  // Waiting for F7 first matters: the F6 text is already on screen, so the last wait could
  // otherwise pass before either Tab took effect.
  ASSERT_TRUE(program_.Session().WaitForText("F7 Channels")) << program_.Error();
  program_.Session().SendKeys({"Tab"});
  ASSERT_TRUE(program_.Session().WaitForText("F6 Read radio")) << program_.Error();
}

TEST_F(InteractionTest, F1ShowsTheHelpPageWithItsFooterAndEscRestoresTheScreen) {
  std::vector<std::string> before;
  // Row 0 is left out because its clock changes between the two readings.
  for (int row = 1; row < 25; ++row) before.push_back(program_.Row(row));
  program_.Session().SendKeys({"F1"});
  ASSERT_TRUE(program_.Session().WaitForText("Radio model.")) << program_.Error();
  EXPECT_EQ(program_.Text(8, 10, 4), "Help");  // the title bar of the window at (8, 8)
  EXPECT_EQ(program_.Text(10, 10, 12), "Radio model.");
  EXPECT_EQ(program_.Text(20, 10, 29), "Esc or Space: close this help");
  EXPECT_EQ(program_.Text(24, 1, 6), "Esc or");  // status message 90

  program_.Session().SendKeys({"Tab"});
  program_.Session().SendKeys({"F1"});
  // The keys should change nothing, so there is no text to wait for; a fixed pause gives a wrong
  // change time to appear.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(program_.Text(24, 1, 6), "Esc or") << "Tab inside the help keeps its status message";
  EXPECT_EQ(program_.Text(10, 10, 12), "Radio model.");

  program_.Session().SendKeys({"Escape"});
  ASSERT_TRUE(
      program_.Session().WaitUntil([](const std::string& s) { return s.find("Radio model.") == std::string::npos; }));
  for (int row = 1; row < 25; ++row) EXPECT_EQ(program_.Row(row), before[row - 1]) << row;
  EXPECT_TRUE(program_.Session().Running()) << "Esc closed the help, not the program";
}

}  // namespace
}  // namespace pelkova
