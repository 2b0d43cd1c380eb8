/*
 * Checks where the program looks for files that lie beside it, then runs the whole program on a
 * console kept in memory. A test loads the message texts, calls Startup and then Run, which comes
 * back once the keys it was given have confirmed the quit. Keys are either queued before Run or
 * pushed by a wait hook while the program waits; the hook can also read the screen or move the
 * clock at that moment. Console, clock and files belong to the fixture and reach each Program
 * through its host.
 */
#include "shell/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/byte_order.h"
#include "platform/terminal/memory_console.h"
#include "shell/program_path.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

TEST(ProgramPathTest, FilesBesideTheProgramReplaceItsFileNameThenLieInTheInstalledDataFolder) {
  struct Case {
    const char* program;
    std::vector<std::string> expected;
  };
  // From /opt/radio/PELKOVA.EXE the first place swaps the file name, and the second goes one
  // directory up, from /opt/radio to /opt, and down into share/pelkova. At the root there is no
  // way up, so the second place is /share/pelkova; a bare name has no directory to shorten and
  // uses .. instead. The name has to match in case and be the last part of the path.
  const Case cases[] = {
      {"/opt/radio/PELKOVA.EXE", {"/opt/radio/PELKOVA.MSG", "/opt/share/pelkova/PELKOVA.MSG"}},
      {"/usr/bin/PELKOVA.EXE", {"/usr/bin/PELKOVA.MSG", "/usr/share/pelkova/PELKOVA.MSG"}},
      {"/PELKOVA.EXE", {"/PELKOVA.MSG", "/share/pelkova/PELKOVA.MSG"}},
      {"PELKOVA.EXE", {"PELKOVA.MSG", "../share/pelkova/PELKOVA.MSG"}},
      // Another name: the current directory only.
      {"/opt/radio/pelkova.exe", {"PELKOVA.MSG"}},
      {"/opt/radio/other", {"PELKOVA.MSG"}},
      {"/opt/PELKOVA.EXE/other", {"PELKOVA.MSG"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlacesBesideProgram(c.program, "PELKOVA.MSG"), c.expected) << c.program;
}

TEST(ProgramPathTest, TheRunningExecutableIsNamedByItsRealPath) {
  // The argument has no say here: the result is the path of the running test executable.
  const std::string path = ProgramPath("ignored");
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("unit_tests"), std::string::npos);  // not named pelkova: kept as it is
}

class ProgramTest : public ::testing::Test {
 protected:
  // Has to run before Startup, which fails without the file. The first letters matter to the tests
  // that read single cells: G opens page 0, T page 1, H the help window and C the channel table.
  void LoadTexts() {
    messages_.Load(
        {{10, "Radio Programmer"}, {11, "Message"}, {12, "Help"}, {62, "General"}, {63, "Timing"}, {66, "Channels"}});
  }
  Program MakeProgram(std::vector<std::string> arguments = {}) {
    return Program(Host{console_, clock_, files_, [](const char*) -> const char* { return nullptr; }},
                   messages_.Directory().Join("PELKOVA.EXE"), std::move(arguments));
  }
  // Runs until the first wait for a key after the display pass, then quits.
  std::string RunAndReadTitleOfPage0(Program& program) {
    std::string title;
    console_.SetWaitHook([&](const WaitRequest&) {
      if (!title.empty()) return false;
      title = console_.Text(2, 2, 36);
      console_.PushKeyCode(key::kEsc);
      console_.PushKeyCode('y');
      return true;
    });
    program.Run();
    return title;
  }

  MessageFileFixture messages_;
  DosFiles files_{messages_.Directory().Path().string()};
  MemoryConsole console_;
  SettableClock clock_;
};

TEST_F(ProgramTest, StartupFailsWithoutTheMessageFileAndShowsNothing) {
  const VideoMemory before = console_.Video();
  Program program = MakeProgram();
  EXPECT_FALSE(program.Startup());
  EXPECT_EQ(console_.Video(), before);
  EXPECT_EQ(console_.Presentations(), 0);
}

TEST_F(ProgramTest, StartupPaintsTheTopLine) {
  LoadTexts();
  clock_.Set({.year = 2026, .month = 12, .day = 22, .hour = 13, .minute = 45, .second = 7});
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  const std::string top = console_.RowText(0);
  // The six bars, 0xB3 in code page 437, leave fields of 31, 6, 18, 11 and 8 columns between them;
  // the last two just fit the date and the time.
  for (int column : {0, 32, 39, 58, 70, 79}) EXPECT_EQ(console_.CharacterAt(column, 0), 0xB3) << column;
  EXPECT_EQ(top.substr(1, 16), "Radio Programmer");
  EXPECT_EQ(top.substr(33, 6), " 2.01 ");
  EXPECT_EQ(top.substr(40, 18), "       EDIT       ");
  EXPECT_EQ(top.substr(59, 11), "22-Dec-2026");
  EXPECT_EQ(top.substr(71, 8), "13:45:07");
  for (int column = 0; column < 80; ++column) EXPECT_EQ(console_.AttributeAt(column, 0), 0x70) << column;
  EXPECT_EQ(console_.RowText(1), std::string(80, ' '));
  EXPECT_EQ(console_.AttributeAt(0, 1), 0x07);
}

TEST_F(ProgramTest, RunShowsTheMainScreenAndAConfirmedEscapeStopsInOrder) {
  LoadTexts();
  // Set before the program starts, as the attribute it finds then is the one it clears the screen
  // with at the end; 1E differs from the 07 and 70 of the top two rows.
  console_.SetStartAttribute(0x1E);
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  console_.PushKeyCode(key::kEsc);
  console_.PushKeyCode('y');
  program.Run();

  // The screen presented while the program waited: the main screen, page 0 in front.
  const VideoMemory& shown = console_.PresentedFrame();
  // The end clears the video memory without presenting it, so this frame is still the one of the
  // wait. A cell lies at row * 80 + column, with the character in the low byte.
  EXPECT_EQ(shown[2 * 80 + 0] & 0xFF, 0xC9);
  EXPECT_EQ(shown[2 * 80 + 2] & 0xFF, 'G');
  EXPECT_EQ(shown[5 * 80 + 25] & 0xFF, 0xB3);
  EXPECT_EQ(shown[2 * 80 + 42] & 0xFF, 'T');  // page 1 beside it
  EXPECT_EQ(shown[22 * 80 + 25] & 0xFF, 0xCF);
  EXPECT_EQ(console_.KeysLeft(), 0u);

  // Stopped: the screen cleared in the attribute found at start, cursor home.
  for (int row = 0; row < 25; ++row) EXPECT_EQ(console_.RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(console_.AttributeAt(40, 12), 0x1E);
  EXPECT_EQ(console_.Cursor().column, 0);
  EXPECT_EQ(console_.Cursor().row, 0);
}

TEST_F(ProgramTest, TheClockRunsWhileTheDateStaysThatOfTheStart) {
  LoadTexts();
  clock_.Set({.year = 2026, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59});
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  std::string date_seen;
  console_.SetWaitHook([&, first = true](const WaitRequest& request) mutable {
    EXPECT_LE(request.timeout_ms, 1000);
    if (first) {
      first = false;
      clock_.Set({.year = 2027, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 3});
      // True without a key ends the wait all the same, so the program goes round once more and
      // paints the new time before the next wait.
      return true;
    }
    date_seen = console_.Text(59, 0, 11);
    EXPECT_EQ(console_.Text(71, 0, 8), "00:00:03");
    console_.PushKeyCode(key::kEsc);
    console_.PushKeyCode('y');
    return true;
  });
  program.Run();
  EXPECT_EQ(date_seen, "31-Dec-2026");
}

TEST_F(ProgramTest, TheControlOptionShowsItsModeAndSetsTheBitOfField47) {
  LoadTexts();
  struct Case {
    std::vector<std::string> arguments;
    const char* heading;
    bool bit;
  };
  const Case cases[] = {
      {{"/control=e"}, "(Control=E)", true},
      {{"/CONTROL=C"}, "(Control=C)", false},
      {{}, "(Control=C)", false},
      {{"/CONTROL=E", "more"}, "(Control=C)", false},  // two arguments: the option is not looked at
  };
  for (const Case& c : cases) {
    Program program = MakeProgram(c.arguments);
    ASSERT_TRUE(program.Startup());
    // Startup leaves the bit at 0 even with E given; it is set in the course of Run.
    EXPECT_EQ(header::kControlModeE.Read(program.Working().WorkingHeader), 0);
    const std::string title = RunAndReadTitleOfPage0(program);
    EXPECT_EQ(title.substr(20, 11), c.heading) << title;
    EXPECT_EQ(header::kControlModeE.Read(program.Working().WorkingHeader) != 0, c.bit);
  }
}

TEST_F(ProgramTest, F4ResetsTheImageAfterAYesAndEditingResumesWhereItWas) {
  LoadTexts();
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  // Down goes to field 2, 7 is typed and Enter moves on to field 3. The first F4 is answered no,
  // so the queue runs dry at the question of the second, where the hook takes over.
  for (KeyCode k : {key::kDown, KeyCode('7'), key::kEnter, key::kF4, KeyCode('n'), key::kF4}) console_.PushKeyCode(k);
  int field_after_reset = -1;
  uint16_t id_before_reset = 0xFFFF;
  console_.SetWaitHook([&](const WaitRequest&) {
    if (id_before_reset == 0xFFFF && console_.KeysLeft() == 0) {
      id_before_reset = ReadBig16(program.Working().WorkingHeader, 2);
      console_.PushKeyCode('y');  // the reset question
      return true;
    }
    if (field_after_reset >= 0) return false;
    // Help topic 400 belongs to field 1, so 402 gives 3, the field Enter had moved to before the
    // reset.
    field_after_reset = program.Messages().HelpTopic() - 399;
    for (KeyCode k : {key::kEsc, KeyCode('y'), KeyCode('y')}) console_.PushKeyCode(k);
    return true;
  });
  program.Run();
  EXPECT_EQ(id_before_reset, 7);  // the first F4 was answered no
  EXPECT_EQ(ReadBig16(program.Working().WorkingHeader, 2), 0);
  EXPECT_EQ(field_after_reset, 3);
}

TEST_F(ProgramTest, TheKeyThatEndsTheModelFieldAfterAChoiceElsewhereIsActedOn) {
  // Choice texts are packed side by side at a fixed width: COM1 to COM4 take four characters each,
  // Off and On five.
  messages_.Load({{10, "Radio Programmer"}, {21, "COM1COM2COM3COM4"}, {178, "Off  On   "}});
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;  // each case ends on the model field with Down
    std::vector<KeyCode> quit;
  };
  // Both cases come back to field 1, the model field, before the last Down. In the second, four
  // Downs reach field 5, Space changes it and four Ups return. Were the last key lost, the hook
  // would read field 1 instead of 2.
  const Case cases[] = {
      {"a port changed on the configuration screen",
       {key::kF10, key::kDown, key::kDown, key::kSpace, key::kEsc, key::kDown},
       {key::kEsc, 'y'}},
      {"a choice changed on the main screen",
       {key::kDown, key::kDown, key::kDown, key::kDown, key::kSpace, key::kUp, key::kUp, key::kUp, key::kUp,
        key::kDown},
       {key::kEsc, 'y', 'y'}},  // the changed choice is an unsaved change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program = MakeProgram();
    ASSERT_TRUE(program.Startup());
    for (KeyCode k : c.keys) console_.PushKeyCode(k);
    int field = -1;
    console_.SetWaitHook([&](const WaitRequest&) {
      if (field >= 0) return false;
      field = program.Messages().HelpTopic() - 399;
      for (KeyCode k : c.quit) console_.PushKeyCode(k);
      return true;
    });
    program.Run();
    EXPECT_EQ(field, 2);
    EXPECT_EQ(console_.KeysLeft(), 0u);
  }
}

TEST_F(ProgramTest, ChangingTheModelDrawsEveryFieldAgainAndEditingStaysOnIt) {
  messages_.Load({{10, "Radio Programmer"}, {179, "Full  Basic Single"}});
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  struct Seen {
    int field;
    uint8_t field4_attribute;  // its value on page 0
  };
  // One entry for each wait: the first wait sends Space to change the model, the second three
  // Downs, the third the keys to quit.
  std::vector<Seen> seen;
  console_.SetWaitHook([&](const WaitRequest&) {
    if (seen.size() == 3) return false;  // quitting
    seen.push_back({program.Messages().HelpTopic() - 399, console_.AttributeAt(27, 8)});
    std::vector<KeyCode> next;
    if (seen.size() == 1) next = {key::kSpace};
    if (seen.size() == 2) next = {key::kDown, key::kDown, key::kDown};
    if (seen.size() == 3) next = {key::kEsc, 'y', 'y'};
    for (KeyCode k : next) console_.PushKeyCode(k);
    return !next.empty();
  });
  program.Run();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].field, 1);
  EXPECT_EQ(seen[0].field4_attribute, 0x0A);
  // The second model does not offer field 4: shown dim at once, and skipped.
  EXPECT_EQ(seen[1].field, 1);
  // 0A and 02 differ only in the intensity bit, 08: the same green, no longer bright.
  EXPECT_EQ(seen[1].field4_attribute, 0x02);
  // Three Downs from field 1 stop at 2, 3 and 5, as field 4 is passed over.
  EXPECT_EQ(seen[2].field, 5);
}

TEST_F(ProgramTest, AltXAlsoStops) {
  LoadTexts();
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  console_.PushKeyCode(key::kAltX);
  console_.PushKeyCode('y');
  program.Run();
  EXPECT_EQ(console_.KeysLeft(), 0u);
}

// The settings come from the host alone: an access pattern is taken, the
// backups folder is made where the host's PELKOVA_BACKUPS points, so the run
// opens COM1 where PELKOVA_COM1 points, and the link window names it.
TEST_F(ProgramTest, TheLinkTakesTheAccessPatternTheBackupsAndThePortsFromTheHost) {
  LoadTexts();
  const std::string backups = messages_.Directory().Join("backups");
  const std::map<std::string, std::string> settings = {
      {"PELKOVA_ACCESS", "0123456789AB"}, {"PELKOVA_COM1", "/nonexistent/radio-cable"}, {"PELKOVA_BACKUPS", backups}};
  Program program(Host{console_, clock_, files_,
                       [&settings](const char* name) -> const char* {
                         const auto found = settings.find(name);
                         return found == settings.end() ? nullptr : found->second.c_str();
                       }},
                  messages_.Directory().Join("PELKOVA.EXE"), {});
  ASSERT_TRUE(program.Startup());
  auto shows = [this](std::string_view text) {
    for (int row = 0; row < 25; ++row) {
      if (console_.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  };
  bool device_named = false;
  console_.SetWaitHook([&, step = 0](const WaitRequest&) mutable {
    if (step == 0) {
      console_.PushKeyCode(key::kF6);
    } else if (step == 1) {
      // The step stays at 1 until the device name shows, so the link window may take several waits
      // to get there; the keys that leave it are pushed only once the name has been seen.
      if (!shows("/nonexistent/radio-cable")) return true;
      device_named = true;
      console_.PushKeyCode(key::kSpace);
    } else if (step == 2) {
      console_.PushKeyCode(key::kEsc);
      console_.PushKeyCode('y');
    } else {
      return false;
    }
    ++step;
    return true;
  });
  program.Run();
  EXPECT_TRUE(device_named);
  EXPECT_TRUE(std::filesystem::is_directory(backups));
}

TEST_F(ProgramTest, AllWindowsAreCreatedWithTheirTitlesAndSeparators) {
  LoadTexts();
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  console_.PushKeyCode(key::kEsc);
  console_.PushKeyCode('y');
  program.Run();
  // The windows outlast the run, so they can be looked at after Run has returned, with the pop-up
  // ones not shown.
  const ProgramWindows& set = program.ProgramWindowSet();
  ASSERT_NE(program.Help().HelpWindow(), nullptr);
  EXPECT_EQ(program.Help().HelpWindow()->width, 50);
  // Row 8, column 8 of the 80 column screen, cell 648.
  EXPECT_EQ(program.Help().HelpWindow()->CornerCell(), 8 * 80 + 8);
  EXPECT_EQ(program.Help().HelpWindow()->cells[2] & 0xFF, 'H');
  for (Window* w : {set.message_box, set.channel_table, set.config, set.file_name, set.file_list, set.delete_confirm}) {
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->shown);
  }
  for (Window* w : set.pages) ASSERT_NE(w, nullptr);
  const Window& table = *set.channel_table;
  // Row 3 of the table's own cells, counted by its width and not by the 80 of the screen.
  for (int column : {5, 10, 15, 26}) EXPECT_EQ(table.cells[table.width * 3 + column] & 0xFF, 0xB3) << column;
  EXPECT_EQ(table.cells[2] & 0xFF, 'C');
}

}  // namespace
}  // namespace pelkova
