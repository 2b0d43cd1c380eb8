// The real program in a real terminal: the channel table beside the channel
// page, and template mode with the edit lock.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_session.h"

namespace pelkova {
namespace {

using testing::ProgramSession;

// Screen rows of the table window at (0, 10): its caption row, then one row
// per channel.
constexpr int kCaptionRow = 11;
constexpr int kFirstChannelRow = 12;
// The channel number in the title bar of the channel page at (42, 6).
constexpr int kChannelPageTitleRow = 6;
constexpr int kChannelNumberColumn = 74;

class ChannelTableEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(program_.Started()) << program_.Error();
  }

  bool Shows(int row, size_t column, const std::string& text) {
    return program_.Session().WaitUntil(
        [&](const std::string&) { return program_.Text(row, column, text.size()) == text; });
  }
  bool RowShows(int row, const std::string& text) {
    return program_.Session().WaitUntil(
        [&](const std::string&) { return program_.Row(row).find(text) != std::string::npos; });
  }
  // The channel and display-digit columns of table row r.
  std::string ChannelAndDigits(int r) { return program_.Text(kFirstChannelRow + r, 1, 14); }

  ProgramSession program_{std::string(PELKOVA_BIN_DIR) + "/pelkova", {}};
};

TEST_F(ChannelTableEndToEndTest, TheTableEditsTheChannelListAndTheChannelPageFollowsItsCursor) {
  TmuxSession& session = program_.Session();
  session.SendKeys({"PgUp"});  // page 5, the channel page, to the front
  ASSERT_TRUE(RowShows(kChannelPageTitleRow, "Channel settings")) << program_.Error();
  ASSERT_TRUE(Shows(kChannelPageTitleRow, kChannelNumberColumn, "  1")) << program_.Error();

  session.SendKeys({"F7"});
  ASSERT_TRUE(RowShows(10, "Channel table")) << program_.Error();
  EXPECT_EQ(program_.Text(kCaptionRow, 1, 36), "Chan#Grp #Disp# TX Freq  # RX Freq  ");
  EXPECT_EQ(program_.Text(kFirstChannelRow, 1, 36), "  1 #  1 # 00 # N/A      # N/A      ");
  EXPECT_NE(program_.Row(24).find("Renumber"), std::string::npos) << program_.Row(24);

  session.SendKeys({"IC"});
  session.SendKeys({"IC"});
  ASSERT_TRUE(Shows(kFirstChannelRow + 2, 1, "  3 ")) << program_.Error();

  session.SendKeys({"Down"});
  ASSERT_TRUE(Shows(kChannelPageTitleRow, kChannelNumberColumn, "  2")) << program_.Error();
  session.SendKeys({"End"});
  ASSERT_TRUE(Shows(kChannelPageTitleRow, kChannelNumberColumn, "  3")) << program_.Error();

  session.SendKeys({"F8"});
  ASSERT_TRUE(Shows(kFirstChannelRow + 2, 1, "  3 #  1 # 03 ")) << program_.Error();
  EXPECT_EQ(ChannelAndDigits(0), "  1 #  1 # 01 ");
  EXPECT_EQ(ChannelAndDigits(1), "  2 #  1 # 02 ");

  session.SendKeys({"Home"});
  ASSERT_TRUE(Shows(kChannelPageTitleRow, kChannelNumberColumn, "  1")) << program_.Error();
  session.SendKeys({"DC"});
  ASSERT_TRUE(Shows(kFirstChannelRow + 2, 1, "    #")) << program_.Error();
  EXPECT_EQ(ChannelAndDigits(0), "  1 #  1 # 02 ");  // the former channel 2 moved up
  EXPECT_EQ(ChannelAndDigits(1), "  2 #  1 # 03 ");

  session.SendKeys({"Down"});
  ASSERT_TRUE(Shows(kChannelPageTitleRow, kChannelNumberColumn, "  2")) << program_.Error();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitUntil([&](const std::string&) {
    return program_.Row(10).find("Channel table") == std::string::npos;
  })) << program_.Error();
  EXPECT_EQ(program_.Text(kChannelPageTitleRow, kChannelNumberColumn, 3), "  2");
  EXPECT_NE(program_.Row(24).find("F6 Read radio"), std::string::npos) << program_.Row(24);

  // The table changed the image: quitting asks about it.
  EXPECT_TRUE(program_.Quit(true));
}

TEST_F(ChannelTableEndToEndTest, AllFieldsOffInTemplateModeLocksEditingAndAllOnUnlocksIt) {
  TmuxSession& session = program_.Session();
  ASSERT_TRUE(Shows(0, 40, "       EDIT       ")) << program_.Error();
  const std::string model = program_.Text(5, 27, 6);  // field 1 on the front page

  session.SendKeys({"F9"});
  ASSERT_TRUE(Shows(0, 40, "     TEMPLATE     ")) << program_.Error();
  EXPECT_NE(program_.Row(24).find("TEMPLATE"), std::string::npos) << program_.Row(24);
  EXPECT_EQ(program_.Text(5, 26, 1), "#");  // the marker left of the current field
  session.SendKeys({"F4"});
  session.SendKeys({"F9"});
  ASSERT_TRUE(Shows(0, 40, " EDIT MODE LOCKED ")) << program_.Error();
  EXPECT_EQ(program_.Text(5, 26, 1), " ");

  // Nothing can be changed: not the model, not the radio ID below it.
  session.SendKeys({"Space"});
  session.SendKeys({"Down"});
  session.SendText("77");
  session.SendKeys({"Enter"});
  session.SendKeys({"F9"});
  ASSERT_TRUE(Shows(0, 40, "     TEMPLATE     ")) << program_.Error();
  EXPECT_EQ(program_.Text(5, 27, 6), model);
  EXPECT_EQ(program_.Row(6).find("77"), std::string::npos) << program_.Row(6);

  session.SendKeys({"F5"});
  session.SendKeys({"Escape"});  // Esc leaves template mode as F9 does
  ASSERT_TRUE(Shows(0, 40, "       EDIT       ")) << program_.Error();
  session.SendKeys({"Down"});
  session.SendText("77");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(RowShows(6, "77")) << program_.Error();
  EXPECT_TRUE(program_.Quit(true));
}

}  // namespace
}  // namespace pelkova
