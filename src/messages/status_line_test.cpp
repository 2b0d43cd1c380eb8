#include "messages/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_.Load({{80,
                     "First \x10"
                     "F1\x10 help"},
                    {81, "Second"},
                    {82, "Third"},
                    {83, "Ends lit\x10"},
                    {84, std::string(90, 'z')},
                    {85,
                     "\x11"
                     "both\x10"}});
  }

  uint16_t StatusCell(int column) const { return screen_[24 * 80 + column]; }
  std::string StatusText() const {
    std::string text;
    for (int c = 0; c < 80; ++c) text += static_cast<char>(StatusCell(c) & 0xFF);
    return text;
  }
  std::string Shown() const { return StatusText().substr(0, StatusText().find('\0')); }

  MessageFileFixture messages_;
  VideoMemory screen_{};
  StatusLine status_{messages_.Store(), screen_, false};
};

TEST_F(StatusLineTest, HighlightBytesSwitchTheAttributeAndAreNotShown) {
  status_.ShowStatus(80);
  EXPECT_EQ(Shown(), "First F1 help");
  EXPECT_EQ(StatusCell(0), 0x7000 | 'F');
  EXPECT_EQ(StatusCell(6), 0x7400 | 'F');
  EXPECT_EQ(StatusCell(7), 0x7400 | '1');
  EXPECT_EQ(StatusCell(8), 0x7000 | ' ');
  EXPECT_EQ(StatusCell(79), 0x7000);  // the rest of the row: character 0
}

TEST_F(StatusLineTest, TheFillTakesTheAttributeReachedAtTheEnd) {
  status_.ShowStatus(83);
  EXPECT_EQ(StatusCell(8), 0x7400);
  EXPECT_EQ(StatusCell(79), 0x7400);
  status_.ShowStatus(85);  // both bits set: back to the plain colour
  EXPECT_EQ(StatusCell(0), 0x7400 | 'b');
  EXPECT_EQ(StatusCell(79), 0x7000);
}

TEST_F(StatusLineTest, MonochromeAttributes) {
  StatusLine mono(messages_.Store(), screen_, true);
  mono.ShowStatus(80);
  EXPECT_EQ(StatusCell(0), 0x0100 | 'F');
  EXPECT_EQ(StatusCell(6), 0x7000 | 'F');
  mono.ShowStatus(85);
  EXPECT_EQ(StatusCell(0), 0x0000 | 'b');
}

TEST_F(StatusLineTest, ALongTextFillsTheRowAndNoMore) {
  screen_[2000] = 0x1234;
  status_.ShowStatus(84);
  EXPECT_EQ(StatusText(), std::string(80, 'z'));
  EXPECT_EQ(screen_[2000], 0x1234);
}

TEST_F(StatusLineTest, NextStatusCyclesThroughTheRange) {
  status_.SetStatus(80, 82);
  EXPECT_EQ(Shown(), "First F1 help");
  status_.NextStatus();
  EXPECT_EQ(Shown(), "Second");
  status_.NextStatus();
  status_.NextStatus();
  EXPECT_EQ(Shown(), "First F1 help");
  status_.SetStatus(81, 81);
  status_.NextStatus();
  EXPECT_EQ(Shown(), "Second");
}

TEST_F(StatusLineTest, TheStackHasElevenLevels) {
  status_.SetStatus(80, 80);
  for (int i = 0; i < 10; ++i) status_.PushStatus(81, 81);
  EXPECT_EQ(status_.Level(), 10);
  status_.PushStatus(82, 82);  // at the top the entry is replaced
  EXPECT_EQ(status_.Level(), 10);
  EXPECT_EQ(Shown(), "Third");
  status_.PopStatus();
  EXPECT_EQ(Shown(), "Second");
  for (int i = 0; i < 9; ++i) status_.PopStatus();
  EXPECT_EQ(status_.Level(), 0);
  EXPECT_EQ(Shown(), "First F1 help");
  screen_.fill(0);
  status_.PopStatus();  // at level 0 the entry is drawn again
  EXPECT_EQ(status_.Level(), 0);
  EXPECT_EQ(Shown(), "First F1 help");
}

TEST_F(StatusLineTest, ANoticeStaysForItsTimeFromTheFirstIdleStepThenTheStatusReturns) {
  constexpr uint64_t kSecond = 1'000'000'000;
  status_.SetStatus(80, 81);
  status_.NextStatus();  // what the user chose to see with Tab
  status_.ShowNotice(
      "Saved \x10"
      "A.DAT\x10");
  EXPECT_EQ(Shown(), "Saved A.DAT");
  EXPECT_EQ(StatusCell(6), 0x7400 | 'A');

  status_.ExpireNotice(100 * kSecond);  // the program waits: the notice's time starts
  status_.ExpireNotice(100 * kSecond + StatusLine::kNoticeNanoseconds - 1);
  EXPECT_EQ(Shown(), "Saved A.DAT");
  status_.ExpireNotice(100 * kSecond + StatusLine::kNoticeNanoseconds);
  EXPECT_EQ(Shown(), "Second");
  EXPECT_EQ(StatusCell(79), 0x7000);
  // Gone: later steps leave the row alone.
  screen_.fill(0);
  status_.ExpireNotice(200 * kSecond);
  EXPECT_EQ(StatusCell(0), 0);
}

TEST_F(StatusLineTest, AStatusShownMeanwhileEndsTheNotice) {
  status_.SetStatus(80, 81);
  status_.ShowNotice("Loaded B.DAT");
  status_.ExpireNotice(0);
  status_.PushStatus(82, 82);  // a box opens over it
  EXPECT_EQ(Shown(), "Third");
  status_.ExpireNotice(StatusLine::kNoticeNanoseconds);
  EXPECT_EQ(Shown(), "Third") << "the box's status stays while the box is open";
  status_.PopStatus();
  EXPECT_EQ(Shown(), "First F1 help");

  // A second notice starts its own time.
  status_.ShowNotice("one");
  status_.ExpireNotice(10);
  status_.ShowNotice("two");
  status_.ExpireNotice(10 + StatusLine::kNoticeNanoseconds);
  EXPECT_EQ(Shown(), "two");
}

}  // namespace
}  // namespace pelkova
