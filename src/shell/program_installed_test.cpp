// The program as installed: bin/PELKOVA.EXE and share/pelkova/ under one
// prefix, started from a directory of its own. Its message file and its
// configuration are found beside it first, then in share/pelkova/.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/terminal/memory_console.h"
#include "shell/program.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using testing::MessageFileBuilder;
using testing::TempDirectory;

// Message 10 is the title Startup paints on the top line, so the text on the screen shows which
// message file was loaded.
std::vector<uint8_t> MessagesTitled(std::string_view title) {
  MessageFileBuilder builder;
  builder.resident = {{10, std::string(title)}, {11, "Message"}};
  return builder.Build();
}

std::vector<uint8_t> ConfigWithMask(std::string_view mask) {
  ConfigRecord record{};
  SetConfigString(record, config::kDataFileMask, config::kDataFileMaskLength, mask);
  return {record.begin(), record.end()};
}

// Sets up an empty installation under prefix_ and a separate current directory in work_. Tests add
// the files they need, so each place can be filled or left empty on its own.
class ProgramInstalledTest : public ::testing::Test {
 protected:
  ProgramInstalledTest() {
    std::filesystem::create_directories(prefix_.Path() / "bin");
    std::filesystem::create_directories(prefix_.Path() / "share" / "pelkova");
  }
  Program MakeProgram() {
    return Program(Host{console_, clock_, files_, [](const char*) -> const char* { return nullptr; }},
                   prefix_.Join("bin/PELKOVA.EXE"), {});
  }
  // Reads 16 cells, so the expected titles are padded with blanks to that width: "Beside title"
  // has 12 characters and needs four more.
  std::string Title() const { return console_.Text(1, 0, 16); }

  TempDirectory prefix_;
  TempDirectory work_;
  DosFiles files_{work_.Path().string()};
  MemoryConsole console_;
  SettableClock clock_;
};

TEST_F(ProgramInstalledTest, TheMessageFileBesideTheProgramWinsOverTheInstalledOne) {
  struct Case {
    bool beside;
    bool installed;
    const char* title;  // nullptr: the start fails
  };
  const Case cases[] = {
      {false, true, "Installed title "},
      {true, true, "Beside title    "},
      {true, false, "Beside title    "},
      {false, false, nullptr},
  };
  for (const Case& c : cases) {
    // Both files go first, since the previous case may have left its own behind.
    std::filesystem::remove(prefix_.Path() / "bin/PELKOVA.MSG");
    std::filesystem::remove(prefix_.Path() / "share/pelkova/PELKOVA.MSG");
    if (c.beside) prefix_.WriteFile("bin/PELKOVA.MSG", MessagesTitled("Beside title"));
    if (c.installed) prefix_.WriteFile("share/pelkova/PELKOVA.MSG", MessagesTitled("Installed title"));
    Program program = MakeProgram();
    // Startup has to fail exactly when no title is expected, which is the case with no message
    // file in either place.
    ASSERT_EQ(program.Startup(), c.title != nullptr) << c.beside << c.installed;
    if (c.title != nullptr) {
      EXPECT_EQ(Title(), c.title) << c.beside << c.installed;
    }
  }
}

TEST_F(ProgramInstalledTest, AMessageFileBesideTheProgramThatCannotBeReadGivesWayToTheInstalledOne) {
  // A single byte is no loadable message file, so the search has to go on to the installed folder.
  prefix_.WriteFile("bin/PELKOVA.MSG", {0x01});
  prefix_.WriteFile("share/pelkova/PELKOVA.MSG", MessagesTitled("Installed title"));
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  EXPECT_EQ(Title(), "Installed title ");
}

TEST_F(ProgramInstalledTest, TheConfigurationIsSoughtHereThenBesideTheProgramThenInTheInstalledFolder) {
  prefix_.WriteFile("share/pelkova/PELKOVA.MSG", MessagesTitled("Installed title"));
  struct Case {
    bool here;
    bool beside;
    bool installed;
    const char* mask;
  };
  // Each of the first three rows adds a file in a place that is searched earlier, and the expected
  // mask moves with it.
  const Case cases[] = {
      {false, false, true, "INSTALLED*.DAT"},
      {false, true, true, "BESIDE*.DAT"},
      {true, true, true, "HERE*.DAT"},
      {false, false, false, ""},  // none: a cleared one is written here
  };
  for (const Case& c : cases) {
    for (const char* place : {"bin/PELKOVA.CFG", "share/pelkova/PELKOVA.CFG"}) {
      std::filesystem::remove(prefix_.Path() / place);
    }
    // The current directory is emptied as well, because a file left there would win over the other
    // two places.
    std::filesystem::remove(work_.Path() / "PELKOVA.CFG");
    if (c.here) work_.WriteFile("PELKOVA.CFG", ConfigWithMask("HERE*.DAT"));
    if (c.beside) prefix_.WriteFile("bin/PELKOVA.CFG", ConfigWithMask("BESIDE*.DAT"));
    if (c.installed) prefix_.WriteFile("share/pelkova/PELKOVA.CFG", ConfigWithMask("INSTALLED*.DAT"));
    Program program = MakeProgram();
    ASSERT_TRUE(program.Startup());
    EXPECT_EQ(program.Names().DataFileMask, c.mask) << c.here << c.beside << c.installed;
    // A file exists here afterwards if the case put it there or if none was found and Startup
    // wrote one. With one beside the program and one installed, the first is used and nothing
    // appears here.
    EXPECT_EQ(std::filesystem::exists(work_.Path() / "PELKOVA.CFG"), c.here || *c.mask == '\0')
        << "a configuration found elsewhere is not copied here at the start";
  }
  // The last case had no configuration at all, so this shows that the cleared one was not written
  // to the installed folder.
  EXPECT_FALSE(std::filesystem::exists(prefix_.Path() / "share/pelkova/PELKOVA.CFG"));
}

}  // namespace
}  // namespace pelkova
