/*
 * Checks the file list from its arithmetic up to whole dialogs. The first tests call the cursor,
 * sorting and path functions directly. The others queue keys with Type, run the list or the data
 * file dialog against real files in a work directory, and then look at the recorded screens, the
 * names left behind and the files on disk. A key sequence must be complete, including the keys
 * that close message boxes.
 */
#include "files/file_selector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "files/data_file.h"
#include "files/files_test_fixture.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;

// The top entry changes only when the cursor leaves the 27 cells shown. Entry 26 still fits with
// top 0, while 27 gives (27 - 24) / 3 * 3 = 3.
TEST(FileListViewTest, MovesAreClampedAndScrollByWholeRows) {
  struct Case {
    FileListView from;
    int step;
    int count;
    FileListView to;
  };
  const Case cases[] = {
      {{0, 0}, 1000, 30, {29, 3}},    // End: the last row shown at the bottom
      {{29, 3}, -1000, 30, {0, 0}},   // Home
      {{3, 0}, 3, 5, {4, 0}},         // Down clamped to the last entry
      {{0, 0}, -1, 5, {0, 0}},        // Left at the first entry
      {{0, 0}, 24, 60, {24, 0}},      // PgDn: still inside the cells shown
      {{24, 0}, 24, 60, {48, 24}},    // PgDn again: the cursor's row becomes the last row
      {{26, 0}, 1, 60, {27, 3}},      // Right off the last cell scrolls one row
      {{27, 3}, -1, 60, {26, 3}},     // back into the shown cells: no scroll
      {{5, 3}, -3, 60, {2, 0}},       // Up above the top row
      {{48, 24}, -24, 60, {24, 24}},  // PgUp onto the top row
      {{0, 0}, 1000, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    const FileListView to = MoveFileCursor(c.from, c.step, c.count);
    EXPECT_EQ(to.cursor, c.to.cursor) << c.from.cursor << " " << c.step;
    EXPECT_EQ(to.top, c.to.top) << c.from.cursor << " " << c.step;
  }
}

// The order is by character code: '.' sorts before 'B', so "A.DAT" precedes "AB"; a padding blank
// sorts before '.', so "AB" precedes "AB.DAT"; capitals come before small letters.
TEST(FileListEntriesTest, NamesAreSortedAsPaddedNamesAndKeptWhole) {
  std::vector<DosDirectoryEntry> found;
  for (const char* name : {"b.dat", "AB.DAT", "A.DAT", "a_very_long_file_name.dat", "AB"}) found.push_back({name});
  EXPECT_EQ(SortFileEntries(found),
            (std::vector<std::string>{"A.DAT", "AB", "AB.DAT", "a_very_long_file_name.dat", "b.dat"}));
}

TEST(FileListEntriesTest, OnlyTheFirst512FoundAreListed) {
  std::vector<DosDirectoryEntry> found;
  // Counting down makes the first 512 names found F599 to F088. Sorting before cutting would give
  // F000 as the first name instead.
  for (int i = 599; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.DAT", i);
    found.push_back({name});
  }
  const std::vector<std::string> listed = SortFileEntries(found);
  ASSERT_EQ(listed.size(), 512u);
  EXPECT_EQ(listed.front(), "F088.DAT");
  EXPECT_EQ(listed.back(), "F599.DAT");
}

TEST(FileListEntriesTest, TheDirectoryOfAPathKeepsItsSeparator) {
  EXPECT_EQ(DirectoryOfPath("/work/data/*.DAT"), "/work/data/");
  EXPECT_EQ(DirectoryOfPath("/*.*"), "/");
  EXPECT_EQ(DirectoryOfPath("A:\\X.DAT"), "A:\\");
  EXPECT_EQ(DirectoryOfPath("X.DAT"), "");
}

class FileSelectorTest : public testing::FilesTest {
 protected:
  void Put(std::initializer_list<const char*> names) {
    // One byte of content is enough, as listing, picking and deleting never look inside a file.
    for (const char* name : names) work_.WriteFile(name, {1});
  }
  // The text of list cell i (0 to 26) as the screen shows it.
  std::string Cell(const std::string& frame, int i) const {
    const size_t line = static_cast<size_t>(kListRow + i / 3);
    size_t start = 0;
    // Each pass moves start just behind the next line break, so after line passes it stands at the
    // first column of the cell's row.
    for (size_t row = 0; row < line; ++row) start = frame.find('\n', start) + 1;
    return frame.substr(start + static_cast<size_t>(kListCol + i % 3 * 15 + 1), 14);
  }
  // Samples the cell's first character only. Cell 26, for example, lies 8 rows down and 2 * 15 + 1
  // = 31 columns in.
  uint8_t CellAttribute(int i) const { return console_.AttributeAt(kListCol + i % 3 * 15 + 1, kListRow + i / 3); }
  std::string RunList() {
    windows_.Display(name_window_);
    return selector_.FileList();
  }
};

TEST_F(FileSelectorTest, NormaliseMaskMakesAFullSearchPath) {
  // The directory has to exist, or "SUB" would be taken for a file name and become "SUB.*". The
  // lower-case "sub" finds it too and keeps its spelling in the path.
  fs::create_directory(work_.Path() / "SUB");
  struct Case {
    const char* mask;
    std::string path;
  };
  const Case cases[] = {
      {"*.DAT", Dir() + "*.DAT"},         {"", Dir() + "*.*"},
      {"SUB", Dir() + "SUB/*.*"},         {"sub", Dir() + "sub/*.*"},
      {"SUB\\", Dir() + "SUB/*.*"},       {"SUB\\*.DAT", Dir() + "SUB/*.DAT"},
      {"NAME", Dir() + "NAME.*"},         {".DAT", Dir() + "*.DAT"},
      {"C:\\OTHER\\..\\X.DAT", "/X.DAT"}, {"\\", "/*.*"},
  };
  for (const Case& c : cases) EXPECT_EQ(selector_.NormaliseMask(c.mask), c.path) << c.mask;
}

TEST_F(FileSelectorTest, TheListShowsThreeAcrossAndEndAndHomeScrollIt) {
  // Created in falling order, so that a list shown in creation order would not pass for a sorted
  // one.
  for (int i = 29; i >= 0; --i) work_.WriteFile("F" + std::to_string(100 + i) + ".DAT", {1});
  Put({"OTHER.TXT"});
  std::vector<std::vector<uint8_t>> attributes;
  // The callback runs as each key is about to be read, so entry i of attributes and frames_ shows
  // the screen before key i takes effect.
  Type({key::kEnd, key::kHome, key::kEnter}, [&](size_t) {
    attributes.push_back({CellAttribute(0), CellAttribute(1), CellAttribute(26)});
  });
  EXPECT_EQ(RunList(), Dir() + "F100.DAT");

  ASSERT_EQ(frames_.size(), 3u);
  EXPECT_EQ(Cell(frames_[0], 0), "F100.DAT      ");
  EXPECT_EQ(Cell(frames_[0], 1), "F101.DAT      ");
  EXPECT_EQ(Cell(frames_[0], 26), "F126.DAT      ");
  // These are the high bytes of the 0x7000 and 0x0700 the list draws with: the cursor cell first,
  // then two plain ones.
  EXPECT_EQ(attributes[0], (std::vector<uint8_t>{0x70, 0x07, 0x07}));
  EXPECT_EQ(Cell(frames_[1], 0), "F103.DAT      ");  // top 3
  EXPECT_EQ(Cell(frames_[1], 26), "F129.DAT      ");
  EXPECT_EQ(attributes[1], (std::vector<uint8_t>{0x07, 0x07, 0x70}));
  EXPECT_EQ(Cell(frames_[2], 0), "F100.DAT      ");
  EXPECT_EQ(attributes[2], (std::vector<uint8_t>{0x70, 0x07, 0x07}));
  EXPECT_FALSE(Shown("OTHER"));
  EXPECT_TRUE(Shown("list status"));
  EXPECT_FALSE(list_window_.shown);
}

TEST_F(FileSelectorTest, CellsPastTheLastEntryAreBlankAndDownIsClamped) {
  Put({"A.DAT", "B.DAT", "C.DAT", "D.DAT", "E.DAT"});
  // Three steps right reach entry 3; Down asks for entry 6 and is held at 4, the last of the five.
  Type({key::kRight, key::kRight, key::kRight, key::kDown, key::kEnter});
  EXPECT_EQ(RunList(), Dir() + "E.DAT");
  EXPECT_EQ(Cell(frames_[0], 5), std::string(14, ' '));
  EXPECT_EQ(Cell(frames_[0], 4), "E.DAT         ");
}

TEST_F(FileSelectorTest, EscLeavesWithoutANameAndNoMatchSaysSo) {
  Put({"A.DAT"});
  Type({key::kRight, key::kEsc});
  EXPECT_EQ(RunList(), "");
  EXPECT_TRUE(edit_.EscapePressed);

  // The Esc of the first run would otherwise still be set, and the last check of this test would
  // prove nothing.
  edit_.EscapePressed = false;
  names_.DataFileMask = "*.XYZ";
  // Enter closes the message here, yet the list must end as if Esc had been pressed, because there
  // is nothing to pick.
  Type({key::kEnter});
  EXPECT_EQ(RunList(), "");
  EXPECT_TRUE(Shown("No file matches."));
  EXPECT_TRUE(edit_.EscapePressed);
}

TEST_F(FileSelectorTest, DelAndYesErasesTheFileAndReadsTheListAgain) {
  Put({"A.DAT", "B.DAT", "C.DAT"});
  // The small 'y' counts as Y because the answer is converted to upper case.
  Type({key::kRight, key::kDel, 'y', key::kEnter});
  EXPECT_EQ(RunList(), Dir() + "A.DAT");  // the cursor starts again on the first entry
  EXPECT_TRUE(Shown("Delete B.DAT? (Y/N)"));
  EXPECT_FALSE(fs::exists(work_.Path() / "B.DAT"));
  EXPECT_EQ(Cell(frames_.back(), 1), "C.DAT         ");
}

TEST_F(FileSelectorTest, NoKeepsTheFileAndEscInTheQuestionEndsTheList) {
  Put({"A.DAT", "B.DAT"});
  // The 'x' must be ignored and the question stay open. After 'n' the cursor is still on B.DAT, so
  // Enter picks that file.
  Type({key::kRight, key::kDel, 'x', 'n', key::kEnter});
  EXPECT_EQ(RunList(), Dir() + "B.DAT");
  EXPECT_TRUE(fs::exists(work_.Path() / "B.DAT"));

  // A single Esc leaves the question and the list together.
  Type({key::kDel, key::kEsc});
  EXPECT_EQ(RunList(), "");
  EXPECT_TRUE(edit_.EscapePressed);
  EXPECT_TRUE(fs::exists(work_.Path() / "A.DAT"));
}

TEST_F(FileSelectorTest, AFailedEraseIsReportedAndTheListReadAgain) {
  Put({"A.DAT", "B.DAT"});
  // The file goes away behind the program's back while it asks.
  Type({key::kRight, key::kDel, 'y', key::kEsc, key::kEnter}, [&](size_t next) {
    // Key 2 is the 'y', so the file disappears while the question is on the screen and the erase
    // then fails. The Esc after it closes only the report; Enter still reaches the list that was
    // read again.
    if (next == 2) fs::remove(work_.Path() / "B.DAT");
  });
  EXPECT_EQ(RunList(), Dir() + "A.DAT");
  EXPECT_TRUE(Shown("Not deleted: B.DAT"));
  EXPECT_EQ(Cell(frames_.back(), 1), std::string(14, ' '));
}

TEST_F(FileSelectorTest, ALongNameIsShownCutAndLoadedWhole) {
  // With one channel and one group the image is as small as it can be. The checksum is stored
  // after the counts so that the file will be accepted.
  image_[header::kChannelCount.offset] = 1;
  image_[header::kGroupCount.offset] = 1;
  image_.ComputeChecksum(true);
  work_.WriteFile("a_rather_long_name.dat", EncodeDataFile(image_, edit_.FieldMask));
  // Spoils the image in memory after the file was written; finding 0 here later shows that the
  // file really was loaded.
  image_[40] = 0x99;
  Type({key::kF3, key::kEnter});
  data_files_.DataFileDialog(true);
  // The name is cut to 14 characters, and the blank after it is the gap to the next column.
  EXPECT_TRUE(Shown("a_rather_long_ "));
  EXPECT_EQ(names_.DataFileName, Dir() + "a_rather_long_name.dat");
  EXPECT_EQ(image_[40], 0);
  EXPECT_FALSE(Shown("Not loaded."));
}

TEST_F(FileSelectorTest, ATypedMaskIsStoredAndAStarOrF3OpensTheList) {
  Put({"ONE.TXT", "TWO.DAT", "NOSTAR.DAT", "NOSTAR.TXT"});
  // Enter leaves the name field and opens the list because of the star; Esc then closes the list.
  Type(Keys("*.TXT", {key::kEnter, key::kEsc}));
  data_files_.DataFileDialog(true);
  EXPECT_TRUE(Shown("ONE.TXT"));
  EXPECT_TRUE(Shown("NOSTAR.TXT"));
  EXPECT_FALSE(Shown("TWO.DAT"));
  EXPECT_EQ(stored_masks_, std::vector<std::string>{"*.TXT"});
  EXPECT_EQ(names_.DataFileMask, "*.TXT");

  // F3 opens the list for a name without a star; the list searches with it.
  frames_.clear();
  // The typed text itself is searched, as "NOSTAR.*", which finds both files of that name. The
  // frames were cleared first because ONE.TXT is still in the earlier ones.
  Type(Keys("NOSTAR", {key::kF3, key::kEsc}));
  data_files_.DataFileDialog(true);
  EXPECT_TRUE(Shown("NOSTAR.DAT"));
  EXPECT_TRUE(Shown("NOSTAR.TXT"));
  EXPECT_FALSE(Shown("ONE.TXT"));

  // Left unchanged, the mask is not stored again.
  frames_.clear();
  // The field starts with "NOSTAR", which has no star, so Enter takes it as a file name without
  // opening the list. The two stored masks are the ones from the dialogs before.
  Type({key::kEnter, key::kEsc});
  data_files_.DataFileDialog(true);
  EXPECT_EQ(stored_masks_.size(), 2u);
}

TEST_F(FileSelectorTest, AMaskNamingADirectoryListsItsFiles) {
  fs::create_directory(work_.Path() / "SUB");
  work_.WriteFile("SUB/inner.dat", {1});
  Put({"OUTER.DAT"});
  names_.DataFileMask = "SUB";
  Type({key::kEnter});
  // The picked name carries the directory that was searched, not the mask as it was entered.
  EXPECT_EQ(RunList(), Dir() + "SUB/inner.dat");
  EXPECT_FALSE(Shown("OUTER"));
}

TEST_F(FileSelectorTest, ANameWithoutWildcardIsTakenAsItIs) {
  // No such file exists, so the load fails, and the space closes the message about it. The name is
  // kept as typed, with no directory added.
  Type(Keys("PLAIN.DAT", {key::kEnter, key::kSpace}));
  data_files_.DataFileDialog(true);
  EXPECT_FALSE(Shown("list status"));
  EXPECT_EQ(names_.DataFileName, "PLAIN.DAT");
  EXPECT_TRUE(Shown("Not loaded."));
}

}  // namespace
}  // namespace pelkova
