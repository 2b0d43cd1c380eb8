/*
 * Drives the configuration screen with scripted keys and checks the screen, the record and the
 * saved file. The fixture fills the record with known settings and draws the labels; TypeKeys
 * queues the keys and takes a snapshot of the value column and help topic whenever the program
 * waits. After Run returns, the tests compare the snapshots and the stored bytes. Anything queued
 * must end in Esc, the key that makes Run return.
 */
#include "shell/config_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "files/files_test_fixture.h"
#include "platform/printer/capture_printer.h"

namespace pelkova {
namespace {

class ConfigScreenTest : public testing::FilesTest {
 protected:
  // The configuration window's text area on the screen.
  static constexpr int kTextCol = 14;
  static constexpr int kTextRow = 6;

  // The settings differ from one another, so a value shown in the wrong row is noticed. The labels
  // are written here because the screen itself draws only the values.
  ConfigScreenTest() {
    ConfigRecord& record = configuration_.Record();
    SetConfigNumber(record, config::kConfigNumber, 123);
    SetConfigString(record, config::kConfigText, config::kConfigTextLength, "ACME Radio");
    record[config::kSerialPortChoice] = 1;
    record[config::kPrinterPortChoice] = 2;
    SetConfigString(record, config::kReportText[0], config::kReportTextLength, "\\027E");
    SetConfigNumber(record, config::kPageLength, 60);
    windows_.WriteWindow(&window_, messages_.Store().MessageText(39));
  }

  // Keys, keeping at every wait the value column of each row and the help topic.
  void TypeKeys(std::vector<KeyCode> keys) {
    // The snapshot is taken before the key of that wait acts. values_.back() therefore shows the
    // screen as it stood when the final Esc was about to be read.
    Type(std::move(keys), [this](size_t) {
      std::vector<std::string> rows;
      for (int row = 0; row < ConfigScreen::kFieldCount; ++row) rows.push_back(Value(row));
      values_.push_back(rows);
      topics_.push_back(messages_.Store().HelpTopic());
    });
  }
  // Column 20 of the text area is where the values start. Eight columns cut longer texts, so "ACME
  // Radio" appears as "ACME Rad".
  std::string Value(int row, int width = 8) const { return console_.Text(kTextCol + 20, kTextRow + row, width); }

  // Members are built in the order they are declared, so the window, printer parts and
  // configuration must stay above the screen that takes references to them.
  Window& window_ = windows_.CreateWindow(12, 4, 65, 12, "Configuration");
  // Whatever device name is asked for, a CapturePrinter is made, so applying a printer port opens
  // no real device.
  PrinterDevices devices_{[](std::string_view) { return std::make_unique<CapturePrinter>(); }};
  PrinterQueue printer_;
  Configuration configuration_{files_, messages_.Store(), edit_, printer_, devices_, names_};
  ConfigScreen screen_{windows_, fields_, boxes_, status_, messages_.Store(), edit_, window_, configuration_};
  std::vector<std::vector<std::string>> values_;
  std::vector<int> topics_;
};

TEST_F(ConfigScreenTest, AllNineValuesAreShownAndEditingStartsAtTheFirst) {
  TypeKeys({key::kEsc});
  screen_.Run();
  // One key, one snapshot: drawing the nine fields does not wait for input.
  ASSERT_EQ(values_.size(), 1u);
  EXPECT_EQ(values_[0], (std::vector<std::string>{"123     ", "ACME Rad", "COM2    ", "LPT3    ", "\\027E   ",
                                                  "        ", "        ", "        ", "60      "}));
  EXPECT_TRUE(Shown("Lines               60")) << "labels stay beside their values";
  EXPECT_EQ(topics_, std::vector<int>{500});
  EXPECT_TRUE(Shown("config status"));
  EXPECT_FALSE(window_.shown);
  EXPECT_TRUE(configuration_.ConfigChanged()) << "leaving always marks the settings for saving";
}

TEST_F(ConfigScreenTest, EditedValuesAreStoredAndTheKeysWalkTheFields) {
  edit_.FieldChanged = true;  // left by the parameter screen
  std::vector<KeyCode> keys = Keys("99999", {key::kDown});
  // Right moves the serial port choice from 1 to 3 in two steps, and Left takes the printer choice
  // from 2 to 1. The Ups then climb from field 3 to field 0 and on to the last field, where 72 is
  // typed.
  const std::vector<KeyCode> more = Keys("Hello there", {key::kDown, key::kRight, key::kRight, key::kEnter, key::kLeft,
                                                         key::kUp, key::kUp, key::kUp, key::kUp});
  keys.insert(keys.end(), more.begin(), more.end());
  const std::vector<KeyCode> last = Keys("72", {key::kUp});
  keys.insert(keys.end(), last.begin(), last.end());
  keys.push_back(key::kEsc);
  TypeKeys(keys);
  screen_.Run();

  const ConfigRecord& record = configuration_.Record();
  EXPECT_EQ(ConfigNumber(record, config::kConfigNumber), 34463);  // the low 16 bits of 99999
  EXPECT_EQ(ConfigString(record, config::kConfigText, config::kConfigTextLength), "Hello there");
  EXPECT_EQ(record[config::kSerialPortChoice], 3);
  EXPECT_EQ(record[config::kPrinterPortChoice], 1);
  EXPECT_EQ(ConfigNumber(record, config::kPageLength), 72);
  EXPECT_EQ(values_.back()[0], "34463   ");
  EXPECT_EQ(values_.back()[8], "72      ");
  // Left and Right stay on a choice; Up from the first field goes to the last.
  std::vector<int> expected_topics(6, 500);
  expected_topics.resize(18, 501);
  expected_topics.resize(21, 502);
  for (int topic : {503, 503, 502, 501, 500, 508, 508, 508, 507}) expected_topics.push_back(topic);
  EXPECT_EQ(topics_, expected_topics);
  // The flag was set before Run, so it has to be set again afterwards.
  EXPECT_TRUE(edit_.FieldChanged) << "the screen's edits are no edits of the image";
  EXPECT_TRUE(edit_.EditPass);
}

TEST_F(ConfigScreenTest, EscInAFieldKeepsItsValue) {
  TypeKeys(Keys("777", {key::kEsc}));
  screen_.Run();
  EXPECT_EQ(ConfigNumber(configuration_.Record(), config::kConfigNumber), 123);
}

TEST_F(ConfigScreenTest, F2SavesTheSettingsAndSaysSo) {
  // F2 ends the field first, so the 5 is in the record before the file is written. The space
  // answers the message box.
  TypeKeys(Keys("5", {key::kF2, key::kSpace, key::kEsc}));
  screen_.Run();
  EXPECT_TRUE(Shown("Configuration parameters saved."));
  const std::vector<uint8_t> saved = work_.ReadFile("PELKOVA.CFG");
  ASSERT_EQ(saved.size(), kConfigSize);
  EXPECT_EQ(saved[config::kConfigNumber], 5);
}

TEST_F(ConfigScreenTest, AnAbandonedSaveIsNotReportedAsSaved) {
  std::optional<testing::FileSizeLimit> disk_full;
  // The limit of 100 bytes is below the 384 of the record, so the write cannot finish. The 'a'
  // answers the error prompt.
  disk_full.emplace(100);
  TypeKeys({key::kF2, 'a', key::kEsc});
  screen_.Run();
  // The limit is lifted before the checks, so that it cannot hinder anything written later.
  disk_full.reset();
  EXPECT_TRUE(Shown("CFG: disk error."));
  EXPECT_FALSE(Shown("saved"));
}

TEST_F(ConfigScreenTest, F3LoadsTheFileOfTheCurrentDirectoryAndShowsItsValues) {
  ConfigRecord stored{};
  SetConfigNumber(stored, config::kConfigNumber, 4242);
  SetConfigNumber(stored, config::kPageLength, 55);
  SetConfigString(stored, config::kDataFileMask, config::kDataFileMaskLength, "*.RAD");
  // The lower-case name shows that the file is found whatever the case of its letters.
  work_.WriteFile("pelkova.cfg", {stored.begin(), stored.end()});
  TypeKeys({key::kF3, key::kSpace, key::kEsc});
  screen_.Run();
  EXPECT_TRUE(Shown("Configuration parameters loaded."));
  EXPECT_EQ(values_.back()[0], "4242    ");
  EXPECT_EQ(values_.back()[8], "55      ");
  // The mask has no field on this screen, so it can only have come from the loaded record.
  EXPECT_EQ(names_.DataFileMask, "*.RAD");
  EXPECT_TRUE(configuration_.ConfigChanged());
}

TEST_F(ConfigScreenTest, F3WithoutAFileKeepsTheSettingsAndSaysSo) {
  TypeKeys({key::kF3, key::kSpace, key::kEsc});
  screen_.Run();
  EXPECT_TRUE(Shown("Configuration parameters could not be loaded."));
  EXPECT_FALSE(Shown("Configuration parameters loaded."));
  // Both the record and the screen are checked, since a failed load must change neither.
  EXPECT_EQ(ConfigNumber(configuration_.Record(), config::kConfigNumber), 123);
  EXPECT_EQ(values_.back()[0], "123     ");
}

}  // namespace
}  // namespace pelkova
