// The whole program and its files: where the configuration comes from at
// startup, when it is written back, and a data file loaded with F3.

#include <gtest/gtest.h>

#include <algorithm>

#include "files/data_file.h"
#include "platform/terminal/memory_console.h"
#include "shell/program.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;
using testing::TempDirectory;

// Builds a configuration file as bytes. Each test gives its files different masks, so the mask the
// program ends up with tells which file was loaded.
std::vector<uint8_t> ConfigWithMask(std::string_view mask) {
  ConfigRecord record{};
  SetConfigString(record, config::kDataFileMask, config::kDataFileMaskLength, mask);
  SetConfigNumber(record, config::kPageLength, 66);
  return {record.begin(), record.end()};
}

// Keeps the program's directory and the current directory apart, so that a test can tell which of
// the two a configuration was read from or written to.
class ProgramConfigTest : public ::testing::Test {
 protected:
  ProgramConfigTest() {
    messages_.Load(
        {{10, "Radio Programmer"}, {11, "Message"}, {12, "Help"}, {108, "Quit? (Y/N)"}, {159, "Discard? (Y/N)"}});
  }
  // The program lives in the message file's directory; it runs in work_.
  Program MakeProgram(std::string_view program_name = "PELKOVA.EXE") {
    // The environment lookup answers nullptr for every name, so settings on the machine running
    // the tests cannot change the outcome.
    return Program(Host{console_, clock_, files_, [](const char*) -> const char* { return nullptr; }},
                   messages_.Directory().Join(program_name), {});
  }
  // All keys are queued before Run starts, so the list has to end with the ones that quit. The
  // check afterwards proves that the program took every key and did not stop early.
  void RunWith(Program& program, std::vector<KeyCode> keys) {
    for (KeyCode k : keys) console_.PushKeyCode(k);
    program.Run();
    EXPECT_EQ(console_.KeysLeft(), 0u);
  }
  bool HasConfig(const TempDirectory& directory) const {
    return std::filesystem::exists(directory.Path() / "PELKOVA.CFG");
  }

  MessageFileFixture messages_;
  TempDirectory work_;
  // Declared after work_ because it is built from that directory's path.
  DosFiles files_{work_.Path().string()};
  MemoryConsole console_;
  SettableClock clock_;
};

TEST_F(ProgramConfigTest, WithoutAConfigurationAClearedOneIsWrittenHere) {
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  // Startup alone writes the file, without Run: the whole record is 384 zero bytes.
  EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), std::vector<uint8_t>(384, 0));
  EXPECT_EQ(program.Names().DataFileMask, "");
  EXPECT_FALSE(HasConfig(messages_.Directory()));
}

// Both places hold a file. ConfigFilePlaces lists the current directory first, and
// LoadConfiguration tries no further place after the first success.
TEST_F(ProgramConfigTest, TheCurrentDirectoryWinsOverTheProgramsOne) {
  work_.WriteFile("PELKOVA.CFG", ConfigWithMask("HERE*.DAT"));
  messages_.Directory().WriteFile("PELKOVA.CFG", ConfigWithMask("BESIDE*.DAT"));
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  EXPECT_EQ(program.Names().DataFileMask, "HERE*.DAT");
  EXPECT_FALSE(program.Config().ConfigChanged());
}

TEST_F(ProgramConfigTest, TheProgramsOwnIsTakenWhenTheCurrentDirectoryHasNone) {
  messages_.Directory().WriteFile("PELKOVA.CFG", ConfigWithMask("BESIDE*.DAT"));
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  EXPECT_EQ(program.Names().DataFileMask, "BESIDE*.DAT");
  EXPECT_FALSE(HasConfig(work_)) << "nothing to save: it was found";
  // An unchanged configuration is not written at the end.
  RunWith(program, {key::kEsc, 'y'});
  EXPECT_FALSE(HasConfig(work_));
}

TEST_F(ProgramConfigTest, AProgramOfAnotherNameLooksOnlyInTheCurrentDirectory) {
  // Under the name radio nothing beside the program is searched, so the message file has to be in
  // the current directory for Startup to succeed.
  work_.WriteFile("PELKOVA.MSG", messages_.Directory().ReadFile("PELKOVA.MSG"));
  messages_.Directory().WriteFile("PELKOVA.CFG", ConfigWithMask("BESIDE*.DAT"));
  Program program = MakeProgram("radio");
  ASSERT_TRUE(program.Startup());
  EXPECT_EQ(program.Names().DataFileMask, "");
  EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), std::vector<uint8_t>(384, 0));
}

TEST_F(ProgramConfigTest, LeavingTheConfigurationScreenSavesHereAtTheEnd) {
  const std::vector<uint8_t> beside = ConfigWithMask("BESIDE*.DAT");
  messages_.Directory().WriteFile("PELKOVA.CFG", beside);
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  // F10 opens the configuration screen and the first Esc leaves it, which counts as a change even
  // with nothing edited. The second Esc and y quit, and Stop then saves.
  RunWith(program, {key::kF10, key::kEsc, key::kEsc, 'y'});
  EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), beside);
  EXPECT_EQ(messages_.Directory().ReadFile("PELKOVA.CFG"), beside);
}

TEST_F(ProgramConfigTest, AltWSavesAtOnce) {
  const std::vector<uint8_t> beside = ConfigWithMask("W*.DAT");
  messages_.Directory().WriteFile("PELKOVA.CFG", beside);
  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  bool saved_before_quit = false;
  // The first wait looks for the file and only then queues the keys that quit, so a file seen
  // there must come from Alt-W and not from the save in Stop. Later calls return false and add no
  // keys.
  console_.SetWaitHook([&, asked = false](const WaitRequest&) mutable {
    if (asked) return false;
    asked = true;
    saved_before_quit = HasConfig(work_);
    console_.PushKeyCode(key::kEsc);
    console_.PushKeyCode('y');
    return true;
  });
  RunWith(program, {key::kAltW});
  EXPECT_TRUE(saved_before_quit);
  EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), beside);
}

TEST_F(ProgramConfigTest, F3LoadsAFileAndTheWorkingCopiesFollowIt) {
  RadioImage file_image;
  file_image[header::kChannelCount.offset] = 3;
  file_image[header::kGroupCount.offset] = 1;
  file_image[header::kModel.offset] = 0x80 | 0x10;   // model 2, plan selector 1
  file_image[header::kFrequencyBand.offset] = 0x10;  // band 1
  // A recognisable value in channel 0, looked for below in the working channel to show that the
  // copy was taken from the loaded file.
  file_image[file_image.ChannelOffset(0) + channel::kDisplayDigits.offset] = 0x42;
  // The checksum comes after the fields are set, because changing them later would leave it out of
  // date.
  file_image.ComputeChecksum(true);
  FieldMaskBits mask{};
  mask.fill(0xFF);
  work_.WriteFile("RADIO.DAT", EncodeDataFile(file_image, mask));

  Program program = MakeProgram();
  ASSERT_TRUE(program.Startup());
  std::vector<KeyCode> keys{key::kF3};
  // The file name is typed one key at a time into the prompt F3 opens. Enter loads the file, and
  // Esc with y quits.
  for (char c : std::string_view("RADIO.DAT")) keys.push_back(static_cast<KeyCode>(c));
  keys.insert(keys.end(), {key::kEnter, key::kEsc, 'y'});
  RunWith(program, keys);

  const RadioImage& image = program.Image();
  // Only the first TotalSize bytes are compared; whatever lies beyond them in the buffer is left
  // out.
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + static_cast<long>(file_image.TotalSize()),
                         file_image.Bytes().begin()));
  const WorkingCopies& working = program.Working();
  EXPECT_EQ(working.CurrentChannelIndex, 0);
  EXPECT_EQ(working.WorkingChannel[channel::kDisplayDigits.offset], 0x42);
  EXPECT_EQ(working.WorkingHeader[header::kChannelCount.offset], 3);
  // The mask typed for the load is kept for the next start.
  const std::vector<uint8_t> saved = work_.ReadFile("PELKOVA.CFG");
  ConfigRecord record{};
  std::copy(saved.begin(), saved.end(), record.begin());
  EXPECT_EQ(ConfigString(record, config::kDataFileMask, config::kDataFileMaskLength), "RADIO.DAT");
}

}  // namespace
}  // namespace pelkova
