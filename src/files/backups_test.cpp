/*
 * Tests the backup names as pure text first, then Backups on a real temporary folder with a clock
 * the test sets. The name tests cover building, parsing, numbering and the choice of what to
 * remove. The folder tests plant files directly, call Save, and compare the names and bytes left
 * on the disk. Failures are brought about in two ways: by file calls that fail on demand, and by
 * folders that cannot be made or written.
 */
#include "files/backups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/disk_failures.h"
#include "tests/support/forked_check.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Each field below ten has one digit here, so the stamp 20260309-070504 also shows the padding
// with zeros.
constexpr DosDateTime kMorning{2026, 3, 9, 7, 5, 4, 0};

// A set, because directory_iterator gives its entries in no particular order.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(BackupNamesTest, TellTheTimeTheNumberTheKindAndTheContents) {
  EXPECT_EQ(BackupName(kMorning, 1, kReadBackup, kImageBackup), "20260309-070504-read.DAT");
  EXPECT_EQ(BackupName(kMorning, 2, kBeforeProgramBackup, kImageBackup), "20260309-070504-2-before-program.DAT");
  EXPECT_EQ(BackupName(kMorning, 13, kBeforeProgramBackup, kMemoryBackup), "20260309-070504-13-before-program.BIN");
  EXPECT_EQ(BackupName(kMorning, 1, kBeforeProgramBackup, kImageBackup, "Taxi 7"),
            "20260309-070504-Taxi 7-before-program.DAT");
  // The number stands before the label, so the 2 of "U-2" is not mistaken for it.
  EXPECT_EQ(BackupName(kMorning, 2, kBeforeProgramBackup, kMemoryBackup, "U-2"),
            "20260309-070504-2-U-2-before-program.BIN");

  struct Case {
    std::string name;
    std::optional<BackupOrder> order;
  };
  // A leading 1 is read as a label, since the first backup of a second carries no number, while a
  // 7 alone is read as a number. The rejected names differ from good ones in one respect each,
  // such as a lower-case extension or a missing dash before the kind.
  const std::vector<Case> cases{
      {"20260309-070504-read.DAT", BackupOrder{"20260309-070504", 1, ""}},
      {"20260309-070504-2-before-program.DAT", BackupOrder{"20260309-070504", 2, ""}},
      {"20260309-070504-13-before-program.BIN", BackupOrder{"20260309-070504", 13, ""}},
      // A fleet's backups carry the unit, which may hold dashes and digits.
      {"20260309-070504-Taxi 7-before-program.DAT", BackupOrder{"20260309-070504", 1, "Taxi 7"}},
      {"20260309-070504-3-U-2-before-program.BIN", BackupOrder{"20260309-070504", 3, "U-2"}},
      {"20260309-070504-x-read.DAT", BackupOrder{"20260309-070504", 1, "x"}},
      {"20260309-070504-1-read.DAT", BackupOrder{"20260309-070504", 1, "1"}},
      {"20260309-070504-7-before-program.DAT", BackupOrder{"20260309-070504", 7, ""}},
      {"20260309-070504-12-A-before-program.DAT", BackupOrder{"20260309-070504", 12, "A"}},
      // Anything else in the folder is no backup, and is never removed.
      {"PELKOVA.SAV", std::nullopt},
      {"20260309-070504-read.dat", std::nullopt},
      {"20260309-070504-write.DAT", std::nullopt},
      {"20260309-070504-x-write.DAT", std::nullopt},
      {"20260309-070504--read.DAT", std::nullopt},
      {"20260309-070504-2--read.DAT", std::nullopt},
      {"20260309-070504-xread.DAT", std::nullopt},
      {"2026030-0705040-read.DAT", std::nullopt},
      {"20260309-070504.DAT", std::nullopt},
      {"20260309-070504-read.DAT.tmp", std::nullopt},
      {".20260309-070504-read.DAT.123.tmp", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseBackupName(c.name), c.order);
  }
}

TEST(BackupNamesTest, TheNextNumberOfASecondAndTheBackupsBeyondTheNewest) {
  const std::vector<std::string> names{"20260309-070504-read.DAT",    "20260309-070504-2-before-program.BIN",
                                       "20260309-070505-read.DAT",    "PELKOVA.SAV",
                                       "20260308-235959-10-read.DAT", "20260308-235959-9-read.DAT"};
  // The first two names share a second but not a kind or an extension, and still count together: 1
  // and 2 are taken, so 3 is next.
  EXPECT_EQ(NextBackupNumber(names, "20260309-070504"), 3);
  EXPECT_EQ(NextBackupNumber(names, "20260309-070505"), 2);
  EXPECT_EQ(NextBackupNumber(names, "20260309-070506"), 1);
  // Numbers count as numbers: -10 is newer than -9.
  EXPECT_EQ(BackupsBeyond(names, 3),
            (std::vector<std::string>{"20260308-235959-10-read.DAT", "20260308-235959-9-read.DAT"}));
  // Five of the six names are backups; PELKOVA.SAV does not count, so keeping five leaves nothing
  // over.
  EXPECT_EQ(BackupsBeyond(names, 5), std::vector<std::string>{});

  // Each unit's backups are numbered on their own; all of them count for the newest kept.
  const std::vector<std::string> fleet{"20260309-070504-U1-before-program.BIN", "20260309-070504-U2-before-program.BIN",
                                       "20260309-070504-2-U1-before-program.DAT", "20260309-070503-read.DAT"};
  // U1 already has 1 and 2 in this second and U2 has 1. U3 has none, and neither has the empty
  // label, whose only backup is of the second before.
  EXPECT_EQ(NextBackupNumber(fleet, "20260309-070504", "U1"), 3);
  EXPECT_EQ(NextBackupNumber(fleet, "20260309-070504", "U2"), 2);
  EXPECT_EQ(NextBackupNumber(fleet, "20260309-070504", "U3"), 1);
  EXPECT_EQ(NextBackupNumber(fleet, "20260309-070504"), 1);
  // The number weighs more than the label: newest first the order is U1 with number 2, U2, U1 with
  // number 1, then the earlier second. The first two are kept.
  EXPECT_EQ(BackupsBeyond(fleet, 2),
            (std::vector<std::string>{"20260309-070504-U1-before-program.BIN", "20260309-070503-read.DAT"}));
}

// Gives each test its own temporary directory and a clock set to kMorning, so that the names Save
// makes can be written out in full.
class BackupsTest : public ::testing::Test {
 protected:
  BackupsTest() { clock_.Set(kMorning); }

  std::string Folder() const { return directory_.Join("state/pelkova/backups"); }
  // ReadFile takes a name relative to the temporary directory, while Save gives back a full path.
  Bytes Read(const std::string& path) const {
    const fs::path p(path);
    return directory_.ReadFile(fs::relative(p, directory_.Path()).string());
  }

  testing::TempDirectory directory_;
  SettableClock clock_;
};

// Plants a file under the plain name, then saves three backups in the same second and one in the
// next.
TEST_F(BackupsTest, BackupsWithinOneSecondAreNumberedAndNoneIsWrittenOverAnother) {
  const Backups backups(Folder(), clock_);
  ASSERT_EQ(backups.Prepare(), 0) << "the folders are made as needed";
  // The folder is open to its owner alone, mode 0700.
  EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
  // Another program got the plain name first.
  directory_.WriteFile("state/pelkova/backups/20260309-070504-read.DAT", {9, 9});

  std::vector<std::string> paths;
  for (const Bytes& bytes : {Bytes{1}, Bytes{2, 2}, Bytes(2048, 3)}) {
    std::string path;
    // The first two saves are reads with an image; the third is raw memory from before a program
    // run.
    ASSERT_EQ(backups.Save(paths.size() == 2 ? kBeforeProgramBackup : kReadBackup,
                           paths.size() == 2 ? kMemoryBackup : kImageBackup, bytes, path),
              0);
    EXPECT_EQ(Read(path), bytes);
    paths.push_back(path);
  }
  // Numbering starts at 2 because of the planted file. The third backup gets 4 although no other
  // file has its kind, as kinds share one count.
  EXPECT_EQ(paths, (std::vector<std::string>{Folder() + "/20260309-070504-2-read.DAT",
                                             Folder() + "/20260309-070504-3-read.DAT",
                                             Folder() + "/20260309-070504-4-before-program.BIN"}));
  EXPECT_EQ(Read(Folder() + "/20260309-070504-read.DAT"), (Bytes{9, 9})) << "the other program's file is kept";

  clock_.Set({2026, 3, 9, 7, 5, 5, 0});
  std::string path;
  ASSERT_EQ(backups.Save(kReadBackup, kImageBackup, Bytes{4}, path), 0);
  EXPECT_EQ(path, Folder() + "/20260309-070505-read.DAT") << "a new second starts again";
  // The planted file, the three of the first second and the one of the next make five.
  EXPECT_EQ(Names(Folder()).size(), 5u) << "no temporary file is left";
}

TEST_F(BackupsTest, OnlyTheNewest200BackupsAreKeptAndNothingElseIsTouched) {
  const Backups backups(Folder(), clock_);
  ASSERT_EQ(backups.Prepare(), 0);
  // 205 older backups, a minute apart, and files that are no backups.
  for (int i = 0; i < 205; ++i) {
    // Minute i of the day: i = 204 gives 03:24, so a higher i is a newer backup.
    const DosDateTime time{2026, 3, 8, static_cast<uint8_t>(i / 60), static_cast<uint8_t>(i % 60), 0, 0};
    directory_.WriteFile("state/pelkova/backups/" + BackupName(time, 1, kReadBackup, kImageBackup), {1});
  }
  directory_.WriteFile("state/pelkova/backups/PELKOVA.SAV", {7});
  directory_.WriteFile("state/pelkova/backups/notes.txt", {7});

  std::string path;
  ASSERT_EQ(backups.Save(kBeforeProgramBackup, kImageBackup, Bytes{5}, path), 0);

  const std::set<std::string> names = Names(Folder());
  // 205 old backups and the new one make 206, of which 200 stay; the two other files bring the
  // folder to 202.
  EXPECT_EQ(names.size(), 202u);
  EXPECT_TRUE(names.count("20260309-070504-before-program.DAT")) << "the new one";
  EXPECT_TRUE(names.count("PELKOVA.SAV"));
  EXPECT_TRUE(names.count("notes.txt"));
  // The new one and the 199 newest of the old ones: the first six are gone.
  for (int i = 0; i < 205; ++i) {
    const DosDateTime time{2026, 3, 8, static_cast<uint8_t>(i / 60), static_cast<uint8_t>(i % 60), 0, 0};
    EXPECT_EQ(names.count(BackupName(time, 1, kReadBackup, kImageBackup)), i < 6 ? 0u : 1u) << i;
  }
}

// Makes the same save fail in each way EveryDiskFailure lists, and compares the whole folder with
// its listing from before.
TEST_F(BackupsTest, ADiskFailureAtAnyStepLeavesNoPartOfTheBackupAndEveryOtherFileAsItWas) {
  // Declared before backups, which keeps only a pointer to it.
  testing::FailingFileCalls disk;
  const Backups backups(Folder(), clock_, disk);
  ASSERT_EQ(backups.Prepare(), 0);
  // Another program's file under the first name of the second, and an older backup.
  const Bytes theirs(300, 9);
  const Bytes older(700, 5);
  // Takes the plain name, so each save below has to aim at number 2. With two backups present Save
  // has nothing to prune, and the failures fall on the writing of the new one.
  directory_.WriteFile("state/pelkova/backups/20260309-070504-read.DAT", theirs);
  directory_.WriteFile("state/pelkova/backups/20260308-235959-read.DAT", older);
  const std::vector<std::string> before = testing::DirectoryListing(Folder());
  for (const testing::DiskFailure& failure : testing::EveryDiskFailure()) {
    SCOPED_TRACE(Describe(failure));
    // Counted before arming, so the later check proves that the failure really struck during this
    // save.
    const int failures = disk.Failures();
    disk.Arm(failure);
    std::string path;
    const int error = backups.Save(kReadBackup, kImageBackup, Bytes(2048, 3), path);
    disk.Disarm();
    EXPECT_EQ(error, failure.error) << "the system's reason, for the message that names it";
    EXPECT_GT(disk.Failures(), failures);
    // Save sets path only on success, so a caller cannot take a failed backup for one that exists.
    EXPECT_EQ(path, "");
    EXPECT_EQ(testing::DirectoryListing(Folder()), before) << "no backup, no temporary file";
    EXPECT_EQ(Read(Folder() + "/20260309-070504-read.DAT"), theirs);
    EXPECT_EQ(Read(Folder() + "/20260308-235959-read.DAT"), older);
  }
  std::string path;
  // The same save works once the disk does, and gets number 2: the failed tries used up no number.
  ASSERT_EQ(backups.Save(kReadBackup, kImageBackup, Bytes(2048, 3), path), 0);
  EXPECT_EQ(path, Folder() + "/20260309-070504-2-read.DAT");
  EXPECT_EQ(Read(path), Bytes(2048, 3));
}

// Fills the folder to its limit with labelled backups, then saves three more in one second, two of
// them for the same unit.
TEST_F(BackupsTest, AFleetsBackupsCountAmongTheNewest200AndTwoUnitsInOneSecondKeepTheirNames) {
  const Backups backups(Folder(), clock_);
  ASSERT_EQ(backups.Prepare(), 0);
  for (int i = 0; i < 200; ++i) {
    const DosDateTime time{2026, 3, 8, static_cast<uint8_t>(i / 60), static_cast<uint8_t>(i % 60), 0, 0};
    directory_.WriteFile(
        "state/pelkova/backups/" + BackupName(time, 1, kBeforeProgramBackup, kMemoryBackup, "U" + std::to_string(i)),
        {1});
  }
  std::vector<std::string> paths;
  // The second U7 gets number 2, while U8 between them starts at 1. The planted U7 is of the day
  // before and does not affect the count.
  for (const char* unit : {"U7", "U8", "U7"}) {
    std::string path;
    ASSERT_EQ(backups.Save(kBeforeProgramBackup, kImageBackup, Bytes{5}, path, unit), 0);
    paths.push_back(path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{Folder() + "/20260309-070504-U7-before-program.DAT",
                                             Folder() + "/20260309-070504-U8-before-program.DAT",
                                             Folder() + "/20260309-070504-2-U7-before-program.DAT"}));
  const std::set<std::string> names = Names(Folder());
  EXPECT_EQ(names.size(), 200u);
  // Cuts off the folder and the slash after it, leaving the bare file name.
  for (const std::string& path : paths) EXPECT_TRUE(names.count(path.substr(Folder().size() + 1))) << path;
  // The three oldest of the fleet's earlier backups made room.
  for (int i = 0; i < 200; ++i) {
    const DosDateTime time{2026, 3, 8, static_cast<uint8_t>(i / 60), static_cast<uint8_t>(i % 60), 0, 0};
    // Each of the three saves pushed out one backup, the oldest at that moment: U0, U1, then U2.
    EXPECT_EQ(names.count(BackupName(time, 1, kBeforeProgramBackup, kMemoryBackup, "U" + std::to_string(i))),
              i < 3 ? 0u : 1u)
        << i;
  }
}

TEST_F(BackupsTest, AFolderThatCannotBeMadeOrWrittenIsToldWithTheSystemsReason) {
  directory_.WriteFile("state", {0});  // a file where a folder should be: not even root gets past it
  // The folder path runs through "state", which is a file, so making the folders below it ends in
  // ENOTDIR.
  const Backups blocked(Folder(), clock_);
  EXPECT_EQ(blocked.Prepare(), ENOTDIR);
  std::string path;
  EXPECT_EQ(blocked.Save(kReadBackup, kImageBackup, Bytes{1}, path), ENOTDIR);
  EXPECT_EQ(path, "");

  const std::string locked = directory_.Join("locked");
  // Mode 0555 lets the folder be listed but not written. The same reason has to come from Prepare,
  // from Save, and from making a folder below it.
  const auto check = [&] {
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    const Backups backups(locked, clock_);
    EXPECT_EQ(backups.Prepare(), EACCES);
    EXPECT_EQ(backups.Save(kReadBackup, kImageBackup, Bytes{1}, path), EACCES);
    EXPECT_EQ(Backups(locked + "/deeper", clock_).Prepare(), EACCES);
    EXPECT_TRUE(Names(locked).empty());
  };
  // Root is not held back by permission bits, so the checks on the locked folder mean something
  // only without its rights.
  EXPECT_TRUE(testing::RunUnprivileged(directory_.Path(), check));
}

}  // namespace
}  // namespace pelkova
