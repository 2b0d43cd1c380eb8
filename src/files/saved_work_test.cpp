/*
 * Checks where saved work goes, what the report says of it and where it is found again. The
 * fixture keeps two temporary directories apart, one as the program's current directory and one
 * for the backups folder, so a test can spoil the first and watch the second. The disk test has a
 * setup of its own, because its DosFiles must run over file calls that can be made to fail.
 * Reports are compared whole, so a change of wording in saved_work.cpp or in the result texts
 * shows up here.
 */
#include "files/saved_work.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/disk_failures.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::TempDirectory;

class SavedWorkTest : public ::testing::Test {
 protected:
  std::string Cwd(std::string_view name) const { return here_.Join(name); }
  std::string Elsewhere(std::string_view name) const { return elsewhere_.Join(name); }

  TempDirectory here_;
  TempDirectory elsewhere_;
  // Must stay below here_: members are initialised in the order they are declared, and this one
  // takes its path from here_.
  DosFiles files_{here_.Path().string()};
  const std::vector<uint8_t> work_{1, 2, 3, 4, 5};
};

TEST_F(SavedWorkTest, TheCurrentDirectoryTakesTheWorkAndReplacesAnEarlierFileWhole) {
  // The earlier file is longer than the new work, 100 bytes against 5, so writing over it without
  // replacing it would leave a tail that the comparison finds.
  here_.WriteFile(kSavedWorkName, std::vector<uint8_t>(100, 9));
  const SavedWorkOutcome outcome = WriteSavedWork(files_, work_, Elsewhere("backups"));
  ASSERT_TRUE(outcome.Saved());
  ASSERT_EQ(outcome.attempts.size(), 1u);
  EXPECT_EQ(here_.ReadFile(kSavedWorkName), work_);
  EXPECT_FALSE(fs::exists(Elsewhere("backups"))) << "the backups folder is made only when it is needed";
  EXPECT_EQ(SavedWorkReport(outcome),
            std::vector<std::string>{"pelkova: the unsaved work is saved in " + Cwd(kSavedWorkName) +
                                     "; the next start offers to load it"});
}

// Root may write anywhere: a directory in the place of the file stands for
// a current directory that cannot take it.
TEST_F(SavedWorkTest, WhatTheCurrentDirectoryCannotTakeGoesToTheBackupsFolderMadeForIt) {
  fs::create_directory(Cwd(kSavedWorkName));
  // None of the three levels exists yet, so the save has to make the whole chain of folders.
  const std::string folder = Elsewhere("state/pelkova/backups");
  const SavedWorkOutcome outcome = WriteSavedWork(files_, work_, folder);
  ASSERT_TRUE(outcome.Saved());
  EXPECT_EQ(elsewhere_.ReadFile("state/pelkova/backups/PELKOVA.SAV"), work_);
  EXPECT_EQ(SavedWorkReport(outcome),
            (std::vector<std::string>{
                "pelkova: cannot write " + Cwd(kSavedWorkName) + ": access denied",
                "pelkova: the unsaved work is saved in " + folder + "/PELKOVA.SAV; the next start offers to load it"}));
}

TEST_F(SavedWorkTest, WorkThatNoPlaceTakesIsReportedLost) {
  fs::create_directory(Cwd(kSavedWorkName));
  // A plain file where a parent folder should be: "file/backups" cannot be made below it, which
  // gives "path not found" for the second place.
  elsewhere_.WriteFile("file", {});
  struct Case {
    const char* name;
    std::string folder;
    std::vector<std::string> report;
  };
  // Both cases fail in the current directory in the same way; they differ only in what becomes of
  // the second place.
  const std::string cwd_line = "pelkova: cannot write " + Cwd(kSavedWorkName) + ": access denied";
  const Case cases[] = {
      {"a file in the way of the folder",
       Elsewhere("file/backups"),
       {cwd_line, "pelkova: cannot write " + Elsewhere("file/backups/PELKOVA.SAV") + ": path not found",
        "pelkova: the unsaved work is lost"}},
      {"no backups folder",
       "",
       {cwd_line, "pelkova: the unsaved work is lost: there is no backups folder to take it (set PELKOVA_BACKUPS)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SavedWorkOutcome outcome = WriteSavedWork(files_, work_, c.folder);
    EXPECT_FALSE(outcome.Saved());
    EXPECT_EQ(SavedWorkReport(outcome), c.report);
  }
}

// Whatever step of the save the disk fails at, in both places, the earlier
// files there stay as they were, nothing else is left, and the report names
// each place with the reason.
TEST(SavedWorkDiskTest, ADiskFailureAtAnyStepKeepsTheEarlierFilesAndIsReported) {
  // Maps the injected errno to the text the report should hold. An error new to the list of
  // failures falls to "disk full" until it gets a case of its own.
  const auto reason = [](int error) -> std::string {
    switch (error) {
      case EIO: return "device not ready (input/output error)";
      case EROFS: return "read-only file system";
      case EACCES: return "access denied";
      default:  // ENOSPC, EFBIG
        return "disk full";
    }
  };
  const TempDirectory here;
  const TempDirectory elsewhere;
  // Declared before files, which goes on using it: arming it later changes what the calls of files
  // do.
  testing::FailingFileCalls disk;
  const DosFiles files(here.Path().string(), disk);
  const std::vector<uint8_t> earlier(100, 9);
  const std::vector<uint8_t> work{1, 2, 3, 4, 5};
  here.WriteFile(kSavedWorkName, earlier);
  fs::create_directory(elsewhere.Path() / "backups");
  elsewhere.WriteFile("backups/PELKOVA.SAV", earlier);
  for (const testing::DiskFailure& failure : testing::EveryDiskFailure()) {
    SCOPED_TRACE(Describe(failure));
    // One arming has to cover both places, since the report below expects the same reason for
    // each. It is disarmed before the checks, so that they read the directories undisturbed.
    disk.Arm(failure);
    const SavedWorkOutcome outcome = WriteSavedWork(files, work, elsewhere.Join("backups"));
    disk.Disarm();
    EXPECT_FALSE(outcome.Saved());
    EXPECT_EQ(SavedWorkReport(outcome),
              (std::vector<std::string>{
                  "pelkova: cannot write " + here.Join(kSavedWorkName) + ": " + reason(failure.error),
                  "pelkova: cannot write " + elsewhere.Join("backups/PELKOVA.SAV") + ": " + reason(failure.error),
                  "pelkova: the unsaved work is lost"}));
    EXPECT_EQ(here.ReadFile(kSavedWorkName), earlier);
    EXPECT_EQ(elsewhere.ReadFile("backups/PELKOVA.SAV"), earlier);
    // The listing must hold the earlier file alone, so a partly written file left behind under
    // another name fails the test.
    EXPECT_EQ(testing::DirectoryListing(here.Path()), std::vector<std::string>{kSavedWorkName});
    EXPECT_EQ(testing::DirectoryListing(elsewhere.Path() / "backups"), std::vector<std::string>{kSavedWorkName});
  }
}

// The steps build on each other: nothing anywhere, a directory in the file's place, a file in the
// folder only, no folder given, and at last a file in both places, where the current directory
// wins and the bare name comes back.
TEST_F(SavedWorkTest, SavedWorkIsFoundHereFirstThenInTheBackupsFolder) {
  const std::string folder = elsewhere_.Path().string();
  EXPECT_EQ(FindSavedWork(files_, folder), "");
  fs::create_directory(Cwd(kSavedWorkName));
  EXPECT_EQ(FindSavedWork(files_, folder), "") << "a directory holds no work";
  // Written in lower case, yet the path expected below has the upper-case name: the search returns
  // the name it asked for, not the one on the disk.
  elsewhere_.WriteFile("pelkova.sav", work_);
  EXPECT_EQ(FindSavedWork(files_, folder), folder + "/PELKOVA.SAV") << "names match ignoring case";
  EXPECT_EQ(FindSavedWork(files_, ""), "") << "no backups folder";
  fs::remove(Cwd(kSavedWorkName));
  here_.WriteFile(kSavedWorkName, work_);
  EXPECT_EQ(FindSavedWork(files_, folder), kSavedWorkName);
}

}  // namespace
}  // namespace pelkova
