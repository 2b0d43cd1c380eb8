/*
 * Drives the save and load dialogs with typed keys and checks the files on disk, the texts shown,
 * and the image, mask and flags left in memory. Expected file contents come from EncodeDataFile or
 * are plain byte lists. Where a test runs several dialogs it clears frames_ before looking for a
 * text again, so that an earlier dialog cannot satisfy the check. Keys are queued before a dialog
 * starts and must include the answers to its questions and the key that closes a message box.
 */
#include "files/data_file_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "files/data_file.h"
#include "files/files_test_fixture.h"
#include "params/working_copies.h"
#include "tests/support/forked_check.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::RunUnprivileged;

// Fills the whole buffer with a pattern that depends on the seed: seed 5 gives 1, 6, 11 and so on,
// wrapping at 256. The counts overwrite their bytes afterwards, and the checksum comes last
// because it must match the finished image.
RadioImage MakeImage(int nc, int ng, uint8_t seed) {
  RadioImage image;
  for (size_t i = 0; i < kImageBufferSize; ++i) image[i] = static_cast<uint8_t>(i * seed + 1);
  image[header::kChannelCount.offset] = static_cast<uint8_t>(nc);
  image[header::kGroupCount.offset] = static_cast<uint8_t>(ng);
  image.ComputeChecksum(true);
  return image;
}

// Compares the whole buffer, including the bytes after the image's total size, so a stray write
// there is noticed too.
bool SameImage(const RadioImage& a, const RadioImage& b) {
  return std::equal(a.Bytes().begin(), a.Bytes().end(), b.Bytes().begin());
}

// Each test starts with a freshly reset image and mask. PutDataFile remembers what it wrote in
// file_image_ and file_mask_, so HoldsFileImage has a meaning only after it.
class DataFileDialogTest : public testing::FilesTest {
 protected:
  DataFileDialogTest() {
    WorkingCopies working;
    ResetImage(true, image_, working, edit_.FieldMask);
  }

  // A sound data file of an image unlike the fresh one, with a mask whose
  // byte 11 differs from the program's.
  std::vector<uint8_t> PutDataFile(std::string_view name) {
    file_image_ = MakeImage(3, 2, 5);
    file_mask_.fill(0x0F);
    file_mask_[11] = 0x00;
    const std::vector<uint8_t> bytes = EncodeDataFile(file_image_, file_mask_);
    work_.WriteFile(name, bytes);
    return bytes;
  }

  // The image in memory is the one of the file, zero after its T bytes.
  bool HoldsFileImage() const {
    const long t = static_cast<long>(file_image_.TotalSize());
    return std::equal(file_image_.Bytes().begin(), file_image_.Bytes().begin() + t, image_.Bytes().begin()) &&
           std::all_of(image_.Bytes().begin() + t, image_.Bytes().end(), [](uint8_t b) { return b == 0; });
  }

  RadioImage file_image_;
  FieldMaskBits file_mask_{};
};

TEST_F(DataFileDialogTest, F2SavesTheImageUnderTheTypedNameAndClearsTheChanges) {
  state_.ImageModified = true;
  Type(Keys("TEST.DAT"));
  data_files_.DataFileDialog(false);

  EXPECT_TRUE(Shown("File name"));
  EXPECT_TRUE(Shown("name status"));
  const std::vector<uint8_t> bytes = work_.ReadFile("TEST.DAT");
  // 12 bytes of mask and check byte come before the image, so the fresh image takes 82.
  ASSERT_EQ(bytes.size(), 94u);
  // The check byte is 0 when the sum of the stored mask bytes is a multiple of 255.
  EXPECT_EQ(bytes[11], 0);
  EXPECT_EQ(names_.DataFileName, "TEST.DAT");
  EXPECT_FALSE(state_.ImageModified);
  EXPECT_FALSE(edit_.FieldChanged);
  EXPECT_FALSE(name_window_.shown);
  // The dialog pushed its own status message, 87; seeing 80 shows that it was popped again.
  EXPECT_EQ(status_.CurrentMessage(), 80);
  EXPECT_EQ(console_.Text(0, 24, 15), "Saved TEST.DAT ");
  // The save field starts from the name last used.
  Type({key::kEnter, 'n'});
  // Enter alone accepts the offered name. That file now exists, so the overwrite question comes
  // up, and 'n' ends the dialog without writing.
  data_files_.DataFileDialog(false);
  EXPECT_TRUE(Shown("Overwrite it?"));
}

// What F5 warns about: an image that is in no data file. Programming
// stamps the date, which leaves the image in its file.
TEST_F(DataFileDialogTest, TheImageIsInADataFileFromItsSaveOrLoadUntilItDiffers) {
  EXPECT_FALSE(data_files_.InDataFile(image_)) << "a fresh image";
  image_ = MakeImage(4, 1, 3);
  // The space closes the message box that reports the failed save.
  Type(Keys("FULL.DAT", {key::kEnter, key::kSpace}));
  {
    // The limit ends with this block, so the save that follows can write.
    const FileSizeLimit disk_full(0);
    data_files_.DataFileDialog(false);
  }
  ASSERT_TRUE(Shown("Not written:"));
  EXPECT_FALSE(data_files_.InDataFile(image_)) << "a save that failed";

  Type(Keys("TEST.DAT"));
  data_files_.DataFileDialog(false);
  ASSERT_EQ(work_.ReadFile("TEST.DAT").size(), kDataFileImageOffset + image_.TotalSize());
  EXPECT_TRUE(data_files_.InDataFile(image_));
  header::kDate.Write(image_.Bytes(), 0x5A21);
  // The checksum is stored again after the date change, as programming would leave it; InDataFile
  // must still say yes.
  image_.ComputeChecksum(true);
  EXPECT_TRUE(data_files_.InDataFile(image_)) << "programmed with today's date";
  image_[header::kTxPlanBase.offset] ^= 1;
  EXPECT_FALSE(data_files_.InDataFile(image_)) << "edited";
  // The second XOR restores the byte. The answer turns back to true because contents are compared,
  // not a flag that an edit has set.
  image_[header::kTxPlanBase.offset] ^= 1;
  EXPECT_TRUE(data_files_.InDataFile(image_)) << "edited back";

  PutDataFile("GOOD.DAT");
  frames_.clear();
  Type(Keys("GOOD.DAT"));
  data_files_.DataFileDialog(true);
  ASSERT_TRUE(HoldsFileImage());
  EXPECT_TRUE(data_files_.InDataFile(image_));
  // The copy is asked about after the refused load, so the answer depends on the remembered file
  // image and not on what the load did to image_.
  const RadioImage loaded = image_;
  Type(Keys("MISSING.DAT", {key::kEnter, key::kSpace}));
  data_files_.DataFileDialog(true);
  ASSERT_TRUE(Shown("Not loaded."));
  EXPECT_TRUE(data_files_.InDataFile(loaded)) << "a refused load changes nothing";
}

TEST_F(DataFileDialogTest, AnExistingFileIsOverwrittenOnlyAfterYes) {
  work_.WriteFile("OLD.DAT", {1, 2, 3});
  Type(Keys("OLD.DAT", {key::kEnter, 'n'}));
  data_files_.DataFileDialog(false);
  EXPECT_TRUE(Shown("Overwrite it?"));
  EXPECT_EQ(work_.ReadFile("OLD.DAT"), (std::vector<uint8_t>{1, 2, 3}));

  frames_.clear();
  // The field still offers OLD.DAT although the save under that name was declined, so Enter is
  // enough.
  Type({key::kEnter, 'y'});
  data_files_.DataFileDialog(false);
  EXPECT_TRUE(Shown("Overwrite it?"));
  EXPECT_EQ(work_.ReadFile("OLD.DAT").size(), 94u);
}

TEST_F(DataFileDialogTest, NoNameIsReportedAndEscapeDoesNothing) {
  // Enter on an empty field passes an empty name on to the save, which reports it instead of
  // writing.
  Type({key::kEnter, key::kSpace});
  data_files_.DataFileDialog(false);
  EXPECT_TRUE(Shown("No name given."));

  frames_.clear();
  names_.DataFileName = "KEEP.DAT";
  state_.ImageModified = true;
  // The name is typed in full and then left with Esc: neither a file nor a change of the
  // remembered name may come of it.
  Type(Keys("NEW.DAT", {key::kEsc}));
  data_files_.DataFileDialog(false);
  EXPECT_TRUE(fs::is_empty(work_.Path()));
  EXPECT_EQ(names_.DataFileName, "KEEP.DAT");
  EXPECT_TRUE(state_.ImageModified);
  EXPECT_FALSE(Shown("No name given."));
}

TEST_F(DataFileDialogTest, ASaveThatRunsOutOfRoomKeepsTheOldFileAndSaysSo) {
  const std::vector<uint8_t> old(60, 0xAB);
  work_.WriteFile("FULL.DAT", old);
  image_ = MakeImage(4, 1, 3);
  // MakeImage has already stored the checksum, so the one computed during the save changes no byte
  // and the images can be compared whole.
  const RadioImage before = image_;
  state_.ImageModified = true;
  Type(Keys("FULL.DAT", {key::kEnter, 'y', key::kSpace}));
  {
    const FileSizeLimit disk_full(70);  // room for the old file, not for the new one of 12 + 102 bytes
    data_files_.DataFileDialog(false);
  }
  EXPECT_TRUE(Shown("Not written:"));
  EXPECT_TRUE(Shown("FULL.DAT"));
  EXPECT_EQ(work_.ReadFile("FULL.DAT"), old);
  EXPECT_TRUE(state_.ImageModified) << "the changes are on no disk";
  EXPECT_TRUE(SameImage(image_, before));
  EXPECT_EQ(console_.Text(0, 24, 12), "main status ") << "no notice after the box";
  // Nothing of the attempt is left behind, not even hidden.
  EXPECT_EQ(std::distance(fs::directory_iterator(work_.Path()), fs::directory_iterator()), 1);
}

// Whatever step of the save the disk fails at, and however it fails, the
// old file stays as it was, nothing else is left, the user is told which
// file was not written, and the changes still count as unsaved.
TEST_F(DataFileDialogTest, ADiskFailureAtAnyStepOfTheSaveKeepsTheOldFileAndSaysSo) {
  const std::vector<uint8_t> old = PutDataFile("OLD.DAT");
  image_ = MakeImage(40, 3, 7);
  const RadioImage before = image_;
  for (const testing::DiskFailure& failure : testing::EveryDiskFailure()) {
    SCOPED_TRACE(Describe(failure));
    frames_.clear();
    state_.ImageModified = true;
    // SaveDataFile is called directly, without the name dialog, so only the question and the box
    // take keys.
    Type({'y', key::kSpace});  // overwrite it; the message box
    // Armed for the save alone; the checks below read the directory with the disk working
    // normally.
    disk_.Arm(failure);
    data_files_.SaveDataFile("OLD.DAT");
    disk_.Disarm();
    // Shows that the save really met the failure; otherwise the round would pass without testing
    // anything.
    EXPECT_GT(disk_.Failures(), 0);
    EXPECT_TRUE(Shown("Not written:"));
    EXPECT_TRUE(Shown("OLD.DAT"));
    EXPECT_EQ(work_.ReadFile("OLD.DAT"), old);
    // The listing must hold the old file alone, so a leftover temporary file would fail the test.
    EXPECT_EQ(testing::DirectoryListing(work_.Path()), std::vector<std::string>{"OLD.DAT"});
    EXPECT_TRUE(state_.ImageModified);
    EXPECT_TRUE(SameImage(image_, before));
  }
}

TEST_F(DataFileDialogTest, ASaveIntoAReadOnlyDirectoryKeepsTheOldFile) {
  // Root may write regardless of permissions, so the check is a lambda that RunUnprivileged runs.
  const auto check = [&] {
    const std::vector<uint8_t> old{9, 8, 7};
    work_.WriteFile("RO.DAT", old);
    // Without write permission on the directory no new entry can be made in it. The permissions
    // are restored before the results are read.
    fs::permissions(work_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    state_.ImageModified = true;
    Type(Keys("RO.DAT", {key::kEnter, 'y', key::kSpace}));
    data_files_.DataFileDialog(false);
    fs::permissions(work_.Path(), fs::perms::owner_all);
    EXPECT_TRUE(Shown("Not written:"));
    EXPECT_EQ(work_.ReadFile("RO.DAT"), old);
    EXPECT_TRUE(state_.ImageModified);
  };
  EXPECT_TRUE(RunUnprivileged(work_.Path(), check));
}

TEST_F(DataFileDialogTest, ANameThatStartsInTheParentDirectoryIsSavedAndLoadedThere) {
  // The program works in SUB, so that the parent is the test's own directory.
  fs::create_directory(work_.Path() / "SUB");
  // A second set of parts is built around a DosFiles that starts in SUB; windows, keys, image and
  // state are still the fixture's.
  const DosFiles sub_files((work_.Path() / "SUB").string());
  FileSelector selector({windows_, keys_, status_, messages_.Store(), edit_, fields_, boxes_, sub_files, list_window_,
                         delete_window_, names_, [](std::string_view) {}});
  DataFiles data_files(
      {windows_, status_, messages_.Store(), edit_, boxes_, sub_files, name_window_, selector, names_, image_, state_});
  const RadioImage saved = MakeImage(2, 1, 7);
  for (const char* typed : {"..\\B.DAT", "../B.DAT"}) {
    SCOPED_TRACE(typed);
    // The file of the previous round would bring up the overwrite question, for which no key is
    // queued.
    fs::remove(work_.Path() / "B.DAT");
    image_ = saved;
    Type(Keys(typed));
    data_files.DataFileDialog(false);
    EXPECT_EQ(names_.DataFileName, typed);
    ASSERT_TRUE(fs::exists(work_.Path() / "B.DAT"));
    EXPECT_EQ(work_.ReadFile("B.DAT").size(), kDataFileImageOffset + saved.TotalSize());

    // A different image, so that only a real load can make the comparison below succeed. The save
    // has cleared ImageModified, so the load asks nothing first.
    image_ = MakeImage(3, 1, 9);
    Type(Keys(typed));
    data_files.DataFileDialog(true);
    EXPECT_EQ(names_.DataFileName, typed);
    // Only the meaningful bytes are compared: after them the loaded image holds zeros, while saved
    // still has its pattern.
    EXPECT_TRUE(std::equal(saved.Bytes().begin(), saved.Bytes().begin() + static_cast<long>(saved.TotalSize()),
                           image_.Bytes().begin()));
  }
  EXPECT_FALSE(Shown("Not written:"));
  EXPECT_FALSE(Shown("Not loaded."));
}

TEST_F(DataFileDialogTest, F3LoadsImageAndMaskAndKeepsTheBitOfField88) {
  PutDataFile("GOOD.DAT");
  // PutDataFile's mask has 0x00 in this byte, so a load that took it from anywhere but memory
  // would show.
  edit_.FieldMask[11] = 0x01;
  Type(Keys("GOOD.DAT"));
  data_files_.DataFileDialog(true);

  EXPECT_TRUE(HoldsFileImage());
  EXPECT_TRUE(std::equal(file_mask_.begin(), file_mask_.begin() + 11, edit_.FieldMask.begin()));
  EXPECT_EQ(edit_.FieldMask[11], 0x01);
  EXPECT_TRUE(state_.RedrawRequest);
  EXPECT_FALSE(state_.ImageModified);
  EXPECT_EQ(names_.DataFileName, "GOOD.DAT");
  EXPECT_EQ(names_.DataFileMask, "GOOD.DAT");
  EXPECT_EQ(stored_masks_, std::vector<std::string>{"GOOD.DAT"});
  EXPECT_FALSE(Shown("Not loaded."));
  EXPECT_EQ(console_.Text(0, 24, 16), "Loaded GOOD.DAT ");
}

TEST_F(DataFileDialogTest, LoadingThenSavingAnUnchangedFileGivesTheSameBytes) {
  const std::vector<uint8_t> bytes = PutDataFile("SAME.DAT");
  Type(Keys("SAME.DAT"));
  data_files_.DataFileDialog(true);
  frames_.clear();
  Type({key::kEnter, 'y'});  // the save field offers the name just loaded
  data_files_.DataFileDialog(false);
  EXPECT_TRUE(Shown("Overwrite it?"));
  // Equal bytes mean that mask, check byte, image and checksum all came through the load and the
  // save unchanged.
  EXPECT_EQ(work_.ReadFile("SAME.DAT"), bytes);
}

TEST_F(DataFileDialogTest, AFileThatCannotBeTakenIsRefusedWithTheImageAndMaskAsBefore) {
  const std::vector<uint8_t> good = PutDataFile("GOOD.DAT");
  std::vector<uint8_t> long_file = good;
  // One extra byte leaves mask and image intact, so only the length check can refuse it.
  long_file.push_back(0);
  work_.WriteFile("LONG.DAT", long_file);
  work_.WriteFile("SHORT.DAT", std::vector<uint8_t>(good.begin(), good.end() - 1));
  std::vector<uint8_t> checked = good;
  // Byte 20 of the file is byte 8 of the image, behind the 12 bytes in front. The mask and its
  // check byte still agree, so the refusal has to come from a check of the image.
  checked[20] ^= 4;
  work_.WriteFile("SUM.DAT", checked);
  work_.WriteFile("EMPTY.DAT", {});
  // Far longer than kDataFileReadLimit, so the read stops after a small part of it.
  work_.WriteFile("HUGE.DAT", std::vector<uint8_t>(10u << 20, 0xFF));
  fs::create_directory(work_.Path() / "DIR.DAT");
  // GONE.DAT is never created, so the link leads nowhere.
  fs::create_symlink(work_.Path() / "GONE.DAT", work_.Path() / "LINK.DAT");

  for (const char* name : {"LONG.DAT", "SHORT.DAT", "SUM.DAT", "EMPTY.DAT", "HUGE.DAT", "DIR.DAT", "LINK.DAT",
                           "MISSING.DAT", "NODIR\\X.DAT"}) {
    SCOPED_TRACE(name);
    image_ = MakeImage(2, 1, 9);
    const RadioImage before = image_;
    // A pattern unlike the 0x0F of the data file, so a mask taken from a refused file would be
    // noticed.
    edit_.FieldMask.fill(0x5A);
    const FieldMaskBits mask_before = edit_.FieldMask;
    // Clears ImageModified, so no discard question uses up the key meant for the message box.
    state_ = ParameterScreenState{};
    frames_.clear();
    Type(Keys(name, {key::kEnter, key::kSpace}));
    data_files_.DataFileDialog(true);
    EXPECT_TRUE(Shown("Not loaded."));
    EXPECT_TRUE(SameImage(image_, before));
    EXPECT_EQ(edit_.FieldMask, mask_before);
    EXPECT_FALSE(state_.RedrawRequest);
    EXPECT_FALSE(state_.ImageModified);
    EXPECT_EQ(console_.Text(0, 24, 12), "main status ");
  }
}

TEST_F(DataFileDialogTest, AFileWithoutReadPermissionIsRefused) {
  const auto check = [&] {
    PutDataFile("SECRET.DAT");
    // The owner may write but not read, so opening the file for reading fails. As above, this has
    // no effect for root.
    fs::permissions(work_.Path() / "SECRET.DAT", fs::perms::owner_write);
    const RadioImage before = image_;
    Type(Keys("SECRET.DAT", {key::kEnter, key::kSpace}));
    data_files_.DataFileDialog(true);
    EXPECT_TRUE(Shown("Not loaded."));
    EXPECT_TRUE(SameImage(image_, before));
  };
  EXPECT_TRUE(RunUnprivileged(work_.Path(), check));
}

TEST_F(DataFileDialogTest, UnsavedChangesAreOnlyDiscardedAfterYes) {
  PutDataFile("GOOD.DAT");
  const RadioImage before = image_;
  state_.ImageModified = true;
  // With unsaved changes the question comes before the file is opened; 'n' ends the load, so no
  // key for a message box is needed.
  Type(Keys("GOOD.DAT", {key::kEnter, 'n'}));
  data_files_.DataFileDialog(true);
  EXPECT_TRUE(Shown("Discard the changes?"));
  EXPECT_FALSE(Shown("Not loaded."));
  EXPECT_TRUE(SameImage(image_, before));
  EXPECT_TRUE(state_.ImageModified);
  EXPECT_EQ(console_.Text(0, 24, 12), "main status ") << "nothing was loaded";

  // A refused file after Yes keeps the changes marked as unsaved.
  work_.WriteFile("BAD.DAT", {1, 2, 3});
  frames_.clear();
  Type(Keys("BAD.DAT", {key::kEnter, 'y', key::kSpace}));
  data_files_.DataFileDialog(true);
  EXPECT_TRUE(Shown("Not loaded."));
  EXPECT_TRUE(SameImage(image_, before));
  // Yes only permits the load. The flag is cleared after the file has been decoded, so three bytes
  // that are no data file leave it set.
  EXPECT_TRUE(state_.ImageModified);

  frames_.clear();
  Type(Keys("GOOD.DAT", {key::kEnter, 'y'}));
  data_files_.DataFileDialog(true);
  EXPECT_TRUE(Shown("Discard the changes?"));
  EXPECT_TRUE(HoldsFileImage());
  EXPECT_FALSE(state_.ImageModified);
  EXPECT_EQ(console_.Text(0, 24, 16), "Loaded GOOD.DAT ");
}

TEST_F(DataFileDialogTest, AnEditCommittedByF3ItselfCountsAsAnUnsavedChange) {
  PutDataFile("GOOD.DAT");
  const RadioImage before = image_;
  // ImageModified is still false here. The dialog turns this flag into ImageModified before the
  // name is typed, which is why the question appears, and clears FieldChanged once the name is in.
  edit_.FieldChanged = true;  // the field was left with F3
  Type(Keys("GOOD.DAT", {key::kEnter, 'n'}));
  data_files_.DataFileDialog(true);
  EXPECT_TRUE(Shown("Discard the changes?"));
  EXPECT_TRUE(SameImage(image_, before));
  EXPECT_TRUE(state_.ImageModified);
  EXPECT_FALSE(edit_.FieldChanged) << "typing the name is no edit of the image";
}

}  // namespace
}  // namespace pelkova
