// The whole program on the memory console: what a save, a load, a saved
// configuration and a queued report say on the status line, that the status
// line comes back on its own after a few seconds, and that a failure still
// shows its box instead.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/memory_console.h"
#include "shell/program.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using testing::FileSizeLimit;
using testing::MessageFileFixture;
using testing::TempDirectory;

constexpr char kArrow = 26;

std::vector<KeyCode> Typed(std::vector<KeyCode> before, std::string_view text, std::vector<KeyCode> after) {
  before.insert(before.end(), text.begin(), text.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

class ProgramNoticesTest : public ::testing::Test {
 protected:
  // The status row at three moments after the keys: at once, just before a
  // notice's time is up, and when it is.
  struct Seen {
    std::vector<std::string> screens;  // while the keys were typed
    std::string at_once;
    std::string mode_at_once;  // the mode field of the top line
    std::string just_before;
    std::string after;
  };

  ProgramNoticesTest() {
    messages_.Load({{10, "Radio Programmer"},
                    {11, "Message"},
                    {14, "Data file"},
                    {44, "CFG: disk error. A abandons."},
                    {71, "Not loaded."},
                    {75, "Saved "},
                    {76, "Loaded "},
                    {77, "Configuration saved in "},
                    {78, "Channel report queued for "},
                    {79, std::string(" ") + kArrow + " "},
                    {80, "main status"},
                    {81, "more status"},
                    {86, "box status"},
                    {87, "name status"},
                    {95, "File name"},
                    {108, "Quit? (Y/N)"},
                    {111, "Not written: "}});
    clock_.Set({.year = 2026, .month = 12, .day = 25, .hour = 13, .minute = 32, .second = 12});
  }

  Program MakeProgram() {
    return Program(Host{console_, clock_, files_, [](const char*) -> const char* { return nullptr; }},
                   messages_.Directory().Join("PELKOVA.EXE"), {});
  }

  std::string StatusRow() const {
    std::string row = console_.RowText(24);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }

  // Hands the keys over one at a time, each when the program waits for it;
  // then, with nothing to do, lets the time pass; then quits.
  Seen Run(const std::vector<KeyCode>& keys) {
    Program program = MakeProgram();
    EXPECT_TRUE(program.Startup());
    Seen seen;
    console_.SetWaitHook([&, next = size_t{0}, phase = 0](const WaitRequest&) mutable {
      if (next < keys.size()) {
        seen.screens.push_back(console_.ScreenText());
        console_.PushKeyCode(keys[next++]);
        return true;
      }
      switch (phase++) {
        case 0:
          seen.at_once = StatusRow();
          seen.mode_at_once = console_.Text(40, 0, 18);
          clock_.Advance(StatusLine::kNoticeNanoseconds - 1);
          return true;
        case 1:
          seen.just_before = StatusRow();
          clock_.Advance(1);
          return true;
        case 2:
          seen.after = StatusRow();
          console_.PushKeyCode(key::kEsc);
          console_.PushKeyCode('y');
          return true;
        default: return false;
      }
    });
    program.Run();
    EXPECT_EQ(console_.KeysLeft(), 0u);
    return seen;
  }

  bool Shown(const Seen& seen, std::string_view text) const {
    for (const std::string& screen : seen.screens) {
      if (screen.find(text) != std::string::npos) return true;
    }
    return false;
  }

  MessageFileFixture messages_;
  TempDirectory work_;
  DosFiles files_{work_.Path().string()};
  MemoryConsole console_;
  SettableClock clock_;
};

TEST_F(ProgramNoticesTest, EachSuccessIsToldForAFewSecondsThenTheStatusLineReturns) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    std::string notice;
    std::string status_after;
  };
  const std::string report_file = "LPT1-20261225-133212.PRN";
  const Case cases[] = {
      {"F2", Typed({key::kF2}, "SITE1.DAT", {key::kEnter}), "Saved SITE1.DAT", "main status"},
      {"F3 of the file just saved", Typed({key::kF3}, "SITE1.DAT", {key::kEnter}), "Loaded SITE1.DAT", "main status"},
      {"Alt-W", {key::kAltW}, "Configuration saved in PELKOVA.CFG", "main status"},
      {"Alt-W with the second status line shown",
       {key::kTab, key::kAltW},
       "Configuration saved in PELKOVA.CFG",
       "more status"},
      {"F8", {key::kF8}, std::string("Channel report queued for LPT1 ") + kArrow + " " + report_file, "main status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen seen = Run(c.keys);
    EXPECT_EQ(seen.at_once, c.notice);
    EXPECT_EQ(seen.just_before, c.notice);
    EXPECT_EQ(seen.after, c.status_after);
    EXPECT_EQ(seen.mode_at_once, "       EDIT       ");
  }
  // The report went where its notice said.
  EXPECT_GT(work_.ReadFile(report_file).size(), 0u);
}

TEST_F(ProgramNoticesTest, AFailureShowsItsBoxAndNoNotice) {
  work_.WriteFile("BAD.DAT", {1, 2, 3});
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;  // the last one closes the box
    const char* box;
    rlim_t file_size_limit;
  };
  const Case cases[] = {
      {"F2 into a missing folder", Typed({key::kF2}, "NODIR\\SITE1.DAT", {key::kEnter, key::kSpace}),
       "Not written:", RLIM_INFINITY},
      {"F3 of no data file", Typed({key::kF3}, "BAD.DAT", {key::kEnter, key::kSpace}), "Not loaded.", RLIM_INFINITY},
      {"Alt-W on a full disk", {key::kAltW, 'a'}, "CFG: disk error.", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seen seen;
    {
      const FileSizeLimit limit(c.file_size_limit);
      seen = Run(c.keys);
    }
    EXPECT_TRUE(Shown(seen, c.box));
    EXPECT_EQ(seen.at_once, "main status");
    EXPECT_EQ(seen.after, "main status");
  }
}

}  // namespace
}  // namespace pelkova
