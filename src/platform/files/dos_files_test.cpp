/*
 * Runs DosFiles and DosFile against real files in a temporary directory made for each test. Most
 * checks make files directly on the host, act through DOS paths, and then look at the host again
 * for names, contents and modes. Listings include dotfiles, so a temporary left behind by a save
 * shows up as an extra name. Failures come from permissions, from a file size limit, or from a
 * FailingFileCalls passed to DosFiles in place of the system's calls.
 */
#include "platform/files/dos_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/dos_path.h"
#include "tests/support/disk_failures.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/forked_check.h"

namespace pelkova {
namespace {

using testing::DiskFailure;
using testing::FailingFileCalls;
using testing::FileSizeLimit;
using testing::RunUnprivileged;
using testing::SaveStep;

namespace fs = std::filesystem;

// The span only points into the text, so the text must outlive the call it is passed to.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Ends at the first read that does not fill the chunk. A file of exactly 7 bytes therefore takes a
// second read with a count of 0. A failing Read also leaves the chunk unfilled, so the loop cannot
// run on after an error.
std::string ReadAll(DosFile& file) {
  std::string text;
  std::array<uint8_t, 7> chunk;  // small, so that reads meet the end midway
  for (;;) {
    size_t count = 0;
    EXPECT_EQ(file.Read(chunk, count), kDosOk);
    text.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    if (count < chunk.size()) return text;
  }
}

// Gives each test its own root directory, with helpers that go straight to the host file system.
// Expected states are thus set up and checked without the code under test, except in WriteFile,
// which saves through it.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pelkova-files-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a writable
    // string and afterwards holds the path of the new directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }

  void TearDown() override {
    // Directories a test made read-only must not stop the clean-up.
    std::error_code error;
    // The iterator enters a directory only when it is incremented, which is after that directory's
    // permissions have been widened.
    for (auto it = fs::recursive_directory_iterator(root_, error); !error && it != fs::end(it); it.increment(error)) {
      // Links are left alone, since changing permissions through one would reach a directory that
      // may lie outside the root.
      if (it->is_directory(error) && !it->is_symlink(error)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
      }
    }
    fs::remove_all(root_, error);
  }

  DosFiles Files() const { return DosFiles(root_); }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  void PutFile(const std::string& relative, const std::string& contents) const {
    std::ofstream(Host(relative), std::ios::binary) << contents;
  }

  // A missing file reads as an empty string here, so tests that care whether a file exists look at
  // Listing as well.
  std::string Contents(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Every entry, dotfiles too, so that a leftover temporary shows.
  std::vector<std::string> Listing(const std::string& relative = "") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host(relative))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  mode_t ModeOf(const std::string& relative) const {
    struct stat info;
    EXPECT_EQ(stat(Host(relative).c_str(), &info), 0);
    return info.st_mode & 0777;
  }

  // If Write fails, the early return destroys the DosFile and so discards its temporary; only a
  // full write reaches Close.
  int WriteFile(std::string_view dos_path, std::string_view contents) const {
    DosFile file;
    if (int result = Files().Create(dos_path, file); result != kDosOk) return result;
    if (int result = file.Write(Bytes(contents)); result != kDosOk) return result;
    return file.Close();
  }

  std::string root_;
};

// Needs a host file system that tells DATA.DAT and data.dat apart. "Data.Dat" matches neither
// exactly and gets DATA.DAT, because "A" sorts before "a" in byte order.
TEST_F(DosFilesTest, FindsAnEntryIgnoringCaseAndPrefersTheExactName) {
  PutFile("test.dat", "only");
  PutFile("DATA.DAT", "upper");
  PutFile("data.dat", "lower");
  const struct {
    const char* dos_path;
    const char* contents;
  } cases[] = {
      {"TEST.DAT", "only"},  {"Test.Dat", "only"},  {"DATA.DAT", "upper"},
      {"data.dat", "lower"}, {"Data.Dat", "upper"},  // no exact entry: the lowest in byte order
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos_path);
    DosFile file;
    ASSERT_EQ(Files().OpenRead(c.dos_path, file), kDosOk);
    EXPECT_EQ(ReadAll(file), c.contents);
  }
  EXPECT_EQ(Files().HostPath("TEST.DAT"), Host("test.dat"));
}

TEST_F(DosFilesTest, ResolvesNestedPathsWithADriveAndEitherSeparator) {
  fs::create_directories(Host("sub/Inner"));
  PutFile("sub/Inner/file.txt", "nested");
  std::string dos_root = root_;
  std::replace(dos_root.begin(), dos_root.end(), '/', '\\');
  // The root is put in capitals as well, so the absolute DOS path has to be matched ignoring case
  // in every directory from the top down, not just below the base directory.
  std::transform(dos_root.begin(), dos_root.end(), dos_root.begin(), DosUpper);
  // The drive is dropped whether the rest is relative ("C:Sub") or absolute. In the fourth path
  // the doubled separator and "." add nothing, and ".." takes back the INNER before it.
  const std::string cases[] = {
      "SUB\\INNER\\FILE.TXT",
      "sub/inner/file.txt",
      "C:Sub\\Inner/File.Txt",
      "SUB\\\\.\\INNER\\..\\INNER\\FILE.TXT",
      "C:" + dos_root + "\\SUB\\INNER\\FILE.TXT",
      root_ + "/sub/Inner/file.txt",
  };
  for (const std::string& dos_path : cases) {
    SCOPED_TRACE(dos_path);
    DosFile file;
    ASSERT_EQ(Files().OpenRead(dos_path, file), kDosOk);
    EXPECT_EQ(ReadAll(file), "nested");
  }
  EXPECT_EQ(Files().HostPath("c:sub/INNER\\File.txt"), Host("sub/Inner/file.txt"));
}

// Saving to "OLD.DAT" resolves to the existing old.dat, so the listing still shows the lower-case
// name and no second file appears beside it.
TEST_F(DosFilesTest, ANewFileGetsItsNameAsTypedAndAReplacedOneKeepsItsOwn) {
  fs::create_directory(Host("sub"));
  PutFile("sub/old.dat", "old");
  EXPECT_EQ(WriteFile("SUB\\NewFile.Dat", "new"), kDosOk);
  EXPECT_EQ(WriteFile("SUB\\OLD.DAT", "replaced"), kDosOk);
  EXPECT_EQ(Listing("sub"), (std::vector<std::string>{"NewFile.Dat", "old.dat"}));
  EXPECT_EQ(Contents("sub/NewFile.Dat"), "new");
  EXPECT_EQ(Contents("sub/old.dat"), "replaced");
}

TEST_F(DosFilesTest, AMaskIsNoNameForANewFile) {
  // The wildcard is refused in the last component before anything is looked up, so the third mask
  // gives the same result even though there is no sub directory here.
  for (const char* mask : {"*.DAT", "RADIO?.DAT", "sub\\*"}) EXPECT_EQ(WriteFile(mask, "x"), kDosPathNotFound) << mask;
  EXPECT_TRUE(Listing(".").empty());
}

// A plain file used as a directory, as in "FILE.TXT\X.DAT", counts as a missing path. An existing
// directory given where a file is wanted is denied instead, for opening, creating and erasing
// alike.
TEST_F(DosFilesTest, ReportsAMissingFileAndAMissingDirectoryApart) {
  PutFile("file.txt", "kept");
  fs::create_directory(Host("sub"));
  enum class Operation { kOpen, kCreate, kErase, kFind };
  const struct {
    Operation operation;
    const char* dos_path;
    int result;
  } cases[] = {
      {Operation::kOpen, "NOFILE.DAT", kDosFileNotFound},
      {Operation::kOpen, "SUB\\NOFILE.DAT", kDosFileNotFound},
      {Operation::kOpen, "NODIR\\X.DAT", kDosPathNotFound},
      {Operation::kOpen, "FILE.TXT\\X.DAT", kDosPathNotFound},
      {Operation::kOpen, "SUB", kDosAccessDenied},
      {Operation::kOpen, "", kDosPathNotFound},
      {Operation::kCreate, "NODIR\\X.DAT", kDosPathNotFound},
      {Operation::kCreate, "FILE.TXT\\X.DAT", kDosPathNotFound},
      {Operation::kCreate, "SUB", kDosAccessDenied},
      {Operation::kErase, "NOFILE.DAT", kDosFileNotFound},
      {Operation::kErase, "NODIR\\X.DAT", kDosPathNotFound},
      {Operation::kErase, "SUB", kDosAccessDenied},
      {Operation::kFind, "NODIR\\*.*", kDosPathNotFound},
      {Operation::kFind, "FILE.TXT\\*.*", kDosPathNotFound},
      {Operation::kFind, "SUB\\*.*", kDosOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos_path);
    DosFile file;
    std::vector<DosDirectoryEntry> entries;
    switch (c.operation) {
      case Operation::kOpen: EXPECT_EQ(Files().OpenRead(c.dos_path, file), c.result); break;
      case Operation::kCreate: EXPECT_EQ(Files().Create(c.dos_path, file), c.result); break;
      case Operation::kErase: EXPECT_EQ(Files().Erase(c.dos_path), c.result); break;
      case Operation::kFind:
        EXPECT_EQ(Files().FindFiles(c.dos_path, entries), c.result);
        EXPECT_TRUE(entries.empty());
        break;
    }
    // Holds for each row: no row opens a file successfully, and an object passed to a failed open
    // or create must be left closed.
    EXPECT_FALSE(file.IsOpen());
  }
  // Shows that the refused operations changed nothing: no temporary from the creates, and sub was
  // not removed by the erase.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"file.txt", "sub"}));
  EXPECT_TRUE(fs::is_directory(Host("sub")));
  EXPECT_EQ(Contents("file.txt"), "kept");
}

// The set-up has one entry for each reason to be listed or passed over: a dotfile, a directory
// with a matching name, a link to a file and a link to nothing. "*." finds only the name without
// an extension, and "SUB\" has no mask, so it lists nothing although sub holds a file.
TEST_F(DosFilesTest, SearchListsMatchingRegularFilesOnly) {
  PutFile("a.dat", "abc");
  PutFile("B.DAT", "");
  PutFile("c.txt", "c");
  PutFile("readme", "r");
  PutFile(".hidden.dat", "h");
  fs::create_directory(Host("dir.dat"));
  fs::create_symlink("a.dat", Host("link.dat"));
  fs::create_symlink("gone.dat", Host("broken.dat"));
  fs::create_directory(Host("sub"));
  PutFile("sub/inner.dat", "12345");
  const struct {
    const char* mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.DAT", {"B.DAT", "a.dat", "link.dat"}},
      {"*.*", {"B.DAT", "a.dat", "c.txt", "link.dat", "readme"}},
      {"*.", {"readme"}},
      {"A.DAT", {"a.dat"}},
      {"?.DAT", {"B.DAT", "a.dat"}},
      {"SUB\\*.DAT", {"inner.dat"}},
      {"c:sub/*.*", {"inner.dat"}},
      {"*.XYZ", {}},
      {"SUB\\", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    std::vector<DosDirectoryEntry> entries;
    ASSERT_EQ(Files().FindFiles(c.mask, entries), kDosOk);
    std::vector<std::string> names;
    for (const DosDirectoryEntry& entry : entries) names.push_back(entry.name);
    // The order in which a directory is read is not fixed, so names are sorted before comparing.
    // Byte order puts capitals first, hence "B.DAT" before "a.dat" in the table.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
  }
  std::vector<DosDirectoryEntry> entries;
  ASSERT_EQ(Files().FindFiles("SUB\\INNER.DAT", entries), kDosOk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 5u);
  EXPECT_FALSE(entries[0].read_only);
}

// Permission bits do not hold back root, who would see locked.dat as writable, so the check runs
// through RunUnprivileged.
TEST_F(DosFilesTest, SearchMarksFilesTheUserMayNotWrite) {
  const auto check = [&] {
    PutFile("locked.dat", "l");
    PutFile("open.dat", "o");
    fs::permissions(Host("locked.dat"), fs::perms::owner_read | fs::perms::group_read);
    std::vector<DosDirectoryEntry> entries;
    ASSERT_EQ(Files().FindFiles("*.DAT", entries), kDosOk);
    ASSERT_EQ(entries.size(), 2u);
    for (const DosDirectoryEntry& entry : entries) EXPECT_EQ(entry.read_only, entry.name == "locked.dat") << entry.name;
  };
  EXPECT_TRUE(RunUnprivileged(root_, check));
}

TEST_F(DosFilesTest, CloseReplacesTheOldFileInOneStep) {
  PutFile("work.dat", "old contents");
  DosFile file;
  ASSERT_EQ(Files().Create("WORK.DAT", file), kDosOk);
  ASSERT_EQ(file.Write(Bytes("new")), kDosOk);
  ASSERT_EQ(file.Write(Bytes(" data")), kDosOk);
  // Both writes have succeeded by now, yet the name still leads to the old contents: the data sits
  // in the temporary until Close.
  EXPECT_EQ(Contents("work.dat"), "old contents");
  EXPECT_EQ(file.Close(), kDosOk);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(Contents("work.dat"), "new data");
  EXPECT_EQ(Listing(), std::vector<std::string>{"work.dat"});
}

// Covers two ways of dropping a file without Close: the destructor at the end of the first block,
// and reuse of the object by OpenRead in the second.
TEST_F(DosFilesTest, AnAbandonedCreateLeavesTheOldFileAndNoTemporary) {
  PutFile("work.dat", "old contents");
  {
    DosFile file;
    ASSERT_EQ(Files().Create("WORK.DAT", file), kDosOk);
    ASSERT_EQ(file.Write(Bytes("half")), kDosOk);
  }
  {
    DosFile file;
    ASSERT_EQ(Files().Create("NEW.DAT", file), kDosOk);
    ASSERT_EQ(file.Write(Bytes("never")), kDosOk);
    // Opening another file in the same object drops the first one.
    ASSERT_EQ(Files().OpenRead("WORK.DAT", file), kDosOk);
  }
  EXPECT_EQ(Contents("work.dat"), "old contents");
  EXPECT_EQ(Listing(), std::vector<std::string>{"work.dat"});
}

// Of 4096 bytes only 100 fit under the limit. The host reports EFBIG, which becomes kDosDiskFull;
// the later write and Close return that same stored code, and Close discards the temporary instead
// of renaming a cut-off file into place.
TEST_F(DosFilesTest, AFailedWriteKeepsTheOldFile) {
  PutFile("work.dat", "old contents");
  DosFile file;
  ASSERT_EQ(Files().Create("WORK.DAT", file), kDosOk);
  std::vector<uint8_t> image(4096, 'x');
  // The results are kept and compared only after the limit is gone, so that a failure message is
  // not itself written under it.
  int first_write = kDosOk;
  int later_write = kDosOk;
  int close = kDosOk;
  {
    // The first write is cut short at the limit, and the rest of it fails.
    FileSizeLimit limit(100);
    first_write = file.Write(image);
    later_write = file.Write(Bytes("more"));
    close = file.Close();
  }
  EXPECT_EQ(first_write, kDosDiskFull);
  EXPECT_EQ(later_write, kDosDiskFull);
  EXPECT_EQ(close, kDosDiskFull);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(Contents("work.dat"), "old contents");
  EXPECT_EQ(Listing(), std::vector<std::string>{"work.dat"});
}

// The count includes the descriptor opened to read the listing itself. That one is there on each
// call, so two counts can be compared, but a single count is one too high.
size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A disk may fail at any step of a save: the save reports the failure by its
// DOS code, the old file (for a new name: no file) is as it was, no
// temporary is left and no descriptor stays open; once the disk is sound
// again the next save goes through.
TEST_F(DosFilesTest, ADiskFailureAtAnyStepOfASaveLeavesTheOldFileAsItWas) {
  // States the expected codes separately from ResultFromErrno, so a wrong mapping there would
  // show. An error added to EveryDiskFailure needs a case here unless it means a full disk.
  const auto dos_code = [](int error) {
    switch (error) {
      case EIO: return kDosDeviceNotReady;
      case EROFS: return kDosReadOnlyFileSystem;
      case EACCES: return kDosAccessDenied;
      default:  // ENOSPC, EFBIG
        return kDosDiskFull;
    }
  };
  const std::string contents(3000, 'n');
  for (const DiskFailure& failure : testing::EveryDiskFailure()) {
    for (bool replacing : {true, false}) {
      SCOPED_TRACE(Describe(failure) + (replacing ? ", replacing a file" : ", a new file"));
      // The round before ended with a successful save, so work.dat is removed to let the "new
      // file" case start with no file of that name.
      fs::remove(Host("work.dat"));
      if (replacing) PutFile("work.dat", "old contents");
      const size_t descriptors = OpenDescriptors();
      // DosFiles keeps a reference to these calls, so disk has to be declared first and outlive
      // both files and any DosFile opened through it.
      FailingFileCalls disk;
      const DosFiles files(root_, disk);
      disk.Arm(failure);
      int result;
      {
        DosFile file;
        result = files.Create("work.dat", file);
        if (result == kDosOk) result = file.Write(Bytes(contents));
        if (result == kDosOk) result = file.Close();
      }
      EXPECT_EQ(result, dos_code(failure.error));
      // Makes sure the armed failure was really met, so that a step the save no longer reaches
      // cannot pass unnoticed.
      EXPECT_GT(disk.Failures(), 0);
      EXPECT_EQ(OpenDescriptors(), descriptors);
      if (replacing) {
        EXPECT_EQ(Listing(), std::vector<std::string>{"work.dat"});
        EXPECT_EQ(Contents("work.dat"), "old contents");
      } else {
        EXPECT_EQ(Listing(), std::vector<std::string>{});
      }

      // The same DosFiles is used again, which shows that a failed save leaves nothing behind in
      // it that would hinder the next one.
      disk.Disarm();
      DosFile file;
      ASSERT_EQ(files.Create("work.dat", file), kDosOk);
      ASSERT_EQ(file.Write(Bytes(contents)), kDosOk);
      EXPECT_EQ(file.Close(), kDosOk);
      EXPECT_EQ(Contents("work.dat"), contents);
    }
  }
}

// A file made again at will from the user's work (an export) is not waited
// for: no flush is asked of the disk. It still replaces the old file in one
// step, and a failure leaves the old one.
TEST_F(DosFilesTest, OnlyAFlushedFileWaitsForTheDiskAndEitherReplacesTheOldInOneStep) {
  struct Case {
    Durability durability;
    SaveStep failing;
    bool saved;
  };
  // The first two rows fail the same step: a flushed save is lost with the flush, while a replaced
  // one succeeds because it does not ask for it. The last two rows show that a replaced save still
  // reports failed writes and renames.
  const Case cases[] = {
      {Durability::kFlushed, SaveStep::kFlush, false},
      {Durability::kReplaced, SaveStep::kFlush, true},
      {Durability::kReplaced, SaveStep::kRename, false},
      {Durability::kReplaced, SaveStep::kWrite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.durability == Durability::kFlushed ? "flushed" : "replaced") + ", " +
                 testing::Describe({c.failing, EIO}));
    PutFile("work.txt", "old contents");
    FailingFileCalls disk;
    const DosFiles files(root_, disk);
    disk.Arm({c.failing, EIO});
    int result;
    {
      DosFile file;
      result = files.Create("work.txt", file, c.durability);
      if (result == kDosOk) result = file.Write(Bytes("new contents"));
      if (result == kDosOk) result = file.Close();
    }
    EXPECT_EQ(result, c.saved ? kDosOk : kDosDeviceNotReady);
    // A count of 0 in the saved row is the proof that no flush was asked for; had one been tried,
    // the armed failure would have been counted.
    EXPECT_EQ(disk.Failures(), c.saved ? 0 : 1);
    EXPECT_EQ(Contents("work.txt"), c.saved ? "new contents" : "old contents");
    EXPECT_EQ(Listing(), std::vector<std::string>{"work.txt"});
  }
}

TEST_F(DosFilesTest, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  PutFile("work.dat", "old");
  fs::permissions(Host("work.dat"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(WriteFile("WORK.DAT", "new"), kDosOk);
  EXPECT_EQ(ModeOf("work.dat"), 0640u);

  // The umask can be read only by setting it, so it is set to 0 and put back at once. With a umask
  // of 022 the new file is expected to have mode 0644.
  mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(WriteFile("FRESH.DAT", "new"), kDosOk);
  EXPECT_EQ(ModeOf("FRESH.DAT"), 0666u & ~mask);
}

// The file is written through the alias but replaced in store, where its temporary is made too;
// the listing of store shows that none is left there.
TEST_F(DosFilesTest, ReplacingThroughALinkKeepsTheLink) {
  fs::create_directory(Host("store"));
  PutFile("store/real.dat", "old");
  fs::create_symlink("store/real.dat", Host("alias.dat"));
  ASSERT_EQ(WriteFile("ALIAS.DAT", "new"), kDosOk);
  EXPECT_TRUE(fs::is_symlink(Host("alias.dat")));
  EXPECT_EQ(Contents("store/real.dat"), "new");
  EXPECT_EQ(Listing("store"), std::vector<std::string>{"real.dat"});
}

// Runs unprivileged because root may write in spite of these modes. The directory itself is
// writable, so the host alone would allow a rename or unlink over locked.dat; the refusal comes
// from the check of the file.
TEST_F(DosFilesTest, AReadOnlyFileIsNeitherReplacedNorErased) {
  const auto check = [&] {
    PutFile("locked.dat", "keep");
    fs::permissions(Host("locked.dat"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    DosFile file;
    EXPECT_EQ(Files().Create("LOCKED.DAT", file), kDosAccessDenied);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Files().Erase("LOCKED.DAT"), kDosAccessDenied);
    EXPECT_EQ(Contents("locked.dat"), "keep");

    fs::create_directory(Host("shut"));
    // Read and execute without write: SHUT can be searched for the name, but no temporary can be
    // made in it, so creating a new file is denied as well.
    fs::permissions(Host("shut"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Files().Create("SHUT\\NEW.DAT", file), kDosAccessDenied);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"locked.dat", "shut"}));
  };
  EXPECT_TRUE(RunUnprivileged(root_, check));
}

TEST_F(DosFilesTest, EraseRemovesTheMatchedFile) {
  PutFile("old.dat", "x");
  PutFile("other.dat", "y");
  EXPECT_EQ(Files().Erase("C:OLD.DAT"), kDosOk);
  EXPECT_EQ(Listing(), std::vector<std::string>{"other.dat"});
  // The second erase finds no match left and reports the missing file, so erasing is not silently
  // repeatable.
  EXPECT_EQ(Files().Erase("OLD.DAT"), kDosFileNotFound);
}

// With 10 bytes and a buffer of 8 the counts are 8, 2 and 0. Reaching the end is no error: each of
// these reads returns kDosOk, and only the count shows it.
TEST_F(DosFilesTest, ReadStopsShortAtTheEndAndSeeksAnywhere) {
  PutFile("ten.bin", "0123456789");
  DosFile file;
  ASSERT_EQ(Files().OpenRead("TEN.BIN", file), kDosOk);
  uint64_t size = 0;
  EXPECT_EQ(file.Size(size), kDosOk);
  EXPECT_EQ(size, 10u);

  std::array<uint8_t, 8> buffer{};
  // Starts at a value no read could give here, so the test would notice if Read left count unset.
  size_t count = 99;
  EXPECT_EQ(file.Read(buffer, count), kDosOk);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 8), "01234567");
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(file.Read(buffer, count), kDosOk);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 2), "89");
  EXPECT_EQ(file.Read(buffer, count), kDosOk);
  EXPECT_EQ(count, 0u);

  EXPECT_EQ(file.Seek(4), kDosOk);
  // Only the first 3 places of the buffer are offered, so Read must stop at the length of the span
  // although more of the file follows.
  EXPECT_EQ(file.Read(std::span(buffer).first(3), count), kDosOk);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), "456");
  EXPECT_EQ(file.Seek(1000), kDosOk);
  EXPECT_EQ(file.Read(buffer, count), kDosOk);
  EXPECT_EQ(count, 0u);

  // A file opened for reading refuses writes with access denied while open; once closed, the same
  // call reports an invalid handle instead, as do reading and closing again.
  EXPECT_EQ(file.Write(Bytes("no")), kDosAccessDenied);
  EXPECT_EQ(file.Close(), kDosOk);
  EXPECT_EQ(Contents("ten.bin"), "0123456789");
  EXPECT_EQ(file.Read(buffer, count), kDosInvalidHandle);
  EXPECT_EQ(file.Write(Bytes("no")), kDosInvalidHandle);
  EXPECT_EQ(file.Close(), kDosInvalidHandle);
}

// The object moved from is destroyed at the end of the block, before the commit. If it still held
// the temporary's path, its destructor would remove the file that kept is about to put in place.
TEST_F(DosFilesTest, AMovedCreatedFileIsCommittedByItsNewOwner) {
  DosFile kept;
  {
    DosFile made;
    ASSERT_EQ(Files().Create("MOVED.DAT", made), kDosOk);
    ASSERT_EQ(made.Write(Bytes("moved")), kDosOk);
    kept = std::move(made);
  }
  EXPECT_EQ(kept.Close(), kDosOk);
  EXPECT_EQ(Contents("MOVED.DAT"), "moved");
  EXPECT_EQ(Listing(), std::vector<std::string>{"MOVED.DAT"});
}

TEST_F(DosFilesTest, ExpandsPathsAndTellsDirectories) {
  fs::create_directory(Host("sub"));
  PutFile("file.txt", "");
  DosFiles files = Files();
  EXPECT_EQ(files.ExpandPath("*.DAT"), Host("*.DAT"));
  // SUB stays in capitals although the directory on disk is sub, since expanding looks nothing up;
  // ".." is folded from the text alone. The trailing separator survives as "/".
  EXPECT_EQ(files.ExpandPath("SUB\\..\\SUB\\"), Host("SUB/"));
  EXPECT_EQ(files.ExpandPath("C:\\X\\Y.DAT"), "/X/Y.DAT");
  EXPECT_TRUE(files.IsDirectory("SUB"));
  // An empty path resolves to the base directory itself, here the root of the test.
  EXPECT_TRUE(files.IsDirectory(""));
  EXPECT_FALSE(files.IsDirectory("FILE.TXT"));
  EXPECT_FALSE(files.IsDirectory("NONE"));
}

// Starts from an existing directory with mode 0750, so that a mode forced onto each component on
// the way down would show.
TEST_F(DosFilesTest, CreatesMissingDirectoriesPrivateAndTakesExistingOnes) {
  fs::create_directory(Host("State"));
  fs::permissions(Host("State"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  PutFile("file.txt", "");
  DosFiles files = Files();
  // The existing component is matched ignoring case; the new ones are made as typed.
  EXPECT_EQ(files.CreateDirectories("STATE/pelkova/backups"), kDosOk);
  EXPECT_TRUE(fs::is_directory(Host("State/pelkova/backups")));
  EXPECT_EQ(ModeOf("State/pelkova"), 0700u);
  EXPECT_EQ(ModeOf("State/pelkova/backups"), 0700u);
  EXPECT_EQ(ModeOf("State"), 0750u) << "an existing directory keeps its mode";
  EXPECT_EQ(files.CreateDirectories("State/pelkova/backups"), kDosOk) << "already there";
  // An absolute path goes through every directory above the root too; these exist already and are
  // passed over.
  EXPECT_EQ(files.CreateDirectories(Host("abs/olute")), kDosOk);
  EXPECT_TRUE(fs::is_directory(Host("abs/olute")));

  EXPECT_EQ(files.CreateDirectories("file.txt"), kDosAccessDenied) << "a file in the way";
  // The two failures differ by where the file stands: as the last component it is found to be no
  // directory and access is denied, while as a parent it makes the path below it impossible.
  EXPECT_EQ(files.CreateDirectories("file.txt/below"), kDosPathNotFound);
}

// The existing "locked" is passed over and the first new component fails. Work stops there with
// that error, so "deeper" is not tried and nothing is left behind.
TEST_F(DosFilesTest, CreatingDirectoriesWhereTheUserMayNotWriteFails) {
  fs::create_directory(Host("locked"));
  EXPECT_TRUE(RunUnprivileged(root_, [&] {
    fs::permissions(Host("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Files().CreateDirectories("locked/new/deeper"), kDosAccessDenied);
    EXPECT_FALSE(fs::exists(Host("locked/new")));
  }));
}

}  // namespace
}  // namespace pelkova
