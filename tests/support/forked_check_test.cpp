/*
 * Checks that trouble in the forked child comes back to the parent as a failed result, and that an
 * unprivileged run really meets file permissions. The parent learns only the child's exit status
 * or signal, so a failed assertion, an exception and a signal are each tried. Any change of user
 * stays in the child, and the parent reads the file back as itself.
 */
#include "tests/support/forked_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "tests/support/temp_directory.h"

namespace pelkova::testing {
namespace {

TEST(ForkedCheckTest, WhatFailsInTheChildFailsTheResult) {
  EXPECT_TRUE(RunInChildProcess([] { EXPECT_EQ(1 + 1, 2); }));
  // The child prints the failure below; here it is the one wanted.
  EXPECT_FALSE(RunInChildProcess([] { ADD_FAILURE() << "(meant to fail: a failed check must fail the result)"; }));
  EXPECT_FALSE(RunInChildProcess([] { throw std::runtime_error("(meant to fail: an exception)"); }));
  EXPECT_FALSE(RunInChildProcess([] { raise(SIGTERM); }));
}

TEST(ForkedCheckTest, AnUnprivilegedCheckMayNotWriteAReadOnlyFile) {
  TempDirectory directory;
  directory.WriteFile("prepared", {1});  // made before, by the test's own user
  const auto check = [&] {
    EXPECT_NE(geteuid(), 0u);
    const int prepared = open(directory.Join("prepared").c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_GE(prepared, 0) << "the directory and what it held were handed over";
    if (prepared >= 0) close(prepared);
    // The owner may change the mode, yet is then refused for writing; root would not be.
    ASSERT_EQ(chmod(directory.Join("prepared").c_str(), 0444), 0);
    errno = 0;
    EXPECT_LT(open(directory.Join("prepared").c_str(), O_WRONLY | O_CLOEXEC), 0);
    EXPECT_EQ(errno, EACCES);
  };
  EXPECT_TRUE(RunUnprivileged(directory.Path(), check));
  EXPECT_EQ(directory.ReadFile("prepared"), std::vector<uint8_t>{1});
}

}  // namespace
}  // namespace pelkova::testing
