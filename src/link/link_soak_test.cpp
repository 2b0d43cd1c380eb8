// A thousand seeded runs of reading and programming through the link window,
// with backups on or off, against a radio and a line with random faults
// (lost, changed, late and cut replies, error replies, hang-ups, a stuck
// status, a wrong byte stored): whatever the faults, a run either succeeds
// with exactly the right data or fails and says so, and a backup holds what
// the radio held. bench/soak runs as many as asked for.

#include "tests/support/link_soak.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace pelkova {
namespace {

using testing::LinkSoak;
using testing::SoakOutcome;
using testing::SoakTally;

TEST(LinkSoakTest, EveryFaultedRunEndsWithTheRightDataOrAsAFailure) {
  LinkSoak soak;
  SoakTally tally;
  for (uint64_t seed = 1; seed <= 1000; ++seed) tally.Add(soak.Run(seed));
  std::printf("%s", tally.Table().c_str());
  for (const testing::SoakRun& run : tally.Defects()) ADD_FAILURE() << Describe(run);

  // The faults reach the ways a run can end, so that the runs above prove
  // something: the checksum warning, the blank radio, failures on either
  // side, a backup read damaged on the line, a wrong store the read-back finds.
  for (SoakOutcome outcome : {SoakOutcome::kReadExact, SoakOutcome::kReadWarned, SoakOutcome::kReadNoRadioData,
                              SoakOutcome::kReadFailedKept, SoakOutcome::kProgramExact, SoakOutcome::kProgramFailed,
                              SoakOutcome::kProgramTooLarge, SoakOutcome::kProgramBackupDamaged}) {
    EXPECT_GT(tally.Count(outcome), 0) << OutcomeName(outcome);
  }
  EXPECT_GT(tally.RunsWithHits(), tally.Runs() / 2);
  EXPECT_GT(tally.WrongStoresFailed(), 0);
}

// Seed 76915: a byte lost early in block 4 slid the rest of the block up by
// one, and the image checksum still held. The read now fails, as every read
// whose bytes may have slid does.
TEST(LinkSoakTest, ASlidBlockWhoseChecksumStillHoldsFailsTheRead) {
  LinkSoak soak;
  const testing::SoakRun run = soak.Run(76915);
  EXPECT_FALSE(run.program);
  EXPECT_EQ(run.outcome, SoakOutcome::kReadFailedKept) << Describe(run);
}

}  // namespace
}  // namespace pelkova
