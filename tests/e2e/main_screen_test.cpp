// The real program in a real terminal: walking and editing the main screen.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_session.h"

namespace pelkova {
namespace {

using testing::ProgramSession;

class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(program_.Started()) << program_.Error();
  }

  // Waits until row shows text.
  bool RowShows(int row, const std::string& text) {
    return program_.Session().WaitUntil(
        [&](const std::string&) { return program_.Row(row).find(text) != std::string::npos; });
  }

  ProgramSession program_{std::string(PELKOVA_BIN_DIR) + "/pelkova", {}};
};

TEST_F(MainScreenTest, EditedFieldsShowTheirNewValuesAndQuittingAsksAboutThem) {
  TmuxSession& session = program_.Session();
  // Field 2, the radio ID: a number typed over the old one.
  session.SendKeys({"Down"});
  session.SendText("1234");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(RowShows(6, "1234")) << program_.Error();
  // Field 3, a choice: Space steps to the next item and the field stays current.
  EXPECT_NE(program_.Row(7).find("12.8MHz "), std::string::npos);
  session.SendKeys({"Space"});
  ASSERT_TRUE(RowShows(7, "10.24MHz")) << program_.Error();
  // Esc on a number field does not commit what was typed, and asks about the changes.
  session.SendKeys({"Up"});
  session.SendText("99");
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForText("Discard")) << program_.Error();
  EXPECT_NE(program_.Row(6).find("1234"), std::string::npos);
  session.SendKeys({"n"});
  ASSERT_TRUE(session.WaitUntil([](const std::string& s) { return s.find("Discard") == std::string::npos; }));
  EXPECT_TRUE(session.Running());
  EXPECT_TRUE(program_.Quit(true));
}

TEST_F(MainScreenTest, PageKeysBringThePagesToTheFront) {
  program_.Session().SendKeys({"PgDn"});
  ASSERT_TRUE(RowShows(2, "General timing"));
  program_.Session().SendKeys({"PgDn"});
  ASSERT_TRUE(RowShows(4, "General signalling")) << program_.Error();
  program_.Session().SendKeys({"PgUp", "PgUp", "PgUp"});  // back past page 0 to page 5
  ASSERT_TRUE(RowShows(6, "Channel settings")) << program_.Error();
  EXPECT_TRUE(program_.Quit());
}

}  // namespace
}  // namespace pelkova
