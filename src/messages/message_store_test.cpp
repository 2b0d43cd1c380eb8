/*
 * Builds message files in memory, writes them to a temporary directory and loads them through a
 * real DosFiles, then checks what the store returns by number. Some tests damage the built bytes
 * first, to show that a bad entry or a short file ends in an empty text or an error status. Load
 * ties the steps together and is the usual way into the store.
 */
#include "messages/message_store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "messages/message_file_format.h"
#include "platform/byte_order.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace mf = message_file;
using testing::MessageFileBuilder;
using testing::TempDirectory;

class MessageStoreTest : public ::testing::Test {
 protected:
  int Load(const std::vector<uint8_t>& bytes, int capacity = MessageStore::kCapacity) {
    dir_.WriteFile("PELKOVA.MSG", bytes);
    return store_.LoadMessageFile(dir_.Join("PELKOVA.MSG"), capacity);
  }

  // The order of these members matters: files_ is built from dir_'s path, and store_ keeps a
  // reference to files_.
  TempDirectory dir_;
  DosFiles files_{dir_.Path().string()};
  MessageStore store_{files_};
};

// An index record holds 32 entries, so numbers 40 and 41 need a second one. The empty results
// cover gaps, pages asked for as resident texts, and numbers on both sides of the table's range.
TEST_F(MessageStoreTest, ResidentTextsAndPagesByNumber) {
  MessageFileBuilder builder;
  builder.resident = {{1, "Hello"}, {5, "World"}, {40, "far"}};
  builder.pages = {{3, "A help page"}, {41, std::string(900, 'p')}};
  ASSERT_EQ(Load(builder.Build()), MessageStore::kLoaded);

  EXPECT_EQ(store_.MessageText(1), "Hello");
  EXPECT_EQ(store_.MessageText(5), "World");
  EXPECT_EQ(store_.MessageText(40), "far");
  for (int n : {0, 2, 3, 41, 42, 1023, 1024, -1}) EXPECT_EQ(store_.MessageText(n), "") << n;

  store_.ReadPage(3);
  EXPECT_EQ(store_.Page(), "A help page");
  store_.ReadPage(41);
  EXPECT_EQ(store_.Page(), std::string(900, 'p'));
  // Page 41 is still held when this loop starts, so the first round also shows that a refused
  // ReadPage drops the earlier text.
  for (int n : {1, 2, 4, 2000}) {
    store_.ReadPage(n);
    EXPECT_EQ(store_.Page(), "") << n;
  }
  store_.ReadPage(3);
  store_.ReleasePage();
  EXPECT_EQ(store_.Page(), "");
}

// ReadPage takes no path and has to reuse the one given at load time. The check on elsewhere
// confirms that the bare file name would lead to a different place.
TEST_F(MessageStoreTest, PagesComeFromTheLoadedFileNotTheCurrentDirectory) {
  MessageFileBuilder builder;
  builder.pages = {{7, "beside the program"}};
  ASSERT_EQ(Load(builder.Build()), MessageStore::kLoaded);
  DosFiles elsewhere(".");
  EXPECT_NE(elsewhere.HostPath("PELKOVA.MSG"), dir_.Join("PELKOVA.MSG"));
  store_.ReadPage(7);
  EXPECT_EQ(store_.Page(), "beside the program");
}

// The store starts reading at the low length byte and ignores the high byte 01h, which leaves 44
// of the 300 characters.
TEST_F(MessageStoreTest, ResidentTextIsAShortStringOfTheLowLengthByte) {
  MessageFileBuilder builder;
  builder.resident = {{1, std::string(300, 'x')}};  // length 012Ch: the short string holds 2Ch bytes
  ASSERT_EQ(Load(builder.Build()), MessageStore::kLoaded);
  EXPECT_EQ(store_.MessageText(1), std::string(0x2C, 'x'));
}

TEST_F(MessageStoreTest, TheEndMarkStopsTheWalk) {
  MessageFileBuilder builder;
  builder.resident = {{1, "one"}, {3, "three"}};
  std::vector<uint8_t> file = builder.Build();
  // Overwrites entry 2. The walk stops there, so message 3 never gets a position although its own
  // entry is intact.
  WriteLittle32(file, 4 * 2, mf::kEndMark);
  ASSERT_EQ(Load(file), MessageStore::kLoaded);
  EXPECT_EQ(store_.MessageText(1), "one");
  EXPECT_EQ(store_.MessageText(3), "");
}

// Capacity 32 reads (32 + 31) / 32 = 1 index record, entries 0 to 31. Message 1 is still found
// because the resident area is located by the header's record count, not by the number of records
// read.
TEST_F(MessageStoreTest, IndexRecordsBeyondTheCapacityAreNotRead) {
  MessageFileBuilder builder;
  builder.resident = {{1, "low"}, {40, "high"}};
  ASSERT_EQ(Load(builder.Build(), 32), MessageStore::kLoaded);
  EXPECT_EQ(store_.MessageText(1), "low");
  EXPECT_EQ(store_.MessageText(40), "");
}

TEST_F(MessageStoreTest, MissingOrTruncatedFilesReportTheirStatus) {
  EXPECT_EQ(store_.LoadMessageFile(dir_.Join("NONE.MSG"), MessageStore::kCapacity), MessageStore::kCannotOpen);

  MessageFileBuilder builder;
  builder.resident = {{1, std::string(2000, 'r')}};
  const std::vector<uint8_t> whole = builder.Build();
  // Sizes 0 and 64 fail on the first record, 200 gets past it and fails later, and the last size
  // lacks a single byte. Positions are assigned only after every read has succeeded, so message 1
  // stays empty each time.
  for (size_t size : {size_t{0}, size_t{64}, size_t{200}, whole.size() - 1}) {
    EXPECT_EQ(Load({whole.begin(), whole.begin() + static_cast<long>(size)}), MessageStore::kReadFailed) << size;
    EXPECT_EQ(store_.MessageText(1), "") << size;
  }
}

// Each damaged entry must fail by itself, leaving message 1 and page 5 readable. Entries 6 and 7
// lie above the highest number built but in the same index record, so the store reads them as
// well.
TEST_F(MessageStoreTest, EntriesPointingOutsideTheFileGiveEmptyTexts) {
  MessageFileBuilder builder;
  builder.resident = {{1, "fine"}, {2, "long"}};
  builder.pages = {{4, "page"}, {5, "page"}};
  std::vector<uint8_t> file = builder.Build();
  const uint32_t p = ReadLittle16(file, 2);
  WriteLittle32(file, 4 * 3, mf::Entry(0x7FFFFF, mf::kResident));  // far past the file
  WriteLittle32(file, 4 * 6, mf::Entry(10, mf::kResident));        // inside the index
  WriteLittle32(file, 4 * 7, mf::Entry(0xFFFFFF, mf::kPage));      // page past the file
  // Subtracting the 128 bytes of the single index record gives the position within the resident
  // area; the + 1 below then hits the low length byte, the one MessageText uses.
  const uint32_t second_length_at = mf::EntryOffset(ReadLittle32(file, 8)) - 128;
  file[128 + second_length_at + 1] = 0xFF;  // message 2 runs past the area
  file[p * 128] = 0x7F;                     // page 4 longer than the file
  ASSERT_EQ(Load(file), MessageStore::kLoaded);

  EXPECT_EQ(store_.MessageText(1), "fine");
  for (int n : {2, 3, 6}) EXPECT_EQ(store_.MessageText(n), "") << n;
  for (int n : {4, 7}) {
    store_.ReadPage(n);
    EXPECT_EQ(store_.Page(), "") << n;
  }
  store_.ReadPage(5);
  EXPECT_EQ(store_.Page(), "page");
}

TEST_F(MessageStoreTest, AFileWithoutMessagesLoads) {
  ASSERT_EQ(Load(MessageFileBuilder{}.Build()), MessageStore::kLoaded);
  EXPECT_EQ(store_.MessageText(1), "");
}

TEST_F(MessageStoreTest, ChoiceTextPicksTheItemOfTheMaskedBitField) {
  MessageFileBuilder builder;
  // Message 20 is four items of three characters, so item v starts at character 3 * v.
  builder.resident = {{20, "OffLowMidHi "}, {21, "AB"}};
  ASSERT_EQ(Load(builder.Build()), MessageStore::kLoaded);
  struct Case {
    int n, width;
    uint8_t mask, value;
    std::string expected;
  };
  // With mask C0h and value FFh both shift right by 6, which gives item 3 at character 9. At width
  // 5, item 2 starts at character 10 and only two characters remain. Item 4 at width 3 would start
  // at 12, the length of the text, so blanks come back.
  const Case cases[] = {
      {20, 3, 0x30, 0x25, "Mid"},  // 25h >> 4 = 2
      {20, 3, 0x03, 0x00, "Off"},
      {20, 3, 0xC0, 0xFF, "Hi "},
      {20, 5, 0x03, 0x02, "i "},                   // fewer characters where the message ends
      {20, 3, 0x07, 0x04, "   "},                  // past the end: blanks of the item width
      {21, 1, 0x01, 0x01, " "},                    // exactly v*width+1 characters long still counts as past the end
      {99, 15, 0x01, 0x00, std::string(12, ' ')},  // at most 12 blanks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store_.ChoiceText(c.n, c.width, c.mask, c.value), c.expected) << c.n << " " << int(c.value);
  }
}

}  // namespace
}  // namespace pelkova
