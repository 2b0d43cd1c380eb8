#include "shell/radio_backups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

TEST(RadioBackupsTest, OffNoFolderOrAFolderThatTakesImagesAsDataFilesAndMemoryAsItCame) {
  SettableClock clock;
  clock.Set({2026, 3, 9, 7, 5, 4, 0});
  FieldMaskBits mask{};
  mask.fill(0xFF);
  EXPECT_EQ(BackupsIn({.path = "/somewhere", .off = true}, clock, mask).state, LinkBackups::State::kOff);
  EXPECT_EQ(BackupsIn({}, clock, mask).state, LinkBackups::State::kNoFolder);

  const testing::TempDirectory directory;
  const std::string folder = directory.Join("backups");
  const LinkBackups backups = BackupsIn({.path = folder}, clock, mask);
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
  image[image.ImageSize()] ^= 0xFF;
  mask[3] = 0x0F;
  std::string path;
  ASSERT_EQ(backups.save_image(BackupKind::kRead, image, path), 0);
  EXPECT_EQ(path, folder + "/20260309-070504-read.DAT");
  EXPECT_EQ(directory.ReadFile("backups/20260309-070504-read.DAT"), EncodeDataFile(image, mask));

  ASSERT_EQ(backups.save_image(BackupKind::kBeforeProgram, image, path), 0);
  EXPECT_EQ(path, folder + "/20260309-070504-2-before-program.DAT");
  const Bytes memory(2048, 0xFF);
  ASSERT_EQ(backups.save_memory(memory, path), 0);
  EXPECT_EQ(path, folder + "/20260309-070504-3-before-program.BIN");
  EXPECT_EQ(directory.ReadFile("backups/20260309-070504-3-before-program.BIN"), memory);
}

}  // namespace
}  // namespace pelkova
