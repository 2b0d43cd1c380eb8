/*
 * Checks the callbacks BackupsIn hands to a radio link, first called directly on a real temporary
 * folder, then through whole transfers on a simulated radio while the disk is made to fail. The
 * first test fixes names, contents and numbering. The second compares the folder, the radio's
 * memory and the reported error with what they were, or had to be, for each pairing of a disk
 * failure and a kind of run.
 */
#include "shell/radio_backups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "link/link_failure.h"
#include "link/radio_transfer.h"
#include "tests/support/disk_failures.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/sample_images.h"
#include "tests/support/simulated_link.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

TEST(RadioBackupsTest, OffNoFolderOrAFolderThatTakesImagesAsDataFilesAndMemoryAsItCame) {
  SettableClock clock;
  // The clock stands still at this moment, so each backup below gets the stamp 20260309-070504.
  clock.Set({2026, 3, 9, 7, 5, 4, 0});
  FieldMaskBits mask{};
  mask.fill(0xFF);
  EXPECT_EQ(BackupsIn({.path = "/somewhere", .off = true}, clock, mask, SystemFileCalls()).state,
            LinkBackups::State::kOff);
  EXPECT_EQ(BackupsIn({}, clock, mask, SystemFileCalls()).state, LinkBackups::State::kNoFolder);

  const testing::TempDirectory directory;
  const std::string folder = directory.Join("backups");
  const LinkBackups backups = BackupsIn({.path = folder}, clock, mask, SystemFileCalls());
  ASSERT_EQ(backups.state, LinkBackups::State::kOn);
  EXPECT_EQ(backups.folder, folder);
  ASSERT_EQ(backups.prepare(), 0);
  EXPECT_TRUE(fs::is_directory(folder));

  // As read: a checksum the program would correct is kept wrong, and the
  // template mask goes in as it stands when the backup is made.
  RadioImage image;
  image[header::kChannelCount.offset] = 1;
  image[header::kGroupCount.offset] = 1;
  image[40] = 0x5A;
  image.ComputeChecksum(true);
  // Flipping all bits of this byte makes sure the stored checksum differs from the computed one.
  image[image.ImageSize()] ^= 0xFF;
  // Changed after BackupsIn was called: a mask copied there would still hold 0xFF at this place,
  // and the file comparison would fail.
  mask[3] = 0x0F;
  std::string path;
  ASSERT_EQ(backups.save_image(BackupKind::kRead, image, path), 0);
  EXPECT_EQ(path, folder + "/20260309-070504-read.DAT");
  EXPECT_EQ(directory.ReadFile("backups/20260309-070504-read.DAT"), EncodeDataFile(image, mask));

  // The stamp is taken already, so a number follows it. The count runs on across kinds and
  // extensions: this file gets 2, and the raw memory after it gets 3 although no other .BIN
  // exists.
  ASSERT_EQ(backups.save_image(BackupKind::kBeforeProgram, image, path), 0);
  EXPECT_EQ(path, folder + "/20260309-070504-2-before-program.DAT");
  const Bytes memory(2048, 0xFF);
  ASSERT_EQ(backups.save_memory(memory, path), 0);
  EXPECT_EQ(path, folder + "/20260309-070504-3-before-program.BIN");
  EXPECT_EQ(directory.ReadFile("backups/20260309-070504-3-before-program.BIN"), memory);
}

// The disk fails a backup at any step: a read still brings the image in and
// tells that no backup was written and why; a program run stores nothing
// without its backup, of an image or of raw memory, and tells why. Either
// way nothing of the backup is left in the folder.
TEST(RadioBackupsTest, ABackupTheDiskFailsLeavesNothingAndNoProgramRunGoesOnWithoutIt) {
  enum class Run { kRead, kProgramOverAnImage, kProgramOverBlankMemory };
  testing::MessageFileFixture messages;
  messages.Load({{kNoBackupMessage, "No backup in "}, {kNothingWrittenMessage, " Nothing written."}});
  const testing::TempDirectory directory;
  const std::string folder = directory.Join("backups");
  fs::create_directory(folder);
  // An older backup that has to survive each failure. The listing is taken after it is written, so
  // it belongs to the expected state.
  directory.WriteFile("backups/20260308-235959-read.DAT", Bytes(700, 5));
  const std::vector<std::string> before = testing::DirectoryListing(folder);
  FieldMaskBits mask{};
  const RadioImage held = testing::ExampleImage(3, 2, mask);
  // The two images differ in their counts, so a transfer that moved nothing cannot pass for one
  // that did.
  const RadioImage programmed = testing::ExampleImage(5, 1, mask);
  testing::FailingFileCalls disk;
  for (const testing::DiskFailure& failure : testing::EveryDiskFailure()) {
    for (const Run run : {Run::kRead, Run::kProgramOverAnImage, Run::kProgramOverBlankMemory}) {
      // The number ending the trace is the run: 0 for the read, 1 for programming over an image, 2
      // over blank memory.
      SCOPED_TRACE(Describe(failure) + " " + std::to_string(static_cast<int>(run)));
      testing::SimulatedLink link;
      if (run != Run::kProgramOverBlankMemory) {
        std::copy_n(held.Bytes().begin(), link.radio.Memory().size(), link.radio.Memory().begin());
      }
      // Taken before the transfer, to show afterwards that a refused program run changed no byte
      // of the radio.
      const Bytes memory(link.radio.Memory().begin(), link.radio.Memory().end());
      RadioTransfer transfer(link.driver, BackupsIn({.path = folder}, link.clock, mask, disk));
      // Failures start only once the link is set up, and last until Disarm below.
      disk.Arm(failure);
      transfer.Connect({.state = AccessSetting::State::kValid, .pattern = testing::kDefaultAccessPattern}, 1);
      ASSERT_EQ(transfer.LinkAbort(), link_abort::kNone);
      const std::string reason = std::strerror(failure.error);
      if (run == Run::kRead) {
        // Starts as the other image, so equality with held proves that the read replaced it
        // despite the failed backup.
        RadioImage image = programmed;
        transfer.ReadImage(image, [](int) {});
        EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
        EXPECT_TRUE(std::equal(held.Bytes().begin(), held.Bytes().end(), image.Bytes().begin()));
        EXPECT_EQ(transfer.BackupError(), failure.error);
        EXPECT_EQ(transfer.BackupPath(), "");
        EXPECT_NE(BackupFailureText(folder, transfer.BackupError(), messages.Store(), 46).find(reason),
                  std::string::npos);
      } else {
        transfer.ProgramImage(programmed, [](int) {});
        EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
        EXPECT_EQ(transfer.Failure().cause, FailureCause::kBackupNotWritten);
        // The injected error code has to arrive unchanged, since the text shown to the user is
        // built from it.
        EXPECT_EQ(transfer.Failure().code, failure.error);
        EXPECT_TRUE(link.radio.StoredBlocks().empty());
        EXPECT_EQ(Bytes(link.radio.Memory().begin(), link.radio.Memory().end()), memory);
        const std::string text = LinkFailureText(transfer.Failure(), messages.Store(), 46);
        EXPECT_NE(text.find(reason), std::string::npos) << text;
        EXPECT_NE(text.find("Nothing written."), std::string::npos) << text;
      }
      disk.Disarm();
      // Compared after each run, because the folder is shared and a leftover would carry into the
      // next one.
      EXPECT_EQ(testing::DirectoryListing(folder), before);
      EXPECT_EQ(directory.ReadFile("backups/20260308-235959-read.DAT"), Bytes(700, 5));
    }
  }
}

}  // namespace
}  // namespace pelkova
