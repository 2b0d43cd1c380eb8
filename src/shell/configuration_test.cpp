/*
 * Tests Configuration with real files in a scratch directory, capture printers in place of ports,
 * and typed keys answering the message boxes. The load tests compare the record byte for byte with
 * what the file held. The save tests make the disk fail in several ways and check the answer, the
 * boxes shown, and that the old file survives until a complete new one replaces it. The fixture's
 * own members record which printer devices get opened.
 */
#include "shell/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "files/files_test_fixture.h"
#include "platform/printer/capture_printer.h"
#include "tests/support/forked_check.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::RunUnprivileged;

class ConfigurationTest : public testing::FilesTest {
 protected:
  std::vector<uint8_t> RandomBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random_());
    return bytes;
  }
  std::vector<uint8_t> RecordBytes() const { return {configuration_.Record().begin(), configuration_.Record().end()}; }

  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random_{384};
  std::vector<std::string> opened_;
  // Each opening is noted by name, which lets a test tell a newly opened device from one used
  // again.
  PrinterDevices devices_{[this](std::string_view name) -> std::unique_ptr<PrinterDevice> {
    opened_.emplace_back(name);
    return std::make_unique<CapturePrinter>();
  }};
  PrinterQueue printer_;
  // Declared last because it keeps references to printer_ and devices_, which must be built before
  // it and destroyed after it.
  Configuration configuration_{files_, messages_.Store(), edit_, printer_, devices_, names_};
};

TEST_F(ConfigurationTest, AFileOfAnyLengthGivesTheBytesItHasAndZerosAfterThem) {
  // The sizes sit on both sides of the 384-byte record: 383 leaves one zero at the end, 384 fits
  // exactly, and 385 has one byte that must be ignored. The last is 10 MiB.
  for (size_t size : {size_t{0}, size_t{1}, size_t{5}, size_t{127}, size_t{128}, size_t{383}, size_t{384}, size_t{385},
                      size_t{4096}, size_t{10} << 20}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> bytes = RandomBytes(size);
    work_.WriteFile("PELKOVA.CFG", bytes);
    // Set first, so that the check for a cleared flag proves the load cleared it.
    configuration_.MarkChanged();
    ASSERT_TRUE(configuration_.LoadConfig("PELKOVA.CFG"));
    // With size 5 this takes 5 bytes and the resize adds 379 zeros; with size 4096 it takes the
    // first 384 and the resize adds nothing.
    std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + static_cast<long>(std::min(size, kConfigSize)));
    expected.resize(kConfigSize, 0);
    EXPECT_EQ(RecordBytes(), expected);
    EXPECT_FALSE(configuration_.ConfigChanged());
    // Random bytes need not hold a terminator, so the mask must be limited by the length of its
    // field.
    EXPECT_LE(names_.DataFileMask.size(), 20u);
    // Nothing is left open: the file can go at once.
    EXPECT_EQ(files_.Erase("PELKOVA.CFG"), kDosOk);
  }
}

TEST_F(ConfigurationTest, AFileThatCannotBeReadLeavesTheRecordCleared) {
  fs::create_directory(work_.Path() / "DIR.CFG");
  for (const char* path : {"MISSING.CFG", "DIR.CFG", "NODIR\\PELKOVA.CFG"}) {
    // Filled again for each path, so that the zeros found afterwards come from this load and not
    // from the one before.
    configuration_.Record().fill(0x41);
    EXPECT_FALSE(configuration_.LoadConfig(path)) << path;
    EXPECT_EQ(RecordBytes(), std::vector<uint8_t>(kConfigSize, 0)) << path;
    EXPECT_EQ(names_.DataFileMask, "") << path;
  }
}

TEST_F(ConfigurationTest, AReloadThatFindsNoFileKeepsTheSettings) {
  configuration_.Record().fill(3);
  const std::vector<uint8_t> before = RecordBytes();
  EXPECT_FALSE(configuration_.ReloadConfig("PELKOVA.CFG"));
  EXPECT_EQ(RecordBytes(), before);

  // The old record held 3 in every byte. Byte 2 becomes 7 from the file, and byte 3, past its end,
  // must become 0 and not stay 3: a reload replaces the record and does not lay the file over it.
  work_.WriteFile("PELKOVA.CFG", {0, 0, 7});
  EXPECT_TRUE(configuration_.ReloadConfig("PELKOVA.CFG"));
  EXPECT_EQ(configuration_.Record()[2], 7);
  EXPECT_EQ(configuration_.Record()[3], 0);
}

TEST_F(ConfigurationTest, ApplyingTakesTheMaskAndOpensTheChosenPrinterOnce) {
  ConfigRecord& record = configuration_.Record();
  SetConfigString(record, config::kDataFileMask, config::kDataFileMaskLength, "A:\\*.DAT");
  configuration_.ApplyConfig();
  EXPECT_EQ(names_.DataFileMask, "A:\\*.DAT");
  // The printer choice is still 0 here, the value it has in a fresh record, and that choice names
  // LPT1.
  EXPECT_EQ(opened_, std::vector<std::string>{"LPT1"});
  PrinterDevice* lpt1 = printer_.Device();
  ASSERT_NE(lpt1, nullptr);

  record[config::kPrinterPortChoice] = 3;  // names no device: the stream stays as it was
  configuration_.ApplyConfig();
  EXPECT_EQ(printer_.Device(), lpt1);
  record[config::kPrinterPortChoice] = 9;
  configuration_.ApplyConfig();
  EXPECT_NE(printer_.Device(), lpt1);
  record[config::kPrinterPortChoice] = 0;
  configuration_.ApplyConfig();
  EXPECT_EQ(printer_.Device(), lpt1) << "a port chosen again prints on the device it had";
  // Four calls to ApplyConfig open just two devices: choice 3 opens nothing, and the return to
  // choice 0 finds the LPT1 device already there.
  EXPECT_EQ(opened_, (std::vector<std::string>{"LPT1", "PRN"}));
}

TEST_F(ConfigurationTest, EveryDeviceChosenDuringTheRunIsReported) {
  ConfigRecord& record = configuration_.Record();
  // Choice 0 comes back at the end, so its device gets a second job and the report needs a line
  // for each of the three jobs.
  for (uint8_t choice : {0, 2, 0}) {
    record[config::kPrinterPortChoice] = choice;
    configuration_.ApplyConfig();
    printer_.StartPrinting();
    printer_.PrintText("x");
    while (!printer_.PrinterIdle()) printer_.PrintNextChar();
  }
  // A capture printer reports one line per job.
  EXPECT_EQ(devices_.Report().size(), 3u);
}

TEST_F(ConfigurationTest, SavingWritesTheWholeRecordInTheCurrentDirectory) {
  configuration_.Record() = {};
  SetConfigNumber(configuration_.Record(), config::kPageLength, 66);
  // The old file is only 3 bytes long, so the comparison below fails unless the whole record takes
  // its place.
  work_.WriteFile("PELKOVA.CFG", {1, 2, 3});
  EXPECT_TRUE(configuration_.SaveConfig(boxes_));
  EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), RecordBytes());
  EXPECT_TRUE(frames_.empty()) << "nothing to say";
}

TEST_F(ConfigurationTest, AFailedSaveKeepsTheOldFileAndAAbandonsIt) {
  const std::vector<uint8_t> old = RandomBytes(200);
  work_.WriteFile("PELKOVA.CFG", old);
  configuration_.Record().fill(0x22);
  bool saved = true;
  // The x does not abandon, so it brings a second try and a second box; the small a then ends the
  // save.
  Type({'x', 'a'});
  {
    // A limit of 300 bytes lets the 200-byte old file stand but is too small for the 384-byte
    // record. The block ends the limit before the checks run.
    const FileSizeLimit disk_full(300);
    saved = configuration_.SaveConfig(boxes_);
  }
  EXPECT_FALSE(saved);
  ASSERT_EQ(frames_.size(), 2u) << "asked again after x";
  EXPECT_TRUE(Shown("CFG: disk error. A abandons."));
  EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), old);
}

TEST_F(ConfigurationTest, AnyOtherKeyTriesAgainUntilTheSaveWorks) {
  // Held in an optional so that the key callback can lift the limit in the middle of the save. The
  // first try fails at 100 bytes, and the second has room for all 384.
  std::optional<FileSizeLimit> disk_full;
  disk_full.emplace(100);
  Type({'r'}, [&](size_t) { disk_full.reset(); });  // room is made while the message shows
  EXPECT_TRUE(configuration_.SaveConfig(boxes_));
  EXPECT_EQ(frames_.size(), 1u);
  EXPECT_EQ(work_.ReadFile("PELKOVA.CFG").size(), kConfigSize);
}

// Whatever step of the save the disk fails at, the old file stays as it was
// and nothing else is left; the box names what went wrong, and A abandons.
TEST_F(ConfigurationTest, ADiskFailureAtAnyStepOfTheSaveKeepsTheOldFileAndTellsWhy) {
  // Gives the box text expected for each error code; codes without a case of their own share the
  // general disk error text.
  const auto message = [](int error) {
    switch (error) {
      case EIO: return "CFG: not ready. A abandons.";
      case EROFS: return "CFG: write-protected. A abandons.";
      case EACCES: return "CFG: access denied. A abandons.";
      default:  // ENOSPC, EFBIG: the disk is full
        return "CFG: disk error. A abandons.";
    }
  };
  const std::vector<uint8_t> old = RandomBytes(kConfigSize);
  work_.WriteFile("PELKOVA.CFG", old);
  configuration_.Record().fill(0x22);
  for (const testing::DiskFailure& failure : testing::EveryDiskFailure()) {
    SCOPED_TRACE(Describe(failure));
    // Boxes from earlier rounds would spoil the count below, which expects one for each failure.
    frames_.clear();
    Type({'a'});
    disk_.Arm(failure);
    EXPECT_FALSE(configuration_.SaveConfig(boxes_));
    disk_.Disarm();
    ASSERT_EQ(frames_.size(), 1u);
    EXPECT_TRUE(Shown(message(failure.error)));
    EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), old);
    // The listing shows that a failed save leaves no half-written file under another name.
    EXPECT_EQ(testing::DirectoryListing(work_.Path()), std::vector<std::string>{"PELKOVA.CFG"});
  }
}

TEST_F(ConfigurationTest, AfterAFailedStepTheRetryWritesTheWholeFile) {
  work_.WriteFile("PELKOVA.CFG", {1, 2, 3});
  configuration_.Record().fill(0x33);
  for (testing::SaveStep step : testing::kSaveSteps) {
    // With two failed tries, wait 0 leaves the failure armed, so the second try fails too; wait 1
    // disarms it and the third try succeeds.
    for (const size_t failed_tries : {1u, 2u}) {
      SCOPED_TRACE(failed_tries);
      frames_.clear();
      disk_.Arm({step, EIO});
      // The drive is ready again while the last box shows.
      Type(std::vector<KeyCode>(failed_tries, 'r'), [&](size_t wait) {
        if (wait + 1 == failed_tries) disk_.Disarm();
      });
      EXPECT_TRUE(configuration_.SaveConfig(boxes_));
      EXPECT_EQ(frames_.size(), failed_tries);
      EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), RecordBytes());
      EXPECT_EQ(testing::DirectoryListing(work_.Path()), std::vector<std::string>{"PELKOVA.CFG"});
    }
  }
}

TEST_F(ConfigurationTest, AReadOnlyDirectoryIsReportedAsAccessDenied) {
  const auto check = [&] {
    work_.WriteFile("PELKOVA.CFG", {5});
    // Without write permission on the directory no file can be created in it, though the old one
    // can still be read.
    fs::permissions(work_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    Type({'A'});
    const bool saved = configuration_.SaveConfig(boxes_);
    // Write permission comes back before the checks, so that the directory can be emptied again
    // even when one of them fails.
    fs::permissions(work_.Path(), fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(Shown("CFG: access denied."));
    EXPECT_EQ(work_.ReadFile("PELKOVA.CFG"), std::vector<uint8_t>{5});
  };
  // The check must run without privileges, because root is not held back by permission bits and
  // the save would succeed.
  EXPECT_TRUE(RunUnprivileged(work_.Path(), check));
}

TEST_F(ConfigurationTest, AStoredMaskKeepsItsFirst20Characters) {
  // The parts count 3 + 7 + 5 + 5 = 20 up to the last backslash, so the cut drops exactly the 5
  // characters of the pattern.
  configuration_.StoreDataFileMask("C:\\RADIOS\\EAST\\2026\\*.DAT");  // 25 characters
  EXPECT_EQ(ConfigString(configuration_.Record(), config::kDataFileMask, config::kDataFileMaskLength),
            "C:\\RADIOS\\EAST\\2026\\");
  EXPECT_TRUE(configuration_.ConfigChanged());
}

}  // namespace
}  // namespace pelkova
