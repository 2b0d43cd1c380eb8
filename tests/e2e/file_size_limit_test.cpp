// The real program under a file-size limit (ulimit -f): a write that meets it
// fails as on a full disk. The program goes on and says so, the old file
// stays as it was, and nothing of the attempt is left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "shell/config_record.h"
#include "tests/support/program_copy.h"
#include "tests/support/sample_images.h"
#include "tests/support/screen_capture.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_session.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::ProgramCopy;
using testing::TempDirectory;

constexpr int kRadioIdRow = 6;  // field 2 on the front page
constexpr int kNameRow = 7;     // the name field of the data file dialog
constexpr std::string_view kConfigNotSaved = "PELKOVA.CFG cannot be saved: disk error.";
constexpr std::string_view kDataFileNotSaved = "Could not write the data file";

// A data file of 12 + 718 bytes, more than the 512 of one block of the
// limit: a fresh image with 40 channels and the given radio ID.
std::vector<uint8_t> LargeDataFile(uint16_t id) {
  FieldMaskBits mask{};
  RadioImage image = testing::FreshImageWithRadioId(id, mask);
  constexpr int kChannels = 40;
  for (int c = 1; c < kChannels; ++c) std::ranges::copy(image.Channel(0), image.Channel(c).begin());
  image[header::kChannelCount.offset] = kChannels;
  image.ComputeChecksum(true);
  return EncodeDataFile(image, mask);
}

class FileSizeLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // The program in work_, its writes limited to the given number of blocks
  // of 512 bytes by the shell's own ulimit. SIGXFSZ keeps its default action
  // there: only the program itself may stop it from ending the process.
  std::unique_ptr<TmuxSession> Start(int blocks) {
    TmuxSession::Options options;
    options.command = {"/bin/sh", "-c", "ulimit -f " + std::to_string(blocks) + " && exec \"$0\"", copy_.Program()};
    options.working_directory = work_.Path().string();
    return std::make_unique<TmuxSession>(options);
  }

  // Every entry, dotfiles too, so that a temporary left behind shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work_.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static bool RowShows(TmuxSession& session, int row, std::u32string_view text) {
    return session.WaitUntil(
        [&](const std::string& screen) { return testing::CaptureRow(screen, row).find(text) != std::u32string::npos; });
  }
  static bool Gone(TmuxSession& session, std::string_view text) {
    return session.WaitUntil([&](const std::string& screen) { return screen.find(text) == std::string::npos; });
  }

  ProgramCopy copy_{PELKOVA_BIN_DIR};
  TempDirectory work_;
};

TEST_F(FileSizeLimitTest, TheConfigurationWrittenAtStartupIsReportedAndLeavesNothing) {
  const std::unique_ptr<TmuxSession> session = Start(0);
  ASSERT_TRUE(session->Started()) << session->Error();
  ASSERT_TRUE(session->WaitForText(kConfigNotSaved)) << session->Capture();
  EXPECT_TRUE(Names().empty());
  ASSERT_TRUE(session->SendKeys({"a"}));
  ASSERT_TRUE(Gone(*session, kConfigNotSaved)) << session->Capture();
  ASSERT_TRUE(session->WaitForText("2.01")) << session->Capture();

  ASSERT_TRUE(session->SendKeys({"Escape"}));
  ASSERT_TRUE(session->WaitForText("quit")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"y"}));
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
  EXPECT_TRUE(Names().empty());
}

TEST_F(FileSizeLimitTest, ASavedConfigurationKeepsTheOldFileByAltWAndAtTheEnd) {
  ConfigRecord record{};
  SetConfigNumber(record, config::kConfigNumber, 4321);
  SetConfigString(record, config::kDataFileMask, config::kDataFileMaskLength, "OLD*.DAT");
  const std::vector<uint8_t> old(record.begin(), record.end());
  work_.WriteFile("PELKOVA.CFG", old);

  const std::unique_ptr<TmuxSession> session = Start(0);
  ASSERT_TRUE(session->Started()) << session->Error();
  ASSERT_TRUE(session->WaitForText("2.01")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"M-w"}));
  ASSERT_TRUE(session->WaitForText(kConfigNotSaved)) << session->Capture();
  EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"PELKOVA.CFG"});
  ASSERT_TRUE(session->SendKeys({"a"}));
  ASSERT_TRUE(Gone(*session, kConfigNotSaved)) << session->Capture();

  // Leaving the configuration screen marks the record for saving at the end.
  ASSERT_TRUE(session->SendKeys({"F10"}));
  ASSERT_TRUE(session->WaitForText("Program configuration")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"Escape"}));
  ASSERT_TRUE(Gone(*session, "Program configuration")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"Escape"}));
  ASSERT_TRUE(session->WaitForText("quit")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"y"}));
  ASSERT_TRUE(session->WaitForText(kConfigNotSaved)) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"a"}));
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
  EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"PELKOVA.CFG"});
}

TEST_F(FileSizeLimitTest, ADataFileSaveKeepsTheOldFileAndSaysSo) {
  const std::vector<uint8_t> old = LargeDataFile(1111);
  ASSERT_GT(old.size(), 512u);
  work_.WriteFile("SITE1.DAT", old);

  // One block: room for the configuration of 384 bytes, not for the data file.
  const std::unique_ptr<TmuxSession> session = Start(1);
  ASSERT_TRUE(session->Started()) << session->Error();
  ASSERT_TRUE(session->WaitForText("2.01")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"F3"}));
  ASSERT_TRUE(session->WaitForText("File name")) << session->Capture();
  ASSERT_TRUE(session->SendText("SITE1.DAT"));
  ASSERT_TRUE(session->SendKeys({"Enter"}));
  ASSERT_TRUE(RowShows(*session, kRadioIdRow, U"1111")) << session->Capture();

  ASSERT_TRUE(session->SendKeys({"Down"}));
  ASSERT_TRUE(session->SendText("4321"));
  ASSERT_TRUE(session->SendKeys({"F2"}));
  // The name field offers the name last used.
  ASSERT_TRUE(RowShows(*session, kNameRow, U"SITE1.DAT")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"Enter"}));
  ASSERT_TRUE(session->WaitForText("already exists")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"y"}));
  ASSERT_TRUE(session->WaitForText(kDataFileNotSaved)) << session->Capture();
  EXPECT_NE(session->Capture().find("SITE1.DAT"), std::string::npos) << "the box names the file";
  EXPECT_EQ(work_.ReadFile("SITE1.DAT"), old);
  EXPECT_EQ(Names(), (std::vector<std::string>{"PELKOVA.CFG", "SITE1.DAT"}));

  ASSERT_TRUE(session->SendKeys({"Space"}));
  ASSERT_TRUE(Gone(*session, kDataFileNotSaved)) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"Escape"}));
  ASSERT_TRUE(session->WaitForText("Discard")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"y"}));
  ASSERT_TRUE(session->WaitForText("quit")) << session->Capture();
  ASSERT_TRUE(session->SendKeys({"y"}));
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
  EXPECT_EQ(work_.ReadFile("SITE1.DAT"), old);
}

}  // namespace
}  // namespace pelkova
