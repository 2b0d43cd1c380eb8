/*
 * Runs the folder functions on real temporary directories through the system's own calls, and
 * checks both the errno values and what is left on the disk afterwards. The second check matters
 * for writing, which puts a claim and a temporary in the folder before the file is whole.
 */
#include "platform/files/host_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Takes in entries of every kind, unlike ListFolder, so a leftover temporary would show. Sorted,
// because the iterator's order is unspecified.
std::vector<std::string> Everything(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HostFolderTest, ANewFileNeverReplacesOneThatIsThere) {
  const testing::TempDirectory directory;
  // Two missing levels, so the folder above has to be made as well.
  const std::string folder = directory.Join("a/b");
  ASSERT_EQ(MakeFolder(folder), 0);
  EXPECT_EQ(MakeFolder(folder), 0) << "a folder that exists is fine";
  ASSERT_EQ(WriteNewFile(SystemFileCalls(), folder, "one", Bytes{1, 2, 3}), 0);
  EXPECT_EQ(WriteNewFile(SystemFileCalls(), folder, "one", Bytes{4}), EEXIST);
  EXPECT_EQ(directory.ReadFile("a/b/one"), (Bytes{1, 2, 3}));
  // The refused second write must leave no temporary beside the first file.
  EXPECT_EQ(Everything(folder), std::vector<std::string>{"one"});

  ASSERT_EQ(MakeFolder(folder + "/sub"), 0);
  std::vector<std::string> names;
  ASSERT_EQ(ListFolder(folder, names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"one"}) << "files only";
  EXPECT_EQ(RemoveFile(SystemFileCalls(), folder, "one"), 0);
  EXPECT_EQ(RemoveFile(SystemFileCalls(), folder, "one"), ENOENT);
  EXPECT_EQ(ListFolder(directory.Join("none"), names), ENOENT);
}

TEST(HostFolderTest, AFileThatCannotBeWrittenWholeLeavesNothingBehind) {
  const testing::TempDirectory directory;
  int error = 0;
  {
    const testing::FileSizeLimit limit(100);
    // The empty claim fits the limit of 100 bytes, but the 2048 bytes do not, so the failure comes
    // after the name is taken and the claim has to be removed again.
    error = WriteNewFile(SystemFileCalls(), directory.Path().string(), "big", Bytes(2048, 7));
  }
  EXPECT_EQ(error, EFBIG);
  EXPECT_TRUE(Everything(directory.Path()).empty());
}

TEST(HostFolderTest, AFolderWhereAFileIsCannotBeMadeOrWritten) {
  const testing::TempDirectory directory;
  directory.WriteFile("file", {0});
  EXPECT_EQ(MakeFolder(directory.Join("file")), ENOTDIR);
  // Here mkdir meets EEXIST at "file" and goes on; it is the step below it that fails with
  // ENOTDIR.
  EXPECT_EQ(MakeFolder(directory.Join("file/below")), ENOTDIR);
  EXPECT_EQ(CheckFolderWritable(directory.Join("file")), ENOTDIR);
  EXPECT_EQ(CheckFolderWritable(directory.Join("missing")), ENOENT);
  EXPECT_EQ(CheckFolderWritable(directory.Path().string()), 0);
}

}  // namespace
}  // namespace pelkova
