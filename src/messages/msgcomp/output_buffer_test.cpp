/*
 * Drives OutputBuffer against a capturing TestRecordSink. The tests check the size of each write,
 * the bytes that arrive, the rewind over the start and the silence after a failure.
 */
#include "messages/msgcomp/output_buffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "messages/msgcomp/test_record_sink.h"
#include "platform/files/dos_files.h"

namespace pelkova::msgcomp {
namespace {

// The i / 256 term matters: i * 7 alone repeats every 256 bytes, and data shifted by two records
// would look right.
std::vector<uint8_t> Counting(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

TEST(MsgcompOutputBuffer, HandsOverOnlyWholeRecordsAndKeepsTheRest) {
  TestRecordSink sink;
  OutputBuffer out(sink);
  const std::vector<uint8_t> input = Counting(10000);
  // Pieces of 7 do not divide 5000, so a piece is split where the buffer fills up.
  for (size_t at = 0; at < input.size(); at += 7) {
    out.Append(std::span(input).subspan(at, std::min<size_t>(7, input.size() - at)));
  }
  // Full at 5000 bytes: 39 records go, 8 bytes move to the front.
  EXPECT_EQ(sink.writes, (std::vector<size_t>{4992, 4992}));
  EXPECT_EQ(out.position(), 10000u);
  out.Flush();
  EXPECT_EQ(sink.writes.size(), 2u) << "16 bytes held are no record yet";
  // 16 + 112 = 128 completes the record that was waiting.
  out.AppendZeros(112);
  out.Flush();
  EXPECT_EQ(sink.writes.back(), 128u);
  ASSERT_EQ(sink.bytes.size(), 10112u);
  EXPECT_TRUE(std::equal(input.begin(), input.end(), sink.bytes.begin()));
  EXPECT_TRUE(std::all_of(sink.bytes.begin() + 10000, sink.bytes.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(out.result(), 0);
}

TEST(MsgcompOutputBuffer, RewindWritesOverTheStart) {
  TestRecordSink sink;
  OutputBuffer out(sink);
  // Less than the buffer holds, so nothing reaches the sink before Rewind.
  out.AppendZeros(384);
  out.Rewind();
  EXPECT_EQ(sink.seeks, (std::vector<uint64_t>{0}));
  EXPECT_EQ(out.position(), 0u);
  const std::vector<uint8_t> index = Counting(128);
  out.Append(index);
  out.Flush();
  ASSERT_EQ(sink.bytes.size(), 384u);
  EXPECT_TRUE(std::equal(index.begin(), index.end(), sink.bytes.begin()));
  EXPECT_EQ(sink.bytes[128], 0);
}

TEST(MsgcompOutputBuffer, FirstFailureStopsEverythingAfterIt) {
  TestRecordSink sink;
  // Writes count from 0, so the first succeeds and the second fails; the calls after it must
  // neither write nor seek.
  sink.FailWrite(1, kDosDiskFull);
  OutputBuffer out(sink);
  out.AppendZeros(20000);
  out.Rewind();
  out.AppendZeros(128);
  out.Flush();
  EXPECT_EQ(out.result(), kDosDiskFull);
  EXPECT_EQ(sink.writes, (std::vector<size_t>{4992}));
  EXPECT_TRUE(sink.seeks.empty());
}

}  // namespace
}  // namespace pelkova::msgcomp
