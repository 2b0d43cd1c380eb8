// The real program in a real terminal: the running clock, the status line
// and the help viewer.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/screen_capture.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_session.h"

namespace pelkova {
namespace {

using testing::CaptureRow;
using testing::TempDirectory;

const std::string kProgram = std::string(PELKOVA_BIN_DIR) + "/pelkova";

std::string Text(const std::string& screen, int row, size_t column, size_t width) {
  const std::u32string line = CaptureRow(screen, row);
  std::string text;
  for (size_t i = column; i < column + width; ++i) text += i < line.size() && line[i] < 128 ? char(line[i]) : ' ';
  return text;
}

class InteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession::Options options;
    options.command = {kProgram};
    options.working_directory = work_.Path().string();
    session_.emplace(options);
    ASSERT_TRUE(session_->Started()) << session_->Error();
    ASSERT_TRUE(session_->WaitForText("2.01")) << session_->Capture();
  }
  void TearDown() override {
    if (session_ && session_->Running()) {
      session_->SendKeys({"Escape"});
      EXPECT_TRUE(session_->WaitForText("quit"));
      session_->SendKeys({"y"});
      EXPECT_EQ(session_->WaitForExit(), 0);
    }
  }

  TempDirectory work_;
  std::optional<TmuxSession> session_;
};

TEST_F(InteractionTest, TheClockTicksOnTheTopLine) {
  const std::string first = Text(session_->Capture(), 0, 71, 8);
  EXPECT_EQ(first[2], ':');
  EXPECT_EQ(first[5], ':');
  EXPECT_TRUE(session_->WaitUntil([&](const std::string& screen) { return Text(screen, 0, 71, 8) != first; },
                                  std::chrono::milliseconds(3000)))
      << first;
  const std::string date = Text(session_->Capture(), 0, 59, 11);
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[6], '-');
  EXPECT_EQ(date.substr(7, 2), "20");
}

TEST_F(InteractionTest, TabStepsTheStatusLine) {
  ASSERT_TRUE(session_->WaitForText("F6 Read radio"));
  session_->SendKeys({"Tab"});
  ASSERT_TRUE(session_->WaitForText("F7 Channels")) << session_->Capture();
  session_->SendKeys({"Tab"});
  ASSERT_TRUE(session_->WaitForText("F6 Read radio")) << session_->Capture();
}

TEST_F(InteractionTest, F1ShowsTheHelpPageWithItsFooterAndEscRestoresTheScreen) {
  const std::string before = session_->Capture();
  session_->SendKeys({"F1"});
  ASSERT_TRUE(session_->WaitForText("Radio model.")) << session_->Capture();
  std::string screen = session_->Capture();
  EXPECT_EQ(Text(screen, 8, 10, 4), "Help");                   // the title bar of the window at (8, 8)
  EXPECT_EQ(Text(screen, 10, 10, 12), "Radio model.");
  EXPECT_EQ(Text(screen, 20, 10, 29), "Esc or Space: close this help");
  EXPECT_EQ(Text(screen, 24, 1, 6), "Esc or");                  // status message 90

  session_->SendKeys({"Tab"});
  session_->SendKeys({"F1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  screen = session_->Capture();
  EXPECT_EQ(Text(screen, 24, 1, 6), "Esc or") << "Tab inside the help keeps its status message";
  EXPECT_EQ(Text(screen, 10, 10, 12), "Radio model.");

  session_->SendKeys({"Escape"});
  ASSERT_TRUE(session_->WaitUntil([](const std::string& s) { return s.find("Radio model.") == std::string::npos; }));
  screen = session_->Capture();
  for (int row = 1; row < 25; ++row) EXPECT_EQ(CaptureRow(screen, row), CaptureRow(before, row)) << row;
  EXPECT_TRUE(session_->Running()) << "Esc closed the help, not the program";
}

}  // namespace
}  // namespace pelkova
