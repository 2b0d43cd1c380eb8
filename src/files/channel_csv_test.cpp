/*
 * Tests the channel CSV in both directions: images written and read back, text as a spreadsheet
 * saves it, and cells that must be refused. The fixture supplies one base image with its mask and
 * the message texts, and its Read helper reads a CSV text into that base. The round trip compares
 * encoded data files, so it covers the stored mask bytes as well as the image.
 */
#include "files/channel_csv.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "channels/channel_frequencies.h"
#include "channels/channel_records.h"
#include "files/data_file.h"
#include "files/image_values.h"
#include "params/working_copies.h"
#include "platform/files/dos_files.h"
#include "tests/support/sample_images.h"

namespace pelkova {
namespace {

class ChannelCsvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(messages_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
    base_ = testing::ExampleImage(3, 2, mask_);
  }

  TextFormRead Read(const std::string& csv) const { return ReadChannelCsv(csv, base_, mask_, messages_); }

  // Declared before messages_, which is constructed from it; members are initialized in this
  // order.
  const DosFiles files_{"."};
  MessageStore messages_{files_};
  RadioImage base_;
  FieldMaskBits mask_{};
};

TEST_F(ChannelCsvTest, TheChannelListComesBackIntoItsOwnImage) {
  // The constant seed gives the same images on each run, so the index in a failure message finds
  // the image again.
  std::mt19937 random(99);
  for (int i = 0; i < 300; ++i) {
    FieldMaskBits mask{};
    RadioImage image = i == 0 ? testing::ExampleImage(120, 16, mask) : testing::RandomImage(random, mask);
    // The list reads back into an image whose groups are what the store makes of them.
    for (int c = 0; c < image.ChannelCount(); ++c) {
      // The remainder brings the index into the image's groups: with 3 groups, 7 becomes 1.
      channel::kGroupIndex.Write(image.Channel(c), channel::kGroupIndex.Read(image.Channel(c)) % image.GroupCount());
    }
    FrequencyPlan plan;
    plan.FollowImage(image.Bytes().first(kHeaderSize));
    WorkingCopies working;
    LoadWorkingCopies(image, working, 0);
    // Reading the CSV rebuilds the group list, so the image has to be in rebuilt form beforehand
    // or the two encodings would differ. The assertion below confirms that it is.
    StoreWorkingCopies(image, working, plan, 0);
    // EncodeDataFile copies the stored checksum as it stands, so it must match the image before
    // the comparison.
    image.ComputeChecksum(true);
    ASSERT_TRUE(GroupListIsRebuilt(image));
    const TextFormRead read = ReadChannelCsv(WriteChannelCsv(image, mask, messages_), image, mask, messages_);
    ASSERT_TRUE(read.faults.empty()) << i << ": row " << read.faults[0].line << " " << read.faults[0].key << ": "
                                     << read.faults[0].reason;
    ASSERT_EQ(EncodeDataFile(read.image, read.mask), EncodeDataFile(image, mask)) << i;
  }
}

TEST_F(ChannelCsvTest, WritesExactFrequencies) {
  const std::string csv = WriteChannelCsv(base_, mask_, messages_);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "ch,tx_frequency,rx_frequency,selcall_default_tx_address,selcall_primary_rx_address,"
            "selcall_secondary_rx_address,tx_sat_code,rx_sat_code,scan_mode,display_digits,group_number,"
            "default_status");
  // 146.55625 needs five decimals, and 155.95 is written with as many. The line ends on both sides
  // make the search match a whole row.
  EXPECT_NE(csv.find("\r\n2,146.55625,155.95000,10001,OFF,OFF,67.0,OFF,Scan,01,2,1\r\n"), std::string::npos) << csv;
}

TEST_F(ChannelCsvTest, ReadsWhatASpreadsheetSaves) {
  // A byte-order mark, CR LF, the columns in another order, a column of notes
  // and quotes around a cell; the columns left out keep the base's values.
  const TextFormRead read = Read(
      "\xEF\xBB\xBF"
      "rx_frequency,Notes,TX_FREQUENCY,scan_mode,group_number\r\n"
      "146.52500,\"repeater, north\",146.525,\"No scan\",2\r\n"
      "155.95,,147.0,Scan,1\r\n");
  ASSERT_TRUE(read.faults.empty()) << read.faults[0].reason;
  ASSERT_EQ(read.image.ChannelCount(), 2);
  ASSERT_FALSE(read.notes.empty());
  EXPECT_EQ(read.notes[0], "column \"Notes\" holds no channel value: left out");
  FrequencyPlan plan;
  plan.FollowImage(read.image.Bytes().first(kHeaderSize));
  // Channel(1) is the second data row, whose 147.0 MHz is 147000000 Hz.
  EXPECT_EQ(DecodeFrequency(plan, Direction::kTransmit, read.image.Bytes(), read.image.Channel(1)), 147000000);
  EXPECT_EQ(DecodeFrequency(plan, Direction::kReceive, read.image.Bytes(), read.image.Channel(0)), 146525000);
  EXPECT_EQ(channel::kScanMode.Read(read.image.Channel(1)), 1);
  EXPECT_EQ(channel::kTxAddress.Read(read.image.Channel(1)), 0x10001);  // the base's channel 2
  // The channels name the base's groups the other way round: the list is rebuilt in first-use order.
  EXPECT_EQ(channel::kGroupIndex.Read(read.image.Channel(0)), 0);
  // The first row names group 2, which therefore becomes group index 0 and brings its hold time of
  // 11 along.
  EXPECT_EQ(group::kDecoderHoldTime.Read(read.image.Group(0)), 11);
}

TEST_F(ChannelCsvTest, ABadCellNamesItsRowAndColumn) {
  struct Case {
    std::string csv;
    int row;
    std::string column;
    std::string reason;  // a part of it
  };
  // Empty rows are skipped but counted: in the second case rows 3 and 4 are empty, so the bad cell
  // is in row 5. The unclosed quote is an error of the CSV itself and has no column. In the last
  // case the number in ch does not agree with the row's place in the list.
  const Case cases[] = {
      {"ch,tx_frequency\n1,146.525\n2,999\n", 3, "tx_frequency", "is not N/A or a frequency in MHz"},
      {"scan_mode,tx_sat_code\nScan,OFF\n\n\nScan,DCS 999\n", 5, "tx_sat_code", "a DCS code"},
      {"ch,scan_mode\n1,Sideways\n", 2, "scan_mode", "one of No scan, Scan, Priority, Autoscan"},
      {"ch,scan_mode\n1,\"Scan\n", 2, "", "a quoted field is not closed"},
      {"ch,scan_mode\n1,Scan [raw 12]\n", 2, "scan_mode", "hex digits after 0x"},
      {"ch,scan_mode\n2,Scan\n", 2, "ch", "this row is channel 1"},
  };
  for (const Case& c : cases) {
    const TextFormRead read = Read(c.csv);
    ASSERT_EQ(read.faults.size(), 1u) << c.csv;
    EXPECT_EQ(read.faults[0].line, c.row) << c.csv;
    EXPECT_EQ(read.faults[0].key, c.column) << c.csv;
    EXPECT_NE(read.faults[0].reason.find(c.reason), std::string::npos) << c.csv << "\n" << read.faults[0].reason;
  }
}

}  // namespace
}  // namespace pelkova
