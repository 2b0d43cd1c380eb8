/*
 * Checks the message file from source text to bytes. Most tests compile a short source, lay out
 * and write its messages into a TestRecordSink, and then compare index entries, text records and
 * listing with values worked out by hand. Two go round that path: one makes the sink fail, the
 * other fills tables directly to reach the limit of the header. A backslash at the end of a source
 * line keeps the line end out of the text, which makes the byte counts easy to follow.
 */
#include "messages/msgcomp/message_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/msgcomp/source_compiler.h"
#include "messages/msgcomp/test_record_sink.h"
#include "platform/byte_order.h"
#include "platform/files/dos_files.h"

namespace pelkova::msgcomp {
namespace {

namespace mf = message_file;
using Bytes = std::vector<uint8_t>;

// The result of one run: the plan, the captured file and the listing joined into one string.
struct Written {
  MessageFileLayout layout;
  TestRecordSink sink;
  std::string listing;

  // Reads from the captured bytes, not from layout.index, so it also proves that the index reached
  // the file.
  uint32_t EntryAt(uint32_t number) const { return ReadLittle32(sink.bytes, number * mf::kEntrySize); }
  uint32_t Records() const { return static_cast<uint32_t>(sink.bytes.size() / mf::kRecordSize); }
};

Written Write(const MessageTable& messages) {
  Written written;
  written.layout = LayOutMessageFile(messages);
  EXPECT_EQ(WriteMessageFile(messages, written.layout, written.sink), 0);
  for (const ListingEntry& text : written.layout.texts) written.listing += FormatListingLine(text);
  return written;
}

// Feeds the whole source in one piece and expects it to compile. The result is returned by value;
// messages() must not be used after the compiler is gone.
SourceCompiler Compile(std::string_view source) {
  SourceCompiler compiler;
  compiler.Feed({reinterpret_cast<const uint8_t*>(source.data()), source.size()});
  compiler.Finish();
  EXPECT_FALSE(compiler.Failed()) << source;
  return compiler;
}

// The temporary compiler lives until Write has returned, so the table it lends stays valid.
Written WriteSource(std::string_view source) { return Write(Compile(source).messages()); }

void Put(Bytes& bytes, size_t at, const Bytes& part) { std::ranges::copy(part, bytes.begin() + static_cast<long>(at)); }

TEST(MsgcompMessageFile, NoMessageGivesOneRecordWithHAndPOne) {
  const Written file = WriteSource(".only a comment\n");
  Bytes expected(128, 0);
  // Little-endian 16-bit values: H in the first two bytes, P in the next two.
  Put(expected, 0, {1, 0, 1, 0});
  EXPECT_EQ(file.sink.bytes, expected);
  EXPECT_EQ(file.listing, "");
}

TEST(MsgcompMessageFile, ResidentThenPageAreaByteForByte) {
  // The page message comes first in the source and has the higher number, yet the resident one
  // takes the first text record.
  const Written file = WriteSource("&2:B\\\n@1:A\\\n");
  Bytes expected(384, 0);
  Put(expected, 0, {1, 0, 2, 0});           // H = 1, P = 2
  Put(expected, 4, {0x00, 0x80, 0, 0});     // 1: offset 128, resident
  Put(expected, 8, {0x01, 0x00, 0x01, 0});  // 2: offset 256, page
  Put(expected, 128, {0, 1, 'A'});
  Put(expected, 256, {0, 1, 'B'});
  EXPECT_EQ(file.sink.bytes, expected);
  EXPECT_EQ(file.listing, "    1    0       128\n    2    1       256\n");
}

TEST(MsgcompMessageFile, TextOf126BytesFillsItsRecordExactly) {
  // Two halves of 63 bytes make 126; with the 2 length bytes the record is 128 long, so message 2
  // starts at 256 with no padding before it.
  const std::string half(63, 'x');
  const Written file = WriteSource("@1:" + half + "\\\n" + half + "\\\n@2:y\\\n");
  ASSERT_EQ(file.Records(), 3u);
  EXPECT_EQ(file.EntryAt(1), mf::Entry(128, mf::kResident));
  EXPECT_EQ(file.EntryAt(2), mf::Entry(256, mf::kResident));
  EXPECT_EQ(file.sink.bytes[128], 0);
  EXPECT_EQ(file.sink.bytes[129], 126);
  EXPECT_EQ(file.sink.bytes[255], 'x');
  EXPECT_EQ(Bytes(file.sink.bytes.begin() + 256, file.sink.bytes.begin() + 259), (Bytes{0, 1, 'y'}));
  EXPECT_EQ(mf::HeaderPageRecord(file.EntryAt(0)), 3u);
}

TEST(MsgcompMessageFile, EndMarkFallsOutsideTheIndexWhenItIsFull) {
  // An index record has 32 entries, the header and numbers 1 to 31. Number 31 fills it, and the
  // place of entry 32 already belongs to the first text.
  const Written full = WriteSource("@31:a\\\n@1:b\\\n");
  EXPECT_EQ(mf::HeaderIndexRecords(full.EntryAt(0)), 1u);
  EXPECT_EQ(full.EntryAt(1), mf::Entry(128, mf::kResident));
  for (uint32_t n = 2; n <= 30; ++n) EXPECT_EQ(full.EntryAt(n), mf::kNoMessage) << n;
  // Message 1 takes 3 bytes at 128, two for the length and one for the text, so this one follows
  // at 131.
  EXPECT_EQ(full.EntryAt(31), mf::Entry(131, mf::kResident));

  // Number 32 needs a second index record, which moves the texts to 256 and leaves entries 33 to
  // 63 as end marks.
  const Written one_more = WriteSource("@32:a\\\n");
  EXPECT_EQ(mf::HeaderIndexRecords(one_more.EntryAt(0)), 2u);
  for (uint32_t n = 1; n <= 31; ++n) EXPECT_EQ(one_more.EntryAt(n), mf::kNoMessage) << n;
  EXPECT_EQ(one_more.EntryAt(32), mf::Entry(256, mf::kResident));
  for (uint32_t n = 33; n < 64; ++n) EXPECT_EQ(one_more.EntryAt(n), mf::kEndMark) << n;
}

TEST(MsgcompMessageFile, WithoutPageMessagesPIsTheFileEnd) {
  const Written file = WriteSource("@1:" + std::string(70, 'r') + "\n@2:" + std::string(70, 's') + "\n");
  EXPECT_EQ(file.Records(), 3u);
  // P = 3 equals the number of records, so the page area is empty.
  EXPECT_EQ(file.EntryAt(0), mf::Header(1, 3));
}

TEST(MsgcompMessageFile, WithoutResidentMessagesPIsH) {
  const Written file = WriteSource("&40:page\\\n&3:more\\\n");
  // Number 40 needs two index records, and with no resident area P is 2 as well.
  EXPECT_EQ(file.EntryAt(0), mf::Header(2, 2));
  EXPECT_EQ(file.EntryAt(3), mf::Entry(256, mf::kPage));
  // "more" takes 2 + 4 bytes from 256, so the next text is at 262.
  EXPECT_EQ(file.EntryAt(40), mf::Entry(262, mf::kPage));
  EXPECT_EQ(file.Records(), 3u);
}

TEST(MsgcompMessageFile, NumberWithoutTextHasAllBitsSet) {
  const Written file = WriteSource("@1:a\\\n@2:\\\n@3:b\\\n");
  // Number 2 has a header line but no bytes, so it counts as absent, and message 3 follows message
  // 1 directly.
  EXPECT_EQ(file.EntryAt(2), mf::kNoMessage);
  EXPECT_EQ(file.EntryAt(3), mf::Entry(131, mf::kResident));
  EXPECT_EQ(file.EntryAt(4), mf::kEndMark);
}

TEST(MsgcompMessageFile, MessageZeroIsWrittenButEntryZeroStaysTheHeader) {
  const Written file = WriteSource("@0:zero\\\n@1:one\\\n");
  EXPECT_EQ(file.EntryAt(0), mf::Header(1, 2));
  // The text of message 0 takes 6 bytes at 128 and is listed, though no index entry leads to it.
  EXPECT_EQ(file.EntryAt(1), mf::Entry(134, mf::kResident));
  EXPECT_EQ(Bytes(file.sink.bytes.begin() + 128, file.sink.bytes.begin() + 134), (Bytes{0, 4, 'z', 'e', 'r', 'o'}));
  EXPECT_EQ(file.listing, "    0    0       128\n    1    0       134\n");
}

TEST(MsgcompMessageFile, HighestNumberGivesTheFullIndex) {
  const Written file = WriteSource("&4095:last\\\n");
  // 4095 / 32 + 1 = 128 index records; the only text starts right behind them, at 16384.
  EXPECT_EQ(file.EntryAt(0), mf::Header(128, 128));
  EXPECT_EQ(file.EntryAt(4095), mf::Entry(128 * 128, mf::kPage));
  EXPECT_EQ(file.EntryAt(4094), mf::kNoMessage);
  EXPECT_EQ(file.Records(), 129u);
}

// Reads the file back the way the program does and compares every text.
TEST(MsgcompMessageFile, LargeFileReadsBackAndGoesOutInWholeRecords) {
  std::string source;
  for (int n = 1; n <= 600; ++n) {
    // The gaps leave 600 - 85 = 515 messages. Every third number is a page message, and the extra
    // lines vary the lengths, so texts cross record and buffer borders.
    if (n % 7 == 0) continue;
    source += (n % 3 == 0 ? "&" : "@") + std::to_string(n) + ":Message " + std::to_string(n) + "\n";
    for (int line = 0; line < n % 5; ++line)
      source += std::string(40 + n % 37, static_cast<char>('a' + n % 26)) + "\\\n";
  }
  const SourceCompiler compiler = Compile(source);
  const MessageTable& messages = compiler.messages();
  const Written file = Write(messages);

  const Bytes& bytes = file.sink.bytes;
  ASSERT_EQ(bytes.size() % mf::kRecordSize, 0u);
  // One seek only: back to the start, for the index.
  EXPECT_EQ(file.sink.seeks, (std::vector<uint64_t>{0}));
  for (const size_t size : file.sink.writes) {
    EXPECT_EQ(size % mf::kRecordSize, 0u);
    EXPECT_LE(size, OutputBuffer::kCapacity);
  }
  const uint32_t header = file.EntryAt(0);
  const uint32_t h = mf::HeaderIndexRecords(header);
  const uint32_t p = mf::HeaderPageRecord(header);
  EXPECT_EQ(h, 600 / 32 + 1);
  for (uint32_t n = 1; n <= 600; ++n) {
    const uint32_t entry = file.EntryAt(n);
    if (!messages.HasText(n)) {
      EXPECT_EQ(entry, mf::kNoMessage) << n;
      continue;
    }
    const uint32_t offset = mf::EntryOffset(entry);
    EXPECT_EQ(mf::EntryKind(entry), messages.Kind(n)) << n;
    // P separates the kinds: page texts lie at or behind that record, resident ones before it.
    EXPECT_EQ(offset >= p * mf::kRecordSize, messages.Kind(n) == mf::kPage) << n;
    EXPECT_GE(offset, h * mf::kRecordSize);
    const auto record = messages.Record(n);
    ASSERT_LE(offset + record.size(), bytes.size());
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + offset)) << n;
  }
  // The 19 index records have room up to entry 607, so 601 still lies inside the index.
  EXPECT_EQ(file.EntryAt(601), mf::kEndMark);
  EXPECT_EQ(file.layout.texts.size(), 600u - 600 / 7);
}

TEST(MsgcompMessageFile, FailingWriteIsReportedAndEndsTheWriting) {
  const SourceCompiler compiler = Compile("@1:" + std::string(70, 'a') + "\n&2:b\n");
  const MessageFileLayout layout = LayOutMessageFile(compiler.messages());
  TestRecordSink sink;
  // The first write fails. The file is smaller than the buffer, so that write comes from Rewind,
  // which then leaves out its seek.
  sink.FailWrite(0, kDosDiskFull);
  EXPECT_EQ(WriteMessageFile(compiler.messages(), layout, sink), kDosDiskFull);
  EXPECT_TRUE(sink.writes.empty());
  EXPECT_TRUE(sink.seeks.empty());
}

TEST(MsgcompMessageFile, HeaderCannotHoldAResidentAreaPast65535Records) {
  // Both tables hold the same 4096 longest texts and differ only in kind. As resident texts they
  // push P past 16 bits; as page texts they lie behind P, which stays at the 128 index records.
  const Bytes longest(mf::kMaxTextLength, 'q');
  MessageTable resident;
  MessageTable pages;
  for (uint16_t n = 0; n < mf::kNumberCount; ++n) {
    resident.Store(n, mf::kResident, longest);
    pages.Store(n, mf::kPage, longest);
  }
  EXPECT_FALSE(HeaderHolds(LayOutMessageFile(resident)));
  const MessageFileLayout page_layout = LayOutMessageFile(pages);
  EXPECT_TRUE(HeaderHolds(page_layout));
  EXPECT_EQ(page_layout.page_record, 128u);
  EXPECT_LT(uint64_t{page_layout.total_records} * mf::kRecordSize, uint64_t{1} << 24);
}

TEST(MsgcompMessageFile, ListingLineColumns) {
  // Each column is right-aligned, and 8400000 is close to the largest offset that can occur.
  EXPECT_EQ(FormatListingLine({12, 0, 128}), "   12    0       128\n");
  EXPECT_EQ(FormatListingLine({4095, 1, 8400000}), " 4095    1   8400000\n");
}

}  // namespace
}  // namespace pelkova::msgcomp
