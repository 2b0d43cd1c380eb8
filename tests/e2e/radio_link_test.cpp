// The real program against a simulated radio on a pseudo-terminal: F6 reads
// the radio and F2 saves exactly what was read; F5 lists what the checks
// found and asks, a yes programs an edited image stamped with today's date
// and a no leaves the radio as it was; a blank or erased radio is read as
// no radio data and changes nothing; a missing device, a wrong or missing
// access pattern and a radio that is or goes silent end in the link failure
// message with its cause, and the program goes on as before. PELKOVA_TRACE
// gets a trace of every run; a second program on a port the first holds is
// refused and told which holds it. Every read is kept in the backups folder,
// and so is the radio's memory before every program run, which writes only
// the blocks that differ from it and reads them back; a radio that stores a
// wrong byte fails the read-back, and a backups folder that cannot be
// written stops the run.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "channels/channel_list.h"
#include "channels/channel_records.h"
#include "channels/frequency_plan.h"
#include "files/data_file.h"
#include "params/field_codecs.h"
#include "params/radio_image.h"
#include "params/signalling_codes.h"
#include "params/working_copies.h"
#include "platform/byte_order.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "tests/support/program_session.h"
#include "tests/support/simulator_process.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ProgramSession;
using testing::TempDirectory;
using Environment = std::vector<std::pair<std::string, std::string>>;

const std::string kProgram = std::string(PELKOVA_BIN_DIR) + "/pelkova";
const std::string kSimulator = std::string(PELKOVA_BIN_DIR) + "/radio_simulator";
const std::string kAccess = "0123456789AB";
const std::string kWrongAccess = "A1B2C3D4E5F6";

// The simulated radio's memory: 64 blocks of 32 bytes. What lies beyond the
// image is filled with a byte of its own, so that a run that writes too much
// or too little shows.
constexpr size_t kRadioMemorySize = 2048;
constexpr uint8_t kUnusedMemory = 0xEE;

// Texts the program shows, from its message file.
constexpr std::string_view kConnecting = "Connecting to the radio...";                    // 100
constexpr std::string_view kReading = "Reading the radio...";                             // 101
constexpr std::string_view kProgramming = "Programming the radio...";                     // 102
constexpr std::string_view kReadDone = "The radio has been read successfully.";           // 133
constexpr std::string_view kProgramDone = "The radio has been programmed successfully.";  // 134
constexpr std::string_view kContinue = "Press Space or Esc to continue.";                 // 140
constexpr std::string_view kLinkFailed = "The link to the radio failed.";                 // 141
constexpr std::string_view kWrongChecksum = "have a wrong";                               // 73
constexpr std::string_view kUnsavedChanges = "The radio data have unsaved changes.";      // 159
constexpr std::string_view kNoRadioData = "The radio holds no valid radio data";          // 210
constexpr std::string_view kFreshImageHint = "F4 then F5";                                // 210
constexpr std::string_view kCheckTheCable = "Check the cable";                            // 204
constexpr std::string_view kFileName = "File name";
constexpr std::string_view kBlocksWritten = "Blocks written and verified: ";                  // 848
constexpr std::string_view kBackupLine = "Backup:";                                           // 849
constexpr std::string_view kMemoryDiffers = "The radio's memory differs from the data sent";  // 844
constexpr std::string_view kOldContents = "The backup of what it held before:";               // 845
constexpr std::string_view kNoBackup = "No backup: cannot write in the backups folder";       // 841
constexpr std::string_view kBackupSetting = "Set PELKOVA_BACKUPS to a folder you may";        // 842
constexpr std::string_view kProgramQuestion = "Program the radio now? (Y/N)";                 // 691
constexpr std::string_view kFindingsHeading = "The checks before programming found:";         // 688
constexpr std::string_view kNoFrequency = "channel 1: no frequency";                          // 695
constexpr size_t kLinkColumns = 46;  // the link window's text area

// Places on the screen: the value columns of the front page (page 0, left)
// and of page 1 (General timing, right), and the channel table's rows.
constexpr size_t kLeftValueColumn = 27;
constexpr size_t kRightValueColumn = 67;
constexpr size_t kValueWidth = 9;
constexpr int kDateRow = 4;       // field 0
constexpr int kRadioIdRow = 6;    // field 2
constexpr int kPttLeadInRow = 4;  // field 18
constexpr int kFirstChannelRow = 12;

// Header bytes the known image sets: the radio ID (field 2), the PTT
// lead-in delay (field 18, in tens of ms), and the bytes of fields whose
// lowest value is not 0.
constexpr size_t kRadioIdOffset = 2;
constexpr size_t kPttLeadInOffset = 16;
constexpr size_t kStatusDelayOffset = 18;  // field 20
constexpr size_t kShortTimes29 = 29;       // low nibble: field 39
constexpr size_t kTenths35 = 35;           // high nibble: field 46

constexpr uint16_t kRadioId = 4711;
constexpr uint16_t kEditedRadioId = 1234;
constexpr DateTimeRecord kLastProgrammed{.day = 15, .month = 3, .years = 2024 - 1980};

// A radio as a dealer left it: three channels in two groups, the third with
// a longer encoder tone, a radio ID, a PTT lead-in delay of 50 ms and the
// date of its last programming. Every other value is one the screens show
// as it stands (the lowest where a field has a lowest value), so that the
// program keeps every byte as it was read.
RadioImage KnownImage() {
  RadioImage image;
  WorkingCopies working;
  FieldMaskBits mask{};
  FrequencyPlan plan;
  ResetImage(true, image, working, mask);
  ImageHeader& h = working.WorkingHeader;
  WriteBig16(h, kRadioIdOffset, kRadioId);
  h[kPttLeadInOffset] = 5;
  h[kStatusDelayOffset] = 2;
  header::kAccessToneTime.Write(h, 1);
  header::kRepeaterAccessTone.Write(h, kLowestHeaderToneDivider);
  header::kPilotTone.Write(h, kLowestHeaderToneDivider);
  h[kShortTimes29] = 0x02;
  h[kTenths35] = 0x10;
  GroupRecord& g = working.WorkingGroup;
  group::kAlertToneDivider.Write(g, kHighestGroupToneDivider);
  g[group::kEncoderFirstTone.offset] = 1;
  g[group::kEncoderToneLength.offset] = 1;
  g[group::kDecoderFirstTone.offset] = 1;
  g[group::kDecoderToneLength.offset] = 1;
  g[group::kDecoderHoldTime.offset] = 3;
  group::kSecondaryTxAddress.Write(g, ReadSelcall("OFF"));
  StoreWorkingCopies(image, working, plan, 0);

  InsertChannel(image, 0);
  InsertChannel(image, 0);
  LoadWorkingCopies(image, working, 2);
  working.WorkingGroup[group::kEncoderToneLength.offset] = 14;
  StoreWorkingCopies(image, working, plan, 2);
  RenumberDisplays(image);
  header::kDate.Write(image.Bytes(), PackDate(kLastProgrammed));
  image.ComputeChecksum(true);
  return image;
}

// The image's T bytes at the start of the radio's memory.
std::vector<uint8_t> RadioMemory(const RadioImage& image) {
  std::vector<uint8_t> memory(kRadioMemorySize, kUnusedMemory);
  const auto bytes = image.Bytes().first(image.TotalSize());
  std::copy(bytes.begin(), bytes.end(), memory.begin());
  return memory;
}

// Where two byte strings differ, for a failure message.
std::string Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::string text = "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  int shown = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()) && shown < 16; ++i) {
    if (a[i] == b[i]) continue;
    text += "; at " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " + std::to_string(b[i]);
    ++shown;
  }
  return text;
}

// The two checksum bytes as the program shows them: the byte at S first,
// each byte high digit first.
std::string ChecksumDigits(const RadioImage& image) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  for (size_t at = image.ImageSize(); at < image.TotalSize(); ++at) {
    text += kDigits[image[at] >> 4];
    text += kDigits[image[at] & 0x0F];
  }
  return text;
}

uint16_t Today() { return PackDate(RecordOf(SystemClock().Now())); }

// The blocks of an image of T bytes in which two memories differ.
std::vector<int> DifferingBlocks(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t total) {
  std::vector<int> blocks;
  for (size_t block = 0; block * 32 < total; ++block) {
    if (!std::equal(a.begin() + static_cast<long>(block * 32), a.begin() + static_cast<long>(block * 32 + 32),
                    b.begin() + static_cast<long>(block * 32))) {
      blocks.push_back(static_cast<int>(block));
    }
  }
  return blocks;
}

// The files of a folder, by name; none when it does not exist.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets or clears a variable of this process for the programs it starts,
// and puts it back as it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class RadioLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // The simulated radio holding memory (nothing: as it starts by itself), on
  // a pseudo-terminal of its own, accepting kAccess unless the options name
  // another pattern; the two settings it announces are kept for the program.
  void StartRadio(const std::vector<uint8_t>& memory, const std::vector<std::string>& options = {}) {
    ASSERT_EQ(radio_.Start(kSimulator, kAccess, memory, options), "");
    device_ = radio_.Device();
    announced_access_ = radio_.Access();
  }

  // The radio's memory as it was when it stopped.
  std::vector<uint8_t> StopRadio() {
    EXPECT_EQ(radio_.Stop(), 0);
    return radio_.SavedMemory();
  }
  // The blocks the radio stored, in order; after StopRadio.
  std::vector<int> StoredBlocks() const { return radio_.StoredBlocks(); }

  // Backups go to a folder of the test's own unless the environment names another.
  void StartProgram(Environment environment) {
    if (std::none_of(environment.begin(), environment.end(),
                     [](const auto& setting) { return setting.first == "PELKOVA_BACKUPS"; })) {
      environment.emplace_back("PELKOVA_BACKUPS", BackupsFolder().string());
    }
    program_.emplace(kProgram, ProgramSession::Options{{}, environment});
    ASSERT_TRUE(program_->Started()) << program_->Error();
  }
  fs::path BackupsFolder() const { return backup_files_.Path() / "backups"; }
  // The backup whose name ends so; empty when there is none or more than one.
  fs::path Backup(std::string_view ending) const {
    fs::path found;
    for (const std::string& name : FilesIn(BackupsFolder())) {
      if (!name.ends_with(ending)) continue;
      if (!found.empty()) return {};
      found = BackupsFolder() / name;
    }
    return found;
  }
  // The link window shows path on rows of its own.
  bool ShowsPath(const fs::path& path) {
    const std::string text = path.string();
    const std::string screen = Session().Capture();
    for (size_t at = 0; at < text.size(); at += kLinkColumns) {
      if (screen.find(text.substr(at, kLinkColumns)) == std::string::npos) return false;
    }
    return true;
  }
  void StartProgramOnRadio() { StartProgram({{"PELKOVA_COM1", device_}, {"PELKOVA_ACCESS", announced_access_}}); }

  TmuxSession& Session() { return program_->Session(); }
  std::string Screen() { return program_->Error(); }
  bool Shows(std::string_view text, TmuxSession::Duration timeout = TmuxSession::kDefaultTimeout) {
    return Session().WaitForText(text, timeout);
  }
  bool Gone(std::string_view text) {
    return Session().WaitUntil([&](const std::string& screen) { return screen.find(text) == std::string::npos; });
  }
  bool ShowsAt(int row, size_t column, const std::string& text) {
    return Session().WaitUntil([&](const std::string&) { return program_->Text(row, column, text.size()) == text; });
  }
  std::string Value(int row) { return program_->Text(row, kLeftValueColumn, kValueWidth); }

  // Space at the end of a run; the link window closes.
  void CloseLinkWindow() {
    Session().SendKeys({"Space"});
    ASSERT_TRUE(Gone(kContinue)) << Screen();
  }

  // A function key; F5 and the question before programming answered yes.
  void Press(const std::string& key) {
    Session().SendKeys({key});
    if (key != "F5") return;
    ASSERT_TRUE(Shows(kProgramQuestion)) << Screen();
    Session().SendKeys({"y"});
    ASSERT_TRUE(Gone(kProgramQuestion)) << Screen();
  }

  // F6 on a radio that answers: the run to its last percent and message.
  void ReadRadio() {
    Session().SendKeys({"F6"});
    ASSERT_TRUE(Shows(kReadDone)) << Screen();
    ASSERT_TRUE(Shows(kContinue)) << Screen();
    const std::string screen = Session().Capture();
    EXPECT_NE(screen.find(kConnecting), std::string::npos) << screen;
    EXPECT_NE(screen.find(kReading), std::string::npos) << screen;
    EXPECT_NE(screen.find("100% of the radio data transferred"), std::string::npos) << screen;
  }

  // Field 2 gets a new value typed over the old one.
  void EditRadioId(uint16_t id) {
    Session().SendKeys({"Down"});
    Session().SendText(std::to_string(id));
    Session().SendKeys({"Enter"});
    ASSERT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, std::to_string(id) + " ")) << Screen();
  }

  // The file F2 writes under name, once it is complete.
  std::vector<uint8_t> SaveDataFile(const std::string& name, size_t size) {
    Session().SendKeys({"F2"});
    EXPECT_TRUE(Shows(kFileName)) << Screen();
    Session().SendText(name);
    Session().SendKeys({"Enter"});
    const fs::path path = program_->Directory().Path() / name;
    EXPECT_TRUE(Session().WaitUntil([&](const std::string&) {
      std::error_code error;
      return fs::file_size(path, error) == size && !error;
    })) << Screen();
    EXPECT_TRUE(Gone(kFileName)) << Screen();
    return program_->Directory().ReadFile(name);
  }

  // Declared in this order so that the program ends before the radio does.
  TempDirectory backup_files_;
  testing::SimulatorProcess radio_;
  std::string device_;
  std::string announced_access_;
  std::optional<ProgramSession> program_;
};

TEST_F(RadioLinkTest, F6ReadsTheRadioTheScreenShowsItAndF2SavesItByteForByte) {
  const RadioImage known = KnownImage();
  const size_t total = known.TotalSize();
  ASSERT_EQ(total, 36u + 2 * 28 + 3 * 16 + 2);
  const std::vector<uint8_t> memory = RadioMemory(known);
  ASSERT_NO_FATAL_FAILURE(StartRadio(memory));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, "0        ")) << Screen();

  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(ShowsAt(kDateRow, kLeftValueColumn, "15-Mar-24")) << Screen();
  EXPECT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, "4711     ")) << Screen();
  EXPECT_TRUE(ShowsAt(kPttLeadInRow, kRightValueColumn, "50 ms    ")) << Screen();
  EXPECT_EQ(Session().Capture().find(kWrongChecksum), std::string::npos) << "the checksum was right";

  // The channel table shows the three channels and their two groups.
  Session().SendKeys({"F7"});
  ASSERT_TRUE(ShowsAt(kFirstChannelRow + 2, 1, "  3 #  2 # 03 ")) << Screen();
  EXPECT_EQ(program_->Text(kFirstChannelRow, 1, 14), "  1 #  1 # 01 ");
  EXPECT_EQ(program_->Text(kFirstChannelRow + 1, 1, 14), "  2 #  1 # 02 ");
  EXPECT_EQ(program_->Text(kFirstChannelRow + 3, 1, 4), "    ") << "no fourth channel";
  Session().SendKeys({"Escape"});
  ASSERT_TRUE(Gone("Channel table")) << Screen();

  const std::vector<uint8_t> file = SaveDataFile("RADIO.DAT", kDataFileImageOffset + total);
  ASSERT_EQ(file.size(), kDataFileImageOffset + total);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + kStoredMaskBytes),
            std::vector<uint8_t>(kStoredMaskBytes, 0xFF))
      << "every template field was on";
  EXPECT_EQ(file[kMaskCheckOffset], 0);
  const std::vector<uint8_t> saved_image(file.begin() + kDataFileImageOffset, file.end());
  const std::vector<uint8_t> radio_image(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(total));
  EXPECT_TRUE(saved_image == radio_image)
      << "the saved image is not the radio's: " << Differences(saved_image, radio_image);

  EXPECT_TRUE(program_->Quit()) << "read and saved: nothing unsaved";
  EXPECT_EQ(StopRadio(), memory) << "a read changes nothing in the radio";
}

// What a user pastes from the simulator's terminal is all the program needs.
TEST_F(RadioLinkTest, TheSimulatorAnnouncesTheSettingsThatReachIt) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(RadioMemory(KnownImage()), {"--access", "a5c3f00f5a3c"}));
  EXPECT_EQ(announced_access_, "A5C3F00F5A3C");
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, "4711     ")) << Screen();
  EXPECT_TRUE(program_->Quit());
}

TEST_F(RadioLinkTest, F5ProgramsTheEditedImageWithTodaysDateAndItsChecksum) {
  const RadioImage known = KnownImage();
  const std::vector<uint8_t> memory = RadioMemory(known);
  ASSERT_NO_FATAL_FAILURE(StartRadio(memory));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  ASSERT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, "4711     ")) << Screen();
  ASSERT_NO_FATAL_FAILURE(EditRadioId(kEditedRadioId));

  const uint16_t day_before = Today();
  ASSERT_NO_FATAL_FAILURE(Press("F5"));
  ASSERT_TRUE(Shows(kProgramDone)) << Screen();
  const uint16_t day_after = Today();
  const std::string screen = Session().Capture();
  EXPECT_NE(screen.find(kProgramming), std::string::npos) << screen;
  EXPECT_NE(screen.find("100% of the radio data transferred"), std::string::npos) << screen;
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(program_->Quit()) << "programmed: nothing unsaved";

  const std::vector<uint8_t> programmed = StopRadio();
  ASSERT_EQ(programmed.size(), kRadioMemorySize);
  const uint16_t stamped = header::kDate.Read(programmed);
  EXPECT_TRUE(stamped == day_before || stamped == day_after) << "date " << stamped << ", today " << day_before;
  RadioImage expected = known;
  WriteBig16(expected.Bytes(), kRadioIdOffset, kEditedRadioId);
  header::kDate.Write(expected.Bytes(), stamped);
  expected.ComputeChecksum(true);
  std::vector<uint8_t> expected_memory = RadioMemory(expected);
  // The last block went out whole, with the bytes the read had brought in behind the image.
  EXPECT_TRUE(programmed == expected_memory) << Differences(programmed, expected_memory);

  RadioImage in_radio;
  std::copy(programmed.begin(), programmed.end(), in_radio.Bytes().begin());
  EXPECT_TRUE(in_radio.ComputeChecksum(false)) << "the radio holds a right checksum";
}

// The question before programming lists what the checks found (the known
// image's channels have no frequency); N leaves the radio as it was, byte
// for byte: no run starts, nothing is read for a backup or stored, and the
// edit is still unsaved.
TEST_F(RadioLinkTest, NoAtTheQuestionBeforeProgrammingLeavesTheRadioAsItWas) {
  const std::vector<uint8_t> memory = RadioMemory(KnownImage());
  ASSERT_NO_FATAL_FAILURE(StartRadio(memory));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  ASSERT_NO_FATAL_FAILURE(EditRadioId(kEditedRadioId));

  Session().SendKeys({"F5"});
  ASSERT_TRUE(Shows(kProgramQuestion)) << Screen();
  const std::string question = Session().Capture();
  EXPECT_NE(question.find(kFindingsHeading), std::string::npos) << question;
  EXPECT_NE(question.find(kNoFrequency), std::string::npos) << question;
  Session().SendKeys({"n"});
  ASSERT_TRUE(Gone(kProgramQuestion)) << Screen();
  EXPECT_EQ(Session().Capture().find(kConnecting), std::string::npos) << "no run started: " << Screen();
  EXPECT_EQ(Value(kRadioIdRow), std::to_string(kEditedRadioId) + "     ");
  EXPECT_TRUE(Backup("-before-program.DAT").empty()) << ::testing::PrintToString(FilesIn(BackupsFolder()));
  EXPECT_TRUE(program_->Quit(true)) << "the edit is still unsaved";

  EXPECT_EQ(StopRadio(), memory) << "the radio was programmed";
  EXPECT_TRUE(StoredBlocks().empty());
}

// What the radio held is kept before the run, byte for byte; only the
// blocks that differ from it are stored, and each one is read back.
TEST_F(RadioLinkTest, F5KeepsTheRadiosMemoryWritesOnlyTheBlocksThatDifferAndReadsThemBack) {
  const RadioImage known = KnownImage();
  const size_t total = known.TotalSize();
  const std::vector<uint8_t> memory = RadioMemory(known);
  const std::vector<uint8_t> radio_image(memory.begin(), memory.begin() + static_cast<long>(total));
  ASSERT_NO_FATAL_FAILURE(StartRadio(memory));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  const fs::path read = Backup("-read.DAT");
  ASSERT_FALSE(read.empty()) << ::testing::PrintToString(FilesIn(BackupsFolder()));
  EXPECT_TRUE(Shows(kBackupLine)) << Screen();
  EXPECT_TRUE(ShowsPath(read)) << Screen();
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  ASSERT_NO_FATAL_FAILURE(EditRadioId(kEditedRadioId));

  ASSERT_NO_FATAL_FAILURE(Press("F5"));
  ASSERT_TRUE(Shows(kProgramDone)) << Screen();
  const fs::path before = Backup("-before-program.DAT");
  ASSERT_FALSE(before.empty()) << ::testing::PrintToString(FilesIn(BackupsFolder()));
  EXPECT_TRUE(ShowsPath(before)) << Screen();
  const std::string screen = Session().Capture();
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(program_->Quit()) << "programmed: nothing unsaved";

  const std::vector<uint8_t> programmed = StopRadio();
  const std::vector<int> differing = DifferingBlocks(memory, programmed, total);
  EXPECT_EQ(StoredBlocks(), differing);
  EXPECT_EQ(differing, (std::vector<int>{0, 4})) << "the date and radio ID, and the checksum";
  EXPECT_NE(screen.find(std::string(kBlocksWritten) + "2 of 5."), std::string::npos) << screen;
  for (const fs::path& backup : {read, before}) {
    SCOPED_TRACE(backup.string());
    const std::vector<uint8_t> file = ReadWhole(backup);
    ASSERT_EQ(file.size(), kDataFileImageOffset + total);
    const std::vector<uint8_t> image(file.begin() + kDataFileImageOffset, file.end());
    EXPECT_TRUE(image == radio_image) << Differences(image, radio_image);
  }
}

TEST_F(RadioLinkTest, ARadioThatStoresAWrongByteFailsTheReadBackAndTheEditStaysUnsaved) {
  const std::vector<uint8_t> memory = RadioMemory(KnownImage());
  ASSERT_NO_FATAL_FAILURE(StartRadio(memory, {"--fault", "wrong-store,block=0,byte=2"}));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  ASSERT_NO_FATAL_FAILURE(EditRadioId(kEditedRadioId));

  ASSERT_NO_FATAL_FAILURE(Press("F5"));
  ASSERT_TRUE(Shows(kMemoryDiffers)) << Screen();
  const std::string screen = Session().Capture();
  EXPECT_NE(screen.find(kLinkFailed), std::string::npos) << screen;
  EXPECT_NE(screen.find("at byte 2 (block 1)."), std::string::npos) << screen;
  EXPECT_NE(screen.find(kOldContents), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kProgramDone), std::string::npos) << screen;
  const fs::path before = Backup("-before-program.DAT");
  ASSERT_FALSE(before.empty()) << ::testing::PrintToString(FilesIn(BackupsFolder()));
  EXPECT_TRUE(ShowsPath(before)) << screen;
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, std::to_string(kEditedRadioId) + " ")) << Screen();
  EXPECT_TRUE(program_->Quit(true)) << "the image was not programmed: the edit is still unsaved";

  const std::vector<uint8_t> programmed = StopRadio();
  EXPECT_EQ(programmed[2], static_cast<uint8_t>(~(kEditedRadioId >> 8))) << "the byte the radio got wrong";
  const std::vector<uint8_t> file = ReadWhole(before);
  EXPECT_TRUE(std::equal(file.begin() + kDataFileImageOffset, file.end(), memory.begin()))
      << "the backup holds what the radio held before";
}

// Values no screen would let the user enter come in as they are, and the
// backup is made before any editor or display sees them.
TEST_F(RadioLinkTest, AReadBackupIsTheRadiosMemoryEvenWhenItHoldsValuesOutOfRange) {
  RadioImage odd = KnownImage();
  odd[kPttLeadInOffset] = 0xFF;
  odd[kStatusDelayOffset] = 0xFF;
  odd[kShortTimes29] = 0xFF;
  odd[odd.GroupOffset(0) + group::kEncoderFirstTone.offset] = 0;
  odd[odd.ChannelOffset(1) + channel::kDefaultStatus.offset] = 0xF0;
  odd.ComputeChecksum(true);
  const std::vector<uint8_t> memory = RadioMemory(odd);
  ASSERT_NO_FATAL_FAILURE(StartRadio(memory));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  Session().SendKeys({"PgDn"});  // the values pass the screens
  Session().SendKeys({"PgUp"});

  const fs::path read = Backup("-read.DAT");
  ASSERT_FALSE(read.empty()) << ::testing::PrintToString(FilesIn(BackupsFolder()));
  const std::vector<uint8_t> file = ReadWhole(read);
  const std::vector<uint8_t> radio_image(memory.begin(), memory.begin() + static_cast<long>(odd.TotalSize()));
  ASSERT_EQ(file.size(), kDataFileImageOffset + odd.TotalSize());
  const std::vector<uint8_t> image(file.begin() + kDataFileImageOffset, file.end());
  EXPECT_TRUE(image == radio_image) << Differences(image, radio_image);
  EXPECT_TRUE(program_->Quit());
}

// Not even root can make a folder below a file: the failure is the system's.
TEST_F(RadioLinkTest, ABackupsFolderThatCannotBeWrittenStopsBothRunsAndTheRadioKeepsItsMemory) {
  const std::vector<uint8_t> memory = RadioMemory(KnownImage());
  ASSERT_NO_FATAL_FAILURE(StartRadio(memory));
  backup_files_.WriteFile("in-the-way", {0});
  const std::string folder = backup_files_.Join("in-the-way/backups");
  ASSERT_NO_FATAL_FAILURE(
      StartProgram({{"PELKOVA_COM1", device_}, {"PELKOVA_ACCESS", announced_access_}, {"PELKOVA_BACKUPS", folder}}));
  for (const std::string key : {"F6", "F5"}) {
    SCOPED_TRACE(key);
    ASSERT_NO_FATAL_FAILURE(Press(key));
    ASSERT_TRUE(Shows(kLinkFailed, 10s)) << Screen();
    ASSERT_TRUE(Shows(kBackupSetting)) << Screen();
    const std::string screen = Session().Capture();
    EXPECT_NE(screen.find(kNoBackup), std::string::npos) << screen;
    EXPECT_NE(screen.find("Not a directory."), std::string::npos) << screen;
    EXPECT_TRUE(ShowsPath(folder)) << screen;
    EXPECT_EQ(screen.find(kReading), std::string::npos) << "no run started: " << screen;
    EXPECT_EQ(screen.find(kProgramming), std::string::npos) << "no run started: " << screen;
    ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  }
  EXPECT_TRUE(program_->Quit());
  EXPECT_EQ(StopRadio(), memory);
  EXPECT_TRUE(StoredBlocks().empty());
}

TEST_F(RadioLinkTest, WithBackupsOffEveryBlockIsWrittenAndReadBackAndNothingIsKept) {
  const std::vector<uint8_t> memory = RadioMemory(KnownImage());
  ASSERT_NO_FATAL_FAILURE(StartRadio(memory));
  ASSERT_NO_FATAL_FAILURE(StartProgram({{"PELKOVA_COM1", device_},
                                        {"PELKOVA_ACCESS", announced_access_},
                                        {"PELKOVA_BACKUPS", "off"},
                                        {"HOME", backup_files_.Path().string()},
                                        {"XDG_STATE_HOME", backup_files_.Join("state")}}));
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  EXPECT_EQ(Session().Capture().find(kBackupLine), std::string::npos) << Screen();
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  ASSERT_NO_FATAL_FAILURE(EditRadioId(kEditedRadioId));
  ASSERT_NO_FATAL_FAILURE(Press("F5"));
  ASSERT_TRUE(Shows(kProgramDone)) << Screen();
  const std::string screen = Session().Capture();
  EXPECT_NE(screen.find(std::string(kBlocksWritten) + "5 of 5."), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kBackupLine), std::string::npos) << screen;
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(program_->Quit());
  StopRadio();
  EXPECT_EQ(StoredBlocks(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(FilesIn(backup_files_.Path()).empty()) << "no folder for backups was made";
}

TEST_F(RadioLinkTest, F6AsksBeforeItDiscardsUnsavedChanges) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(RadioMemory(KnownImage())));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(EditRadioId(99));

  Session().SendKeys({"F6"});
  ASSERT_TRUE(Shows(kUnsavedChanges)) << Screen();
  Session().SendKeys({"n"});
  ASSERT_TRUE(Gone(kUnsavedChanges)) << Screen();
  EXPECT_EQ(Session().Capture().find(kConnecting), std::string::npos) << "no run started";
  EXPECT_EQ(Value(kRadioIdRow), "99       ");

  Session().SendKeys({"F6"});
  ASSERT_TRUE(Shows(kUnsavedChanges)) << Screen();
  Session().SendKeys({"y"});
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, "4711     ")) << Screen();
  EXPECT_TRUE(program_->Quit()) << "the read replaced the changes";
}

// Told to end while the link window shows the end of a read: the image is
// the radio's by then, the working copies still hold the edit. The work
// saved is the image as it was before the read, whole, not a mix of both.
TEST_F(RadioLinkTest, AHangUpAtTheEndOfAReadSavesTheImageAsItWasBeforeTheRead) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(RadioMemory(KnownImage())));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(EditRadioId(99));
  Session().SendKeys({"F6"});
  ASSERT_TRUE(Shows(kUnsavedChanges)) << Screen();
  Session().SendKeys({"y"});
  ASSERT_NO_FATAL_FAILURE(ReadRadio());

  const std::optional<pid_t> pid = Session().ProcessId();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(kill(*pid, SIGHUP), 0);
  EXPECT_EQ(Session().WaitForExit(), 128 + SIGHUP) << Screen();
  RadioImage saved;
  FieldMaskBits mask{};
  ASSERT_EQ(DecodeDataFile(program_->Directory().ReadFile("PELKOVA.SAV"), saved, mask), kDataFileOk);
  RadioImage before;
  WorkingCopies working;
  ResetImage(true, before, working, mask);
  EXPECT_EQ(ReadBig16(saved.Bytes(), kRadioIdOffset), 99);
  EXPECT_EQ(saved.ChannelCount(), 1) << "the one channel of the image before, not the radio's three";
  // The date is the one part of the header that a store leaves as it is.
  EXPECT_EQ(header::kDate.Read(saved.Bytes()), header::kDate.Read(before.Bytes()))
      << "the date of the image before, not the radio's";
}

TEST_F(RadioLinkTest, AWrongChecksumInTheRadioIsShownWithTheValueExpected) {
  const RadioImage known = KnownImage();
  RadioImage damaged = known;
  damaged[damaged.ImageSize() + 1] ^= 0x5A;
  ASSERT_NO_FATAL_FAILURE(StartRadio(RadioMemory(damaged)));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());

  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  Session().SendKeys({"Space"});
  ASSERT_TRUE(Shows(kWrongChecksum)) << Screen();
  // The box is written line by line: its last line tells that it is complete.
  EXPECT_TRUE(Shows("expected : " + ChecksumDigits(known))) << Screen();
  EXPECT_NE(Session().Capture().find("received : " + ChecksumDigits(damaged)), std::string::npos) << Screen();
  Session().SendKeys({"Space"});
  ASSERT_TRUE(Gone(kWrongChecksum)) << Screen();
  EXPECT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, "4711     ")) << Screen();
  EXPECT_TRUE(program_->Quit());
}

TEST_F(RadioLinkTest, ABlockIsAskedForAgainUntilItsLastTryAndTheReadCompletes) {
  const RadioImage known = KnownImage();
  ASSERT_NO_FATAL_FAILURE(StartRadio(RadioMemory(known), {"--fault", "lost-reply,frames=data-read,block=1,times=2"}));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, "4711     ")) << Screen();
  const std::vector<uint8_t> file = SaveDataFile("RETRY.DAT", kDataFileImageOffset + known.TotalSize());
  EXPECT_TRUE(std::equal(file.begin() + kDataFileImageOffset, file.end(), known.Bytes().begin()))
      << "block 1 arrived whole on its third try";
  EXPECT_TRUE(program_->Quit());
}

TEST_F(RadioLinkTest, ABlockThatNeverArrivesEndsTheReadInTheLinkFailure) {
  ASSERT_NO_FATAL_FAILURE(
      StartRadio(RadioMemory(KnownImage()), {"--fault", "lost-reply,frames=data-read,block=1,times=forever"}));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  Session().SendKeys({"F6"});
  ASSERT_TRUE(Shows(kLinkFailed, 10s)) << Screen();
  EXPECT_EQ(Session().Capture().find(kReadDone), std::string::npos) << Screen();
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(program_->Quit());
}

// A radio that was never programmed, or was erased, answers every frame;
// its memory reads as all zero (whose checksum of zero "verifies") or all
// FFh. F6 ends in the link failure with what to do, and nothing of what was
// read reaches the image or the screen: a save after it is byte for byte
// the save before it, and unsaved changes are still there to be asked about.
class BlankRadioTest : public RadioLinkTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(BlankRadioTest, F6SaysTheRadioHoldsNoRadioDataAndChangesNothing) {
  const uint8_t fill = GetParam();
  ASSERT_NO_FATAL_FAILURE(
      StartRadio({}, fill == 0xFF ? std::vector<std::string>{"--erased"} : std::vector<std::string>{}));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(EditRadioId(kEditedRadioId));
  const size_t fresh_file = kDataFileImageOffset + 82;
  const std::vector<uint8_t> before = SaveDataFile("BEFORE.DAT", fresh_file);
  ASSERT_EQ(before.size(), fresh_file);

  Session().SendKeys({"F6"});
  ASSERT_TRUE(Shows(kFreshImageHint, 10s)) << Screen();
  std::string screen = Session().Capture();
  EXPECT_NE(screen.find(kLinkFailed), std::string::npos) << screen;
  EXPECT_NE(screen.find(kNoRadioData), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kReadDone), std::string::npos) << screen;
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, std::to_string(kEditedRadioId) + " ")) << Screen();
  EXPECT_EQ(SaveDataFile("AFTER.DAT", fresh_file), before) << "the read changed the image";

  // Changes the user agreed to lose for a read that brought nothing are
  // kept. Enter left the radio ID for the field below it.
  Session().SendKeys({"Up"});
  Session().SendText("99");
  Session().SendKeys({"Enter"});
  ASSERT_TRUE(ShowsAt(kRadioIdRow, kLeftValueColumn, "99 ")) << Screen();
  Session().SendKeys({"F6"});
  ASSERT_TRUE(Shows(kUnsavedChanges)) << Screen();
  Session().SendKeys({"y"});
  ASSERT_TRUE(Shows(kFreshImageHint, 10s)) << Screen();
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_EQ(Value(kRadioIdRow), "99       ");
  EXPECT_TRUE(program_->Quit(true)) << "the changes are still unsaved";
  EXPECT_EQ(StopRadio(), std::vector<uint8_t>(kRadioMemorySize, fill)) << "a read changes nothing in the radio";
}

INSTANTIATE_TEST_SUITE_P(RadioLink, BlankRadioTest, ::testing::Values(uint8_t{0x00}, uint8_t{0xFF}),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                           return info.param == 0 ? std::string("Blank") : std::string("Erased");
                         });

TEST_F(RadioLinkTest, PelkovaTraceGetsEveryRunWithItsFramesBreaksAndRetries) {
  // Two replies lost in the first run, none in the second.
  ASSERT_NO_FATAL_FAILURE(
      StartRadio(RadioMemory(KnownImage()), {"--fault", "lost-reply,frames=data-read,block=1,times=2"}));
  const std::string trace = radio_.Files().Join("link.trace");
  ASSERT_NO_FATAL_FAILURE(
      StartProgram({{"PELKOVA_COM1", device_}, {"PELKOVA_ACCESS", announced_access_}, {"PELKOVA_TRACE", trace}}));
  for (int run = 0; run < 2; ++run) {
    ASSERT_NO_FATAL_FAILURE(ReadRadio());
    ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  }
  EXPECT_TRUE(program_->Quit());

  // Per run: the header after its date and time, and the events after their times.
  struct Run {
    std::string header;
    std::vector<std::string> events;
  };
  std::vector<Run> runs;
  std::ifstream file(trace);
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(" ")) {
      runs.push_back({line.substr(line.find(' ', line.find(' ') + 1) + 1), {}});
    } else if (!runs.empty()) {
      runs.back().events.push_back(line.substr(line.find(' ', line.find_first_not_of(' ')) + 1));
    }
  }
  ASSERT_EQ(runs.size(), 2u);
  for (size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE(r);
    const std::vector<std::string>& events = runs[r].events;
    EXPECT_EQ(runs[r].header, "read COM1 " + device_ + " -> " + device_);
    const long lost = r == 0 ? 2 : 0;
    EXPECT_EQ(std::count(events.begin(), events.end(), "time-out"), lost);
    EXPECT_EQ(std::count(events.begin(), events.end(), "retry: no reply"), lost);
    EXPECT_EQ(std::count(events.begin(), events.end(), "break"), lost);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "end: done");
    const auto frames =
        std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("> "); });
    const auto replies =
        std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("< "); });
    EXPECT_EQ(replies, frames - lost) << "a reply for every frame but the lost ones";
  }
}

TEST_F(RadioLinkTest, ASecondProgramOnTheSamePortIsRefusedAndNamesTheFirst) {
  ASSERT_NO_FATAL_FAILURE(StartRadio(RadioMemory(KnownImage())));
  ASSERT_NO_FATAL_FAILURE(StartProgramOnRadio());
  ASSERT_NO_FATAL_FAILURE(ReadRadio());  // the port stays open after the run
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());

  ProgramSession second(kProgram, {{}, {{"PELKOVA_COM1", device_}, {"PELKOVA_ACCESS", announced_access_}}});
  ASSERT_TRUE(second.Started()) << second.Error();
  second.Session().SendKeys({"F6"});
  ASSERT_TRUE(second.Session().WaitForText(kLinkFailed)) << second.Error();
  const std::string screen = second.Session().Capture();
  EXPECT_NE(screen.find("Device or resource busy."), std::string::npos) << screen;
  EXPECT_NE(screen.find("(pelkova)"), std::string::npos) << screen;
  second.Session().SendKeys({"Space"});
  EXPECT_TRUE(second.Quit());

  // The first goes on talking to the radio undisturbed.
  ASSERT_NO_FATAL_FAILURE(ReadRadio());
  ASSERT_NO_FATAL_FAILURE(CloseLinkWindow());
  EXPECT_TRUE(program_->Quit());
}

// Runs that cannot get through: the link window says why, both keys end in
// the link failure message within seconds, the radio keeps its memory and
// the program goes on.
struct FailureCase {
  std::string name;
  enum class Device { kRadio, kMissing } device = Device::kRadio;
  std::optional<std::string> access;  // nothing: PELKOVA_ACCESS unset
  std::vector<std::string> radio_options;
  std::vector<std::string> reasons;   // texts the window shows after message 141
  std::vector<std::string> absent{};  // advice that would send the user to the wrong fix
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RadioLinkFailureTest : public RadioLinkTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RadioLinkFailureTest, BothKeysEndInTheLinkFailureAndTheProgramGoesOn) {
  const FailureCase& c = GetParam();
  const std::vector<uint8_t> memory = RadioMemory(KnownImage());
  ASSERT_NO_FATAL_FAILURE(StartRadio(memory, c.radio_options));
  // A name short enough to stand on one row of the window; the program's
  // working directory holds no such file.
  const std::string device = c.device == FailureCase::Device::kMissing ? "no-such-device" : device_;
  // The program's environment comes from this process; PELKOVA_ACCESS must not leak in.
  ScopedVariable access("PELKOVA_ACCESS", c.access ? c.access->c_str() : nullptr);
  ASSERT_NO_FATAL_FAILURE(StartProgram({{"PELKOVA_COM1", device}}));

  for (const std::string key : {"F6", "F5"}) {
    SCOPED_TRACE(key);
    ASSERT_NO_FATAL_FAILURE(Press(key));
    ASSERT_TRUE(Shows(kLinkFailed, 10s)) << Screen();
    const std::string screen = Session().Capture();
    EXPECT_EQ(screen.find(kReadDone), std::string::npos) << screen;
    EXPECT_EQ(screen.find(kProgramDone), std::string::npos) << screen;
    for (const std::string& reason : c.reasons) EXPECT_NE(screen.find(reason), std::string::npos) << screen;
    for (const std::string& advice : c.absent) EXPECT_EQ(screen.find(advice), std::string::npos) << screen;
    Session().SendKeys({"Escape"});
    ASSERT_TRUE(Gone(kLinkFailed)) << Screen();
    EXPECT_TRUE(Session().Running()) << "Esc closes only the link window";
  }
  ASSERT_NO_FATAL_FAILURE(EditRadioId(kEditedRadioId));
  EXPECT_TRUE(program_->Quit(true));
  EXPECT_EQ(StopRadio(), memory) << "nothing was programmed";
}

INSTANTIATE_TEST_SUITE_P(
    RadioLink, RadioLinkFailureTest,
    ::testing::Values(FailureCase{"MissingDevice",
                                  FailureCase::Device::kMissing,
                                  kAccess,
                                  {},
                                  {"Cannot open the serial port COM1:", "no-such-device",
                                   "No such file or directory."}},
                      FailureCase{"AccessUnset",
                                  FailureCase::Device::kRadio,
                                  std::nullopt,
                                  {},
                                  {"PELKOVA_ACCESS is not set.", "export PELKOVA_ACCESS=0123456789AB"},
                                  {std::string(kCheckTheCable)}},
                      FailureCase{"AccessMalformed",
                                  FailureCase::Device::kRadio,
                                  "0123",
                                  {},
                                  {"PELKOVA_ACCESS is not 12 hexadecimal digits.", "export PELKOVA_ACCESS="},
                                  {std::string(kCheckTheCable)}},
                      FailureCase{"AccessRefusedByTheRadio",
                                  FailureCase::Device::kRadio,
                                  kWrongAccess,
                                  {},
                                  {"The radio answered but did not accept the", "Failed at: access check."},
                                  {std::string(kCheckTheCable)}},
                      FailureCase{"SilentRadio",
                                  FailureCase::Device::kRadio,
                                  kAccess,
                                  {"--fault", "lost-reply,times=forever"},
                                  {"The radio did not answer.", std::string(kCheckTheCable),
                                   "Failed at: identification of the radio."}},
                      // F6 fails at its first block, F5 at the first block of the backup read.
                      FailureCase{"RadioSilentAfterTheAccessCheck",
                                  FailureCase::Device::kRadio,
                                  kAccess,
                                  {"--fault", "lost-reply,frames=block-number,times=forever"},
                                  {"The radio stopped answering", "Failed at: ", "block 1."}},
                      FailureCase{"RadioHangsUpDuringTheRead",
                                  FailureCase::Device::kRadio,
                                  kAccess,
                                  {"--fault", "hang-up,frames=data-read,block=1"},
                                  {}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelkova
