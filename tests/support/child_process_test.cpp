/*
 * Runs small shell commands, and one path that does not exist, to check the ways a child can end:
 * on the signal asked for, by itself, killed after the time, or never started.
 */
#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

namespace pelkova::testing {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcessTest, LinesArriveOneByOneAndAStopSignalEndsTheProgram) {
  // exec puts sleep in the shell's place under the same process id, so SIGTERM reaches sleep
  // itself.
  ChildProcess child({"/bin/sh", "-c", "printf 'first\\nsecond\\n'; exec sleep 30"});
  ASSERT_TRUE(child.Started()) << child.Error();
  EXPECT_EQ(child.ReadLine(), "first");
  EXPECT_EQ(child.ReadLine(), "second");
  EXPECT_EQ(child.ReadLine(100ms), std::nullopt) << "no third line was written";
  EXPECT_EQ(child.WaitForExit(50ms), std::nullopt) << "still sleeping";
  EXPECT_EQ(child.Stop(SIGTERM), 128 + SIGTERM);
  EXPECT_EQ(child.Stop(SIGTERM), 128 + SIGTERM) << "an ended program keeps its status";
}

TEST(ChildProcessTest, AProgramThatEndsByItselfGivesItsStatusAndItsLastLine) {
  ChildProcess child({"/bin/sh", "-c", "printf 'done\\npartial'; exit 3"});
  ASSERT_TRUE(child.Started()) << child.Error();
  EXPECT_EQ(child.ReadLine(), "done");
  EXPECT_EQ(child.ReadLine(), std::nullopt) << "the output ended without a line end";
  EXPECT_EQ(child.WaitForExit(), 3);
}

TEST(ChildProcessTest, AProgramThatIgnoresTheSignalIsKilledAfterTheTime) {
  ChildProcess child({"/bin/sh", "-c", "trap '' TERM; echo ready; while :; do sleep 1; done"});
  ASSERT_TRUE(child.Started()) << child.Error();
  // Waiting for this line makes sure the trap is set; a signal sent earlier could end the shell
  // with 128 + SIGTERM.
  ASSERT_EQ(child.ReadLine(), "ready");
  EXPECT_EQ(child.Stop(SIGTERM, 200ms), 128 + SIGKILL);
}

TEST(ChildProcessTest, AMissingProgramIsReportedAndNeedsNoStop) {
  ChildProcess child({"/nonexistent/program"});
  EXPECT_FALSE(child.Started());
  EXPECT_NE(child.Error().find("/nonexistent/program"), std::string::npos) << child.Error();
  EXPECT_EQ(child.ReadLine(10ms), std::nullopt);
  // No process id was kept, so Stop returns the empty status at once.
  EXPECT_EQ(child.Stop(SIGTERM), std::nullopt);
}

}  // namespace
}  // namespace pelkova::testing
