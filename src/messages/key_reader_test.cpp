/*
 * Pushes keys into a MemoryConsole and reads them back through a KeyReader joined to a real status
 * line, window manager and help viewer. The tests compare the keys returned, the text on the
 * screen, EscapePressed and the number of idle steps and waits. Where the reader must run dry
 * first, a wait hook supplies the next keys from inside ReadKey. The last test calls
 * LayoutHelpPage directly, without a console.
 */
#include "messages/key_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/memory_console.h"
#include "shell/window_layout.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

class KeyReaderTest : public ::testing::Test {
 protected:
  KeyReaderTest() {
    messages_.Load({{12, "Help"}, {80, "main one"}, {81, "main two"}, {90, "help status"}},
                   {{400, "The first field holds the radio model."}, {600, "Esc or Space: close"}});
    help_.Start(windows_.CreateWindow(kHelpWindowLayout.x, kHelpWindowLayout.y, kHelpWindowLayout.width,
                                      kHelpWindowLayout.height, "Help"));
    status_.SetStatus(80, 81);
  }

  KeyCode Read() { return keys_.ReadKey(); }
  // Eleven columns hold "help status" exactly; the eight letters of "main one" and "main two" come
  // back with three blanks.
  std::string StatusText() { return console_.Text(0, 24, 11); }

  // Members are built in this order, and the later ones are given the earlier ones, so a member
  // must stay below those it uses.
  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState state_;
  HelpViewer help_{windows_, messages_.Store(), status_, state_};
  int idle_steps_ = 0;
  KeyReader keys_{console_, status_, help_, state_, {[this] { ++idle_steps_; }, [this] { console_.Wait({}); }}};
};

TEST_F(KeyReaderTest, OrdinaryAndExtendedKeys) {
  console_.PushKeyCode('a');
  console_.PushKeyCode(key::kF2);
  console_.PushKeyCode(key::kAltX);
  EXPECT_EQ(Read(), 'a');
  EXPECT_EQ(Read(), key::kF2);
  EXPECT_EQ(Read(), key::kAltX);
  EXPECT_FALSE(state_.EscapePressed);
}

TEST_F(KeyReaderTest, EscIsReturnedAndNoted) {
  console_.PushKeyCode(key::kEsc);
  EXPECT_EQ(Read(), key::kEsc);
  EXPECT_TRUE(state_.EscapePressed);
}

TEST_F(KeyReaderTest, TabStepsTheStatusLineAndIsNeverReturned) {
  EXPECT_EQ(StatusText(), "main one   ");
  console_.PushKeyCode(key::kTab);
  console_.PushKeyCode('x');
  // Tab queues nothing, so the same ReadKey call goes on to its next turn and finds 'x'.
  EXPECT_EQ(Read(), 'x');
  EXPECT_EQ(StatusText(), "main two   ");
}

TEST_F(KeyReaderTest, TheIdleStepRunsOnEveryTurnAndTheHostWaitsBetweenKeys) {
  console_.PushKeyCode('a');
  Read();
  EXPECT_EQ(idle_steps_, 1);  // also in the turn that returns the key
  EXPECT_EQ(console_.Waits(), 0);
  int hook_calls = 0;
  console_.SetWaitHook([&](const WaitRequest&) {
    if (++hook_calls == 3) console_.PushKeyCode('b');
    return true;
  });
  // Three turns find no key, and each runs the idle step and then waits; the third wait pushes
  // 'b', which the fourth turn returns. That makes four idle steps and three waits.
  EXPECT_EQ(Read(), 'b');
  EXPECT_EQ(console_.Waits(), 3);
  EXPECT_EQ(idle_steps_, 1 + 4);
}

TEST_F(KeyReaderTest, F1ShowsTheHelpPageUntilEscAndRestoresTheScreen) {
  messages_.Store().SetHelpTopic(400);
  const VideoMemory before = console_.Video();
  bool checked = false;
  console_.PushKeyCode(key::kF1);
  console_.SetWaitHook([&](const WaitRequest&) {
    // The first wait pushes all the keys the test needs, so a later one has nothing to add.
    if (checked) return false;
    checked = true;
    // The help window at (8, 8): its text area starts at column 10, row 10.
    EXPECT_TRUE(help_.HelpActive());
    // The page text has 38 characters, and nine blanks fill the row to the layout width of 47.
    EXPECT_EQ(console_.Text(10, 10, 47), "The first field holds the radio model." + std::string(9, ' '));
    // The footer is page 600, the topic 400 plus kHelpFooterOffset, on row 10 + kHelpLastRow = 20.
    EXPECT_EQ(console_.Text(10, 20, 20), "Esc or Space: close ");
    EXPECT_EQ(console_.Text(10, 9, 30), std::string(30, ' '));
    EXPECT_EQ(StatusText(), "help status");
    console_.PushKeyCode(key::kTab);  // stays on the viewer's one status message
    console_.PushKeyCode(key::kF1);   // an ordinary key inside the viewer
    console_.PushKeyCode('q');
    console_.PushKeyCode(key::kEsc);
    console_.PushKeyCode('z');
    return true;
  });
  // One call spans the whole visit: the viewer reads F1, 'q' and Esc through nested ReadKey calls,
  // then the outer call resumes and returns 'z'.
  EXPECT_EQ(Read(), 'z');
  EXPECT_TRUE(checked);
  EXPECT_FALSE(help_.HelpActive());
  EXPECT_FALSE(state_.EscapePressed);  // cleared, although Esc closed the viewer
  EXPECT_EQ(console_.Video(), before);
}

TEST_F(KeyReaderTest, ATopicWithoutAPageShowsBlankRows) {
  messages_.Store().SetHelpTopic(401);
  console_.PushKeyCode(key::kF1);
  console_.SetWaitHook([&](const WaitRequest&) {
    if (console_.KeysLeft() > 0) return false;
    // Neither page 401 nor its footer 601 was loaded, so the footer row is blank too.
    for (int row = 10; row <= 20; ++row) EXPECT_EQ(console_.Text(10, row, 47), std::string(47, ' ')) << row;
    console_.PushKeyCode(key::kSpace);
    console_.PushKeyCode('k');
    return true;
  });
  EXPECT_EQ(Read(), 'k');
}

TEST_F(KeyReaderTest, ALongPageStopsAtTheFooterRowAndLeavesTheScreenBelowAlone) {
  std::string page;
  // Each word has 44 or 45 characters, so two never share a row of 47 and the page lays out as 20
  // rows, more than the window shows.
  for (int i = 0; i < 20; ++i) page += "row" + std::to_string(i) + std::string(40, 'x') + " ";
  messages_.Load({{12, "Help"}, {80, "main one"}, {81, "main two"}, {90, "help status"}},
                 {{402, page}, {602, "footer"}});
  messages_.Store().SetHelpTopic(402);
  const VideoMemory before = console_.Video();
  console_.PushKeyCode(key::kF1);
  console_.SetWaitHook([&](const WaitRequest&) {
    if (console_.KeysLeft() > 0) return false;
    EXPECT_EQ(console_.Text(10, 19, 5), "row9x");
    EXPECT_EQ(console_.Text(10, 20, 6), "footer");  // row 10: the footer over the page's eleventh row
    // Row 24 is left out because the status line is there.
    for (int row = 22; row < 24; ++row) EXPECT_EQ(console_.Text(0, row, 80), std::string(80, ' ')) << row;
    console_.PushKeyCode(key::kEsc);
    console_.PushKeyCode('k');
    return true;
  });
  EXPECT_EQ(Read(), 'k');
  EXPECT_EQ(console_.Video(), before);
}

TEST(HelpLayoutTest, WordsWrapAtTheLastBlankOfTheRow) {
  struct Case {
    std::string page;
    std::vector<std::string> rows;
  };
  const std::string a40(40, 'a'), x46(46, 'x'), x50(50, 'x');
  const Case cases[] = {
      {"", {}},
      {"short text", {"short text"}},
      {a40 + " bbbbbb c", {a40, "bbbbbb c"}},  // a word that ends at column 47 moves on
      {x50, {std::string(47, 'x'), "xxx"}},    // a word longer than the row is cut
      {" " + x46 + "yy zz", {x46, "yy zz"}},   // only the first blank: the whole row is taken
      {"one  two", {"one  two"}},
      {std::string(46, 'c') + "  dd", {std::string(46, 'c'), "dd"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows = LayoutHelpPage(c.page);
    // Layout keeps trailing blanks: "short text" comes back 46 characters long, as the row is
    // padded to 47 and cut before its last blank. For a row of blanks alone, npos + 1 wraps to 0
    // and the whole row is erased.
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);  // rows are written blank-padded
    EXPECT_EQ(rows, c.rows) << c.page;
  }
}

}  // namespace
}  // namespace pelkova
