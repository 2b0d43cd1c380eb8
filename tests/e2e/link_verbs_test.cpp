// The verbs that talk to the radio, run as the real program against the
// simulated radio on a pseudo-terminal: what they write, what the radio
// ends up holding, the backups they keep, and their exit statuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "params/radio_image.h"
#include "platform/field_mask.h"
#include "tests/support/program_copy.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_images.h"
#include "tests/support/simulator_process.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_session.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::ProgramCopy;
using testing::TempDirectory;

const std::string kSimulator = std::string(PELKOVA_BIN_DIR) + "/radio_simulator";
const std::string kAccess = "0123456789AB";
constexpr size_t kRadioMemorySize = 2048;
constexpr size_t kRadioIdOffset = 2;  // a big-endian word of the header
constexpr size_t kDateOffset = 0;     // the date every program run stamps, a word
constexpr size_t kBlockSize = 32;

std::vector<uint8_t> ImageBytes(const RadioImage& image) {
  const auto bytes = image.Bytes().first(image.TotalSize());
  return {bytes.begin(), bytes.end()};
}

// The image at the start of a radio's memory, the rest as a blank radio has it.
std::vector<uint8_t> MemoryOf(const RadioImage& image) {
  std::vector<uint8_t> memory = ImageBytes(image);
  memory.resize(kRadioMemorySize, 0);
  return memory;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class LinkVerbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    radio_image_ = testing::ExampleImage(40, 4, mask_);
    radio_image_.ComputeChecksum(true);
    work_.WriteFile("RADIO.DAT", EncodeDataFile(radio_image_, mask_));
  }

  // The simulated radio holding image, with the options given.
  void StartRadio(const RadioImage& image, const std::vector<std::string>& options = {}) {
    ASSERT_EQ(radio_.Start(kSimulator, kAccess, MemoryOf(image), options), "");
    device_ = radio_.Device();
    access_ = radio_.Access();
  }
  // The radio's memory at its end, and the blocks it stored.
  std::vector<uint8_t> StopRadio() {
    EXPECT_EQ(radio_.Stop(), 0);
    return radio_.SavedMemory();
  }
  std::vector<int> StoredBlocks() const { return radio_.StoredBlocks(); }

  // pelkova in the work directory with the radio's settings (COM1 names
  // the radio unless the arguments name another port) and a backups folder
  // of the test's own; setting adds one of the form NAME=VALUE.
  CommandResult Pelkova(const std::vector<std::string>& arguments, const std::string& setting = "") const {
    std::string command = "cd " + Quoted(work_.Path().string()) + " && " + setting +
                          " PELKOVA_COM1=" + Quoted(device_) + " PELKOVA_ACCESS=" + access_ +
                          " PELKOVA_BACKUPS=" + Quoted(Backups().string()) + " exec " + Quoted(program_.Program());
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    return RunProgram({"sh", "-c", command});
  }
  fs::path Backups() const { return backup_files_.Path() / "backups"; }
  // The one backup whose name ends so; empty when there is none or more.
  fs::path Backup(std::string_view ending) const {
    fs::path found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Backups(), error)) {
      if (!entry.path().filename().string().ends_with(ending)) continue;
      if (!found.empty()) return {};
      found = entry.path();
    }
    return found;
  }
  std::vector<uint8_t> ReadWhole(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // pelkova in a terminal of its own, with the settings Pelkova gives.
  TmuxSession InTerminal(const std::vector<std::string>& arguments) const {
    TmuxSession::Options options;
    options.command = {program_.Program()};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    options.working_directory = work_.Path().string();
    options.environment = {
        {"PELKOVA_COM1", device_}, {"PELKOVA_ACCESS", access_}, {"PELKOVA_BACKUPS", Backups().string()}};
    return TmuxSession(options);
  }
  // The image of the data file in the work directory.
  RadioImage DataFileImage(std::string_view name) const {
    RadioImage image;
    FieldMaskBits mask{};
    EXPECT_EQ(DecodeDataFile(work_.ReadFile(name), image, mask), kDataFileOk) << name;
    return image;
  }
  // The radio's image with another radio ID, as a data file of that name.
  RadioImage WriteEdited(std::string_view name) const {
    RadioImage edited = radio_image_;
    edited.Bytes()[kRadioIdOffset] ^= 0x12;
    edited.Bytes()[kRadioIdOffset + 1] ^= 0x34;
    FieldMaskBits mask = mask_;
    edited.ComputeChecksum(true);
    work_.WriteFile(name, EncodeDataFile(edited, mask));
    return edited;
  }

  // Declared in this order so that the program's files outlive the radio.
  const ProgramCopy program_{PELKOVA_BIN_DIR};
  const TempDirectory work_;
  const TempDirectory backup_files_;
  testing::SimulatorProcess radio_;
  std::string device_;
  std::string access_;
  RadioImage radio_image_;
  FieldMaskBits mask_{};
};

TEST_F(LinkVerbsTest, ReadWritesWhatTheRadioHoldsAndKeepsTheSameBackup) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(radio_image_));
  const std::string trace = work_.Join("link.trace");
  const CommandResult result = Pelkova({"read", "-o", "READ.DAT", "--trace", trace});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  const std::vector<uint8_t> traced = ReadWhole(trace);
  const std::string trace_text(traced.begin(), traced.end());
  EXPECT_NE(trace_text.find(" read COM1 "), std::string::npos) << trace_text;
  EXPECT_NE(trace_text.find("end: done"), std::string::npos) << trace_text;
  EXPECT_EQ(ImageBytes(DataFileImage("READ.DAT")), ImageBytes(radio_image_));
  const fs::path backup = Backup("-read.DAT");
  ASSERT_FALSE(backup.empty()) << result.output;
  EXPECT_EQ(ReadWhole(backup), work_.ReadFile("READ.DAT"));
  EXPECT_NE(result.output.find(backup.string()), std::string::npos) << result.output;
  // Without a terminal the progress is plain lines, to the last figure.
  EXPECT_NE(result.output.find("Reading the radio: 100%\n"), std::string::npos) << result.output;

  // Without -o the name says when the radio was read, and standard output names it.
  const CommandResult named = Pelkova({"read", "--quiet"});
  ASSERT_EQ(named.exit_status, 0) << named.output;
  ASSERT_TRUE(named.output.starts_with("radio-") && named.output.ends_with(".DAT\n")) << named.output;
  const std::string name = named.output.substr(0, named.output.size() - 1);
  EXPECT_EQ(name.size(), std::string("radio-YYYYMMDD-HHMMSS.DAT").size());
  EXPECT_EQ(work_.ReadFile(name), work_.ReadFile("READ.DAT"));
}

TEST_F(LinkVerbsTest, ProgramStoresTheBlocksThatDifferBacksUpAndTheRadioHoldsTheFile) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(radio_image_));
  RadioImage edited = WriteEdited("EDITED.DAT");
  const CommandResult result = Pelkova({"program", "EDITED.DAT", "--yes"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("blocks written and verified: "), std::string::npos) << result.output;
  const fs::path backup = Backup("-before-program.DAT");
  ASSERT_FALSE(backup.empty()) << result.output;
  RadioImage held;
  FieldMaskBits mask{};
  ASSERT_EQ(DecodeDataFile(ReadWhole(backup), held, mask), kDataFileOk);
  EXPECT_EQ(ImageBytes(held), ImageBytes(radio_image_));

  const std::vector<uint8_t> saved = StopRadio();
  // The file as stored, dated as the run dated it.
  edited.Bytes()[kDateOffset] = saved[kDateOffset];
  edited.Bytes()[kDateOffset + 1] = saved[kDateOffset + 1];
  edited.ComputeChecksum(true);
  const std::vector<uint8_t> expected = ImageBytes(edited);
  ASSERT_GE(saved.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), saved.begin()));
  // Only the blocks whose bytes changed went out: the ID's and the date's, and the checksum's.
  const std::vector<uint8_t> before = MemoryOf(radio_image_);
  std::vector<int> changed;
  for (size_t block = 0; block * kBlockSize < expected.size(); ++block) {
    const auto start = static_cast<std::ptrdiff_t>(block * kBlockSize);
    if (!std::equal(before.begin() + start, before.begin() + start + kBlockSize, saved.begin() + start)) {
      changed.push_back(static_cast<int>(block));
    }
  }
  EXPECT_LT(changed.size(), expected.size() / kBlockSize);
  EXPECT_EQ(StoredBlocks(), changed);
}

TEST_F(LinkVerbsTest, ProgramWithAllBlocksNoVerifyAndNoBackupStoresEveryBlockAndKeepsNothing) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(radio_image_));
  const CommandResult result = Pelkova({"program", "RADIO.DAT", "-y", "--all-blocks", "--no-verify", "--no-backup"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("blocks written: "), std::string::npos) << result.output;
  EXPECT_FALSE(fs::exists(Backups())) << result.output;
  StopRadio();
  const int blocks = static_cast<int>((radio_image_.TotalSize() + kBlockSize - 1) / kBlockSize);
  std::vector<int> every(static_cast<size_t>(blocks));
  for (int block = 0; block < blocks; ++block) every[static_cast<size_t>(block)] = block;
  EXPECT_EQ(StoredBlocks(), every);
}

TEST_F(LinkVerbsTest, OnATerminalProgramAsksFirstAndOnlyYProgramsWithABarForTheProgress) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_NO_FATAL_FAILURE(StartRadio(radio_image_));
  const RadioImage edited = WriteEdited("EDITED.DAT");
  {
    TmuxSession no = InTerminal({"program", "EDITED.DAT"});
    ASSERT_TRUE(no.Started()) << no.Error();
    ASSERT_TRUE(no.WaitForText("Program the radio now? (Y/N)")) << no.Capture();
    no.SendText("n");
    no.SendKeys({"Enter"});
    EXPECT_EQ(no.WaitForExit(), 1) << no.Capture();
  }
  EXPECT_FALSE(fs::exists(Backups())) << "a no sends nothing";
  TmuxSession yes = InTerminal({"program", "EDITED.DAT"});
  ASSERT_TRUE(yes.Started()) << yes.Error();
  ASSERT_TRUE(yes.WaitForText("Program the radio now? (Y/N)")) << yes.Capture();
  yes.SendText("Y");
  yes.SendKeys({"Enter"});
  EXPECT_EQ(yes.WaitForExit(), 0) << yes.Capture();
  const std::string screen = yes.Capture();
  EXPECT_NE(screen.find("Programming the radio [" + std::string(30, '#') + "] 100%"), std::string::npos) << screen;
  const std::vector<uint8_t> saved = StopRadio();
  EXPECT_EQ(saved[kRadioIdOffset], edited.Bytes()[kRadioIdOffset]);
  EXPECT_EQ(saved[kRadioIdOffset + 1], edited.Bytes()[kRadioIdOffset + 1]);
}

TEST_F(LinkVerbsTest, VerifyAndDiffCompareTheRadioWithAFileByKey) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(radio_image_));
  WriteEdited("EDITED.DAT");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;  // a part of what it writes; empty: it writes nothing
  };
  const Case cases[] = {
      {{"verify", "RADIO.DAT", "-q"}, 0, ""},
      {{"verify", "EDITED.DAT"}, 1, "radio_id_number: "},
      {{"verify", "EDITED.DAT", "--json"}, 1, "\"key\": \"radio_id_number\""},
      {{"diff", "RADIO.DAT", "radio", "-q"}, 0, ""},
      {{"diff", "radio", "EDITED.DAT"}, 1, "radio_id_number: "},
  };
  for (const Case& c : cases) {
    const CommandResult result = Pelkova(c.arguments);
    EXPECT_EQ(result.exit_status, c.status) << c.arguments[0] << " " << c.arguments[1] << "\n" << result.output;
    if (c.output.empty()) {
      EXPECT_EQ(result.output, "") << c.arguments[0];
    } else {
      EXPECT_NE(result.output.find(c.output), std::string::npos) << c.arguments[0] << "\n" << result.output;
    }
  }
  // What a program run stamped does not count as a mismatch.
  ASSERT_EQ(Pelkova({"program", "EDITED.DAT", "--yes", "-q"}).exit_status, 0);
  const CommandResult after = Pelkova({"verify", "EDITED.DAT"});
  EXPECT_EQ(after.exit_status, 0) << after.output;
}

TEST_F(LinkVerbsTest, AFailureEndsWithTheStatusOfWhatFailedAndSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(radio_image_, {"--fault", "lost-reply,times=forever"}));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
  };
  const std::string missing = work_.Join("no-such-port");
  const Case cases[] = {
      {{"read", "--port", missing}, 4, "No such file or directory"},
      // The device is named as --port gave it, not as the COM port the link runs it as.
      {{"verify", "RADIO.DAT", "--port", missing}, 4, "Cannot open the serial port:\n"},
      // The advice names the option, not the screen's key.
      {{"read", "-o", "SILENT.DAT"}, 5, "serial port (--port)"},
      {{"program", "RADIO.DAT", "--yes"}, 5, "The link to the radio failed"},
      // Without a terminal to ask on, nothing is sent without --yes.
      {{"program", "RADIO.DAT"}, 2, "give --yes"},
      {{"program", "MISSING.DAT", "--yes"}, 3, "MISSING.DAT"},
  };
  for (const Case& c : cases) {
    const CommandResult result = Pelkova(c.arguments);
    EXPECT_EQ(result.exit_status, c.status) << c.arguments[0] << "\n" << result.output;
    EXPECT_NE(result.output.find(c.output), std::string::npos) << c.arguments[0] << "\n" << result.output;
  }
  EXPECT_FALSE(fs::exists(work_.Path() / "SILENT.DAT"));
  StopRadio();
  EXPECT_EQ(StoredBlocks(), std::vector<int>{});
}

TEST_F(LinkVerbsTest, APortOptionNamesTheDeviceByPathOrByComPort) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(radio_image_));
  const std::string missing = work_.Join("no-such-port");
  struct Case {
    std::string port;
    int status;
  };
  // COM2 is what PELKOVA_COM2 names: here a device that is not there.
  const Case cases[] = {{device_, 0}, {"COM1", 0}, {"com1", 0}, {"COM2", 4}, {missing, 4}};
  for (const Case& c : cases) {
    const CommandResult result = Pelkova({"verify", "RADIO.DAT", "-q", "--port", c.port}, "PELKOVA_COM2=" + missing);
    EXPECT_EQ(result.exit_status, c.status) << c.port << "\n" << result.output;
  }
}

}  // namespace
}  // namespace pelkova
