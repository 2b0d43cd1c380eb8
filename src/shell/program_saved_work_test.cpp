// The whole program on the memory console, told to end from inside a wait
// as a hang-up or a termination tells the real one: what it saves on the way
// out and what it does not, and the question at the next start about the
// work an earlier run saved.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "channels/channel_records.h"
#include "files/data_file.h"
#include "files/saved_work.h"
#include "files/saved_work_offer.h"
#include "platform/byte_order.h"
#include "platform/terminal/memory_console.h"
#include "shell/program.h"
#include "tests/support/forked_check.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::MessageFileFixture;
using testing::RunUnprivileged;
using testing::TempDirectory;

constexpr size_t kRadioIdOffset = 2;  // field 2, the second field of the front page

// The data file of a fresh image with that radio ID.
std::vector<uint8_t> DataFile(uint16_t radio_id) {
  // The ID goes into the working header first and reaches the image only through
  // StoreWorkingCopies. The checksum is computed after that, so that it is taken over the bytes
  // the store left.
  RadioImage image;
  WorkingCopies working;
  FieldMaskBits mask{};
  FrequencyPlan plan;
  ResetImage(true, image, working, mask);
  WriteBig16(working.WorkingHeader, kRadioIdOffset, radio_id);
  StoreWorkingCopies(image, working, plan, 0);
  image.ComputeChecksum(true);
  return EncodeDataFile(image, mask);
}

// Joins three stretches of input into one list, in the order of the parameters; each typed
// character becomes the key code of the same value.
std::vector<KeyCode> Keys(std::vector<KeyCode> before, std::string_view typed = {}, std::vector<KeyCode> after = {}) {
  before.insert(before.end(), typed.begin(), typed.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

// Field 2 edited to 4711 and left with the key given.
std::vector<KeyCode> RadioIdEdited(KeyCode ending, std::vector<KeyCode> after = {}) {
  // The run starts on field 1, so one Down reaches field 2. The ending key both closes the edit
  // and does its own work: Enter goes on to the next field, F2 opens the file dialog, F4 asks
  // about the reset.
  std::vector<KeyCode> keys = Keys({key::kDown}, "4711", {ending});
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

// A run has work_ as its current directory, where the saved work goes first; elsewhere_ serves as
// a backups folder once a test names it in environment_. The screens, the notes about saved work
// and the radio ID stay in the fixture, so a test can check them after the Program itself is gone.
class ProgramSavedWorkTest : public ::testing::Test {
 protected:
  ProgramSavedWorkTest() {
    messages_.Load({{10, "Radio Programmer"},
                    {11, "Message"},
                    {14, "Data file"},
                    {66, "Channels"},
                    {75, "Saved "},
                    {76, "Loaded "},
                    {80, "main status"},
                    {86, "box status"},
                    {87, "name status"},
                    {92, "table status"},
                    {95, "File name"},
                    {108, "Quit? (Y/N)"},
                    {109, "Waiting for the printer."},
                    {151, "Reset the image? (Y/N)"},
                    {159, "Discard the changes? (Y/N)"},
                    {kSavedWorkStatusMessage, "saved work status"},
                    {kSavedWorkFoundMessage, "Unsaved changes are kept in"},
                    {kSavedWorkQuestionMessage, "\r\nLoad them? (Y/N)"},
                    {kSavedWorkRefusedMessage, "Not loaded, kept:"},
                    {kSavedWorkKeptMessage, "Loaded, not removed:"}});
  }

  // The message file is found because the program path lies in its directory. The lookup gives
  // back a pointer into environment_, so an entry has to be set before the run that reads it and
  // stay unchanged while that run lasts.
  Program MakeProgram() {
    return Program(Host{console_, clock_, files_,
                        [this](const char* name) -> const char* {
                          const auto it = environment_.find(name);
                          return it == environment_.end() ? nullptr : it->second.c_str();
                        }},
                   messages_.Directory().Join("PELKOVA.EXE"), {});
  }

  // Hands the keys over one at a time, each when the program waits for
  // it, and keeps every screen it waited on; at the wait after the last key
  // the signal arrives, when there is one. Gives the signal that ended the
  // run.
  std::optional<int> Run(Program& program, const std::vector<KeyCode>& keys, std::optional<int> signal) {
    // The hook keeps next in itself, hence the mutable lambda, but holds keys and signal by
    // reference, so it is good for this call only; the next Run installs a new one. With two keys
    // and a signal, the first two waits get a key and the third throws, so three screens are kept.
    console_.SetWaitHook([&, next = size_t{0}](const WaitRequest&) mutable {
      screens_.push_back(console_.ScreenText());
      if (next < keys.size()) {
        console_.PushKeyCode(keys[next++]);
        return true;
      }
      // The throw starts inside the wait, so it passes through whichever question, dialog or table
      // the program is in before it comes out of program.Run.
      if (signal) throw HostShutdown(*signal);
      return false;
    });
    try {
      program.Run();
    } catch (const HostShutdown& shutdown) {
      return shutdown.SignalNumber();
    }
    return std::nullopt;
  }

  // Each call builds a fresh Program, so nothing but the files, the settings and the fixture's own
  // members carries over from an earlier run. The notes and the radio ID are copied out before the
  // Program is destroyed on return.
  std::optional<int> Run(const std::vector<KeyCode>& keys, std::optional<int> signal) {
    Program program = MakeProgram();
    EXPECT_TRUE(program.Startup());
    const std::optional<int> ended_by = Run(program, keys, signal);
    notes_ = program.SavedWorkNotes();
    radio_id_ = ReadBig16(program.Working().WorkingHeader, kRadioIdOffset);
    return ended_by;
  }

  // The data file that F2 writes after the keys.
  std::vector<uint8_t> SavedWithF2After(const std::vector<KeyCode>& keys) {
    // A single y is enough to quit: once F2 has written the file nothing is unsaved, so the
    // question about discarding does not come.
    EXPECT_EQ(Run(Keys(keys, {}, Keys({key::kF2}, "REF.DAT", {key::kEnter, key::kEsc, 'y'})), std::nullopt),
              std::nullopt);
    std::vector<uint8_t> saved = work_.ReadFile("REF.DAT");
    fs::remove(work_.Join("REF.DAT"));
    return saved;
  }

  // Looks through every screen since screens_ was last cleared, also those of earlier runs in the
  // same test. A test that loops over runs has to clear it first for the answer to speak of one
  // run.
  bool Shown(std::string_view text) const {
    for (const std::string& screen : screens_) {
      if (screen.find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool SavedHere() const { return fs::exists(work_.Join(kSavedWorkName)); }
  std::string SavedNote(const std::string& path) const {
    return "pelkova: the unsaved work is saved in " + path + "; the next start offers to load it";
  }

  MessageFileFixture messages_;
  TempDirectory work_;
  TempDirectory elsewhere_;
  std::map<std::string, std::string> environment_;
  // Built from work_, so work_ has to stay declared above it: members are initialised in the order
  // of their declaration.
  DosFiles files_{work_.Path().string()};
  MemoryConsole console_;
  SettableClock clock_;
  std::vector<std::string> screens_;
  std::vector<std::string> notes_;
  uint16_t radio_id_ = 0;
};

TEST_F(ProgramSavedWorkTest, ASignalSavesWhatAStoreAndASaveWouldHaveWrittenWhereverTheRunWaited) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    int signal;
    // The keys after which an F2 would write the expected bytes; they differ from the keys of the
    // case where the signal finds the program in the middle of something.
    std::vector<KeyCode> same_as_saving_after;
  };
  const Case cases[] = {
      {"in the next field", RadioIdEdited(key::kEnter), SIGHUP, RadioIdEdited(key::kEnter)},
      // The turn of the edit has not yet marked the image modified.
      {"at the question of the key that ended the edit", RadioIdEdited(key::kF4), SIGTERM, RadioIdEdited(key::kEnter)},
      // The table works on the image; the working copies hold its channel.
      {"in the channel table after an insert", RadioIdEdited(key::kEnter, {key::kF7, key::kIns}), SIGINT,
       RadioIdEdited(key::kEnter, {key::kF7, key::kIns, key::kEsc})},
      {"in the file dialog", RadioIdEdited(key::kF2, {'X'}), SIGQUIT, RadioIdEdited(key::kEnter)},
      // The screen's own fields say nothing about the image.
      {"in the configuration screen after a field left unchanged", RadioIdEdited(key::kF10, {key::kEnter}), SIGHUP,
       RadioIdEdited(key::kEnter)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Else the next start would ask about it first.
    fs::remove(work_.Join(kSavedWorkName));
    const std::vector<uint8_t> saved = SavedWithF2After(c.same_as_saving_after);
    EXPECT_EQ(Run(c.keys, c.signal), c.signal) << "the signal goes on to the caller";
    ASSERT_TRUE(SavedHere());
    EXPECT_EQ(work_.ReadFile(kSavedWorkName), saved);
    EXPECT_EQ(notes_, std::vector<std::string>{SavedNote(work_.Join(kSavedWorkName))});
    EXPECT_EQ(radio_id_, 4711) << "the program's own state is left as it was";
  }
}

TEST_F(ProgramSavedWorkTest, WithoutUnsavedWorkASignalWritesNothing) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    // Looked for on the last screen kept, which is the one at the wait where the signal came, so a
    // case cannot pass by being stopped somewhere else.
    std::string last_screen_shows;
  };
  const Case cases[] = {
      {"nothing changed", {}, "main status"},
      {"the changes saved with F2", RadioIdEdited(key::kF2, Keys({}, "SITE.DAT", {key::kEnter})), "Saved SITE.DAT"},
      // Quitting waits for the report still going to the printer.
      {"the changes given up at a confirmed quit", RadioIdEdited(key::kEnter, {key::kF8, key::kEsc, 'y', 'y'}),
       "Waiting for the printer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screens_.clear();
    EXPECT_EQ(Run(c.keys, SIGTERM), SIGTERM);
    ASSERT_FALSE(screens_.empty());
    EXPECT_NE(screens_.back().find(c.last_screen_shows), std::string::npos) << screens_.back();
    EXPECT_FALSE(SavedHere());
    EXPECT_TRUE(notes_.empty());
  }
}

// Root may write anywhere: a directory in the place of the file stands for
// a current directory that cannot take it.
TEST_F(ProgramSavedWorkTest, WorkTheCurrentDirectoryCannotTakeGoesToTheBackupsFolder) {
  fs::create_directory(work_.Join(kSavedWorkName));
  // Neither level of this folder exists before the run, so the save has to create both.
  const std::string folder = elsewhere_.Join("state/backups");
  environment_[kBackupsSetting] = folder;
  EXPECT_EQ(Run(RadioIdEdited(key::kEnter), SIGHUP), SIGHUP);
  RadioImage image;
  FieldMaskBits mask{};
  ASSERT_EQ(DecodeDataFile(elsewhere_.ReadFile("state/backups/PELKOVA.SAV"), image, mask), kDataFileOk);
  // The header lies at the start of the image, so the offset used for the working header finds
  // field 2 here too.
  EXPECT_EQ(ReadBig16(image.Bytes(), kRadioIdOffset), 4711);
  EXPECT_EQ(notes_, (std::vector<std::string>{"pelkova: cannot write " + work_.Join(kSavedWorkName) + ": access denied",
                                              SavedNote(folder + "/PELKOVA.SAV")}));
}

TEST_F(ProgramSavedWorkTest, TheNextStartOffersTheSavedWorkAndYLoadsItAsUnsaved) {
  work_.WriteFile(kSavedWorkName, DataFile(4711));
  // The first y loads the file. Esc then asks to quit, and the other two answer the question about
  // discarding and the one about quitting.
  EXPECT_EQ(Run({'y', key::kEsc, 'y', 'y'}, std::nullopt), std::nullopt);
  EXPECT_TRUE(Shown("Unsaved changes are kept in"));
  EXPECT_TRUE(Shown(work_.Join(kSavedWorkName)));
  EXPECT_TRUE(Shown("saved work status"));
  EXPECT_EQ(radio_id_, 4711);
  EXPECT_TRUE(Shown("Discard the changes?")) << "the loaded work counts as unsaved";
  EXPECT_FALSE(SavedHere()) << "a loaded file is removed";
}

TEST_F(ProgramSavedWorkTest, NOrEscKeepsTheFileForTheNextStart) {
  const std::vector<uint8_t> saved = DataFile(4711);
  work_.WriteFile(kSavedWorkName, saved);
  for (KeyCode answer : {KeyCode('n'), key::kEsc}) {
    SCOPED_TRACE(static_cast<int>(answer));
    screens_.clear();
    // One y after Esc is enough here, as an image that took nothing from the file has no change to
    // discard; its radio ID stays the 0 of a fresh image.
    EXPECT_EQ(Run({answer, key::kEsc, 'y'}, std::nullopt), std::nullopt);
    EXPECT_TRUE(Shown("Load them?"));
    EXPECT_EQ(radio_id_, 0);
    EXPECT_FALSE(Shown("Discard the changes?"));
    EXPECT_EQ(work_.ReadFile(kSavedWorkName), saved);
  }
}

TEST_F(ProgramSavedWorkTest, AFileThatDoesNotLoadIsReportedAndKept) {
  work_.WriteFile(kSavedWorkName, {1, 2, 3});
  EXPECT_EQ(Run({'y', key::kSpace, key::kEsc, 'y'}, std::nullopt), std::nullopt);
  EXPECT_TRUE(Shown("Not loaded, kept:"));
  EXPECT_EQ(radio_id_, 0);
  EXPECT_EQ(work_.ReadFile(kSavedWorkName), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ProgramSavedWorkTest, WorkInTheBackupsFolderIsOfferedWhenTheCurrentDirectoryHasNone) {
  environment_[kBackupsSetting] = elsewhere_.Path().string();
  elsewhere_.WriteFile(kSavedWorkName, DataFile(4711));
  EXPECT_EQ(Run({'y', key::kEsc, 'y', 'y'}, std::nullopt), std::nullopt);
  EXPECT_TRUE(Shown(elsewhere_.Join(kSavedWorkName)));
  EXPECT_EQ(radio_id_, 4711);
  EXPECT_FALSE(fs::exists(elsewhere_.Join(kSavedWorkName)));
}

TEST_F(ProgramSavedWorkTest, ASignalAtTheQuestionKeepsTheFileAsItWas) {
  const std::vector<uint8_t> saved = DataFile(4711);
  work_.WriteFile(kSavedWorkName, saved);
  // With no keys the signal comes at the first wait, which is already the question, before any
  // work could be changed.
  EXPECT_EQ(Run({}, SIGHUP), SIGHUP);
  EXPECT_TRUE(Shown("Load them?"));
  EXPECT_EQ(work_.ReadFile(kSavedWorkName), saved);
  EXPECT_TRUE(notes_.empty());
}

TEST_F(ProgramSavedWorkTest, ALoadedFileThatCannotBeRemovedIsToldAndTheWorkIsLoaded) {
  work_.WriteFile(kSavedWorkName, DataFile(4711));
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  EXPECT_TRUE(RunUnprivileged(work_.Path(), [&] {
    // Removing a file takes write permission on its directory, not on the file, so 0555 lets the
    // program read the work but not remove it. Root is not bound by this, hence the unprivileged
    // run.
    ASSERT_EQ(chmod(work_.Path().c_str(), 0555), 0);
    EXPECT_EQ(Run(program, {'y', key::kSpace, key::kEsc, 'y', 'y'}, std::nullopt), std::nullopt);
    EXPECT_TRUE(Shown("Loaded, not removed:"));
    EXPECT_EQ(ReadBig16(program.Working().WorkingHeader, kRadioIdOffset), 4711);
    EXPECT_TRUE(SavedHere());
  }));
}

}  // namespace
}  // namespace pelkova
