/*
 * Checks TraceFile and TraceIsDevice against real paths in a temporary directory. Opening must
 * either give a file that adds to the old contents, or return null with an errno value in error.
 * The device check must say no to a plain file, a missing path and a directory.
 */
#include "platform/files/trace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

TEST(TraceFileTest, AppendsToWhatTheFileHeld) {
  const testing::TempDirectory directory;
  directory.WriteFile("trace", {'o', 'l', 'd', '\n'});
  // Starts at -1 so that the 0 expected below must have been stored by Open.
  int error = -1;
  {
    const std::unique_ptr<TraceFile> file = TraceFile::Open(directory.Join("trace"), error);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(error, 0);
    file->Append("new\n");
    EXPECT_FALSE(file->Failed());
  }
  const std::vector<uint8_t> bytes = directory.ReadFile("trace");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old\nnew\n");
}

TEST(TraceFileTest, APipeOrAPlaceThatCannotBeWrittenIsRefusedAtOnce) {
  const testing::TempDirectory directory;
  ASSERT_EQ(mkfifo(directory.Join("fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    int error;
  };
  // A non-blocking open of a FIFO for writing gives ENXIO while nobody reads it; a blocking one
  // would hang the test here.
  for (const Case& c : {Case{directory.Join("fifo"), ENXIO}, Case{directory.Join("missing/trace"), ENOENT},
                        Case{directory.Path().string(), EISDIR}}) {
    int error = 0;
    EXPECT_EQ(TraceFile::Open(c.path, error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  // With a reader there the pipe could be written, until the reader goes.
  const int reader = open(directory.Join("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  // The reader must stay open across the next Open, or the result would be ENXIO again instead of
  // ENOTSUP.
  ASSERT_GE(reader, 0);
  int error = 0;
  EXPECT_EQ(TraceFile::Open(directory.Join("fifo"), error), nullptr);
  EXPECT_EQ(error, ENOTSUP);
  close(reader);
}

TEST(TraceFileTest, OnlyADeviceIsTakenForOne) {
  const testing::TempDirectory directory;
  directory.WriteFile("trace", {'x'});
  EXPECT_TRUE(TraceIsDevice("/dev/null"));
  EXPECT_FALSE(TraceIsDevice(directory.Join("trace")));
  EXPECT_FALSE(TraceIsDevice(directory.Join("missing")));
  EXPECT_FALSE(TraceIsDevice(directory.Path().string()));
}

}  // namespace
}  // namespace pelkova
