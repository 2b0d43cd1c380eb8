// The real program in a real terminal: walking and editing the main screen.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_capture.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_session.h"

namespace pelkova {
namespace {

using testing::CaptureRow;
using testing::TempDirectory;

const std::string kProgram = std::string(PELKOVA_BIN_DIR) + "/pelkova";

std::string Row(const std::string& screen, int row) {
  std::string text;
  for (char32_t c : CaptureRow(screen, row)) text += c < 128 ? char(c) : '#';
  return text;
}

class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession::Options options;
    options.command = {kProgram};
    options.working_directory = work_.Path().string();
    session_.emplace(options);
    ASSERT_TRUE(session_->Started()) << session_->Error();
    ASSERT_TRUE(session_->WaitForText("Radio model")) << session_->Capture();
  }

  bool Shows(const std::string& text) { return session_->WaitForText(text); }

  TempDirectory work_;
  std::optional<TmuxSession> session_;
};

TEST_F(MainScreenTest, EditedFieldsShowTheirNewValuesAndQuittingAsksAboutThem) {
  // Field 2, the radio ID: a number typed over the old one.
  session_->SendKeys({"Down"});
  session_->SendText("1234");
  session_->SendKeys({"Enter"});
  ASSERT_TRUE(session_->WaitUntil([](const std::string& s) { return Row(s, 6).find("1234") != std::string::npos; }))
      << session_->Capture();
  // Field 3, a choice: Space steps to the next item and the field stays current.
  EXPECT_NE(Row(session_->Capture(), 7).find("12.8 MHz"), std::string::npos);
  session_->SendKeys({"Space"});
  ASSERT_TRUE(session_->WaitUntil([](const std::string& s) { return Row(s, 7).find("10.24MHz") != std::string::npos; }))
      << session_->Capture();
  // Esc on a number field does not commit what was typed.
  session_->SendKeys({"Up"});
  session_->SendText("99");
  session_->SendKeys({"Escape"});
  ASSERT_TRUE(Shows("Discard")) << session_->Capture();
  EXPECT_NE(Row(session_->Capture(), 6).find("1234"), std::string::npos);
  session_->SendKeys({"n"});
  ASSERT_TRUE(session_->WaitUntil([](const std::string& s) { return s.find("Discard") == std::string::npos; }));
  EXPECT_TRUE(session_->Running());

  session_->SendKeys({"M-x"});
  ASSERT_TRUE(Shows("Discard")) << session_->Capture();
  session_->SendKeys({"y"});
  ASSERT_TRUE(Shows("quit")) << session_->Capture();
  session_->SendKeys({"y"});
  EXPECT_EQ(session_->WaitForExit(), 0) << session_->Capture();
}

TEST_F(MainScreenTest, PageKeysBringThePagesToTheFront) {
  session_->SendKeys({"PgDn"});
  ASSERT_TRUE(session_->WaitUntil([](const std::string& s) { return Row(s, 2).find("General timing") != std::string::npos; }));
  session_->SendKeys({"PgDn"});
  ASSERT_TRUE(session_->WaitUntil([](const std::string& s) {
    return Row(s, 4).find("General signalling") != std::string::npos;
  })) << session_->Capture();
  session_->SendKeys({"PgUp", "PgUp", "PgUp"});  // back past page 0 to page 5
  ASSERT_TRUE(session_->WaitUntil([](const std::string& s) {
    return Row(s, 6).find("Channel settings") != std::string::npos;
  })) << session_->Capture();
  session_->SendKeys({"Escape"});
  ASSERT_TRUE(Shows("quit"));
  session_->SendKeys({"y"});
  EXPECT_EQ(session_->WaitForExit(), 0);
}

}  // namespace
}  // namespace pelkova
