/*
 * Plans the message file in memory and then writes it. LayOutMessageFile fixes each text's offset
 * and builds the finished index; WriteMessageFile follows that plan, so both must get the same,
 * unchanged table. The listing lines come from the same plan.
 */
#include "messages/msgcomp/message_file_writer.h"

#include <array>
#include <cstdio>

#include "platform/byte_order.h"

namespace pelkova::msgcomp {

namespace mf = message_file;

namespace {

// 131 becomes 256, while 128 stays 128.
uint32_t RoundUpToRecord(uint32_t offset) { return (offset + mf::kRecordSize - 1) / mf::kRecordSize * mf::kRecordSize; }

}  // namespace

MessageFileLayout LayOutMessageFile(const MessageTable& messages) {
  MessageFileLayout layout;
  const int highest = messages.Highest();
  layout.index_records = mf::IndexRecords(highest < 0 ? 0 : static_cast<uint32_t>(highest));
  layout.index.assign(layout.index_records * mf::kRecordSize, 0);
  uint32_t offset = layout.index_records * mf::kRecordSize;
  // Two passes over the numbers put all resident texts before the page texts, each area in
  // ascending number order whatever the order in the source.
  for (const uint8_t kind : {mf::kResident, mf::kPage}) {
    for (uint32_t number = 0; number < mf::kNumberCount; ++number) {
      if (!messages.HasText(number) || messages.Kind(number) != kind) continue;
      layout.texts.push_back({static_cast<uint16_t>(number), kind, offset});
      WriteLittle32(layout.index, number * mf::kEntrySize, mf::Entry(offset, kind));
      offset += static_cast<uint32_t>(messages.Record(number).size());
    }
    offset = RoundUpToRecord(offset);
    // Taken after the padding, so it is the record where the page area starts. Without resident
    // texts it equals index_records, without page texts total_records.
    if (kind == mf::kResident) layout.page_record = offset / mf::kRecordSize;
  }
  layout.total_records = offset / mf::kRecordSize;
  for (int number = 1; number <= highest; ++number) {
    if (!messages.HasText(static_cast<uint32_t>(number))) {
      WriteLittle32(layout.index, static_cast<size_t>(number) * mf::kEntrySize, mf::kNoMessage);
    }
  }
  // The end mark after the highest number and the entries beyond it were
  // zeroed above; a message numbered 0 gives way to the header.
  WriteLittle32(layout.index, 0, mf::Header(layout.index_records, layout.page_record));
  return layout;
}

bool HeaderHolds(const MessageFileLayout& layout) { return layout.page_record <= mf::kHeaderFieldMax; }

int WriteMessageFile(const MessageTable& messages, const MessageFileLayout& layout, RecordSink& sink) {
  OutputBuffer out(sink);
  // Zeros hold the place of the index until the texts are out.
  out.AppendZeros(layout.index.size());
  for (const ListingEntry& text : layout.texts) {
    // Zero within an area; between areas it fills the last record, for example 125 bytes from 131
    // to 256. The offsets must ascend, as the difference is unsigned.
    out.AppendZeros(text.offset - out.position());
    out.Append(messages.Record(text.number));
  }
  // Completes the last record, since Rewind needs a record boundary.
  out.AppendZeros(uint64_t{layout.total_records} * mf::kRecordSize - out.position());
  out.Rewind();
  out.Append(layout.index);
  out.Flush();
  return out.result();
}

std::string FormatListingLine(const ListingEntry& entry) {
  // The widest values have 5, 3 and 10 digits, so a line is 21 characters and fits.
  std::array<char, 40> line{};
  const int length = std::snprintf(line.data(), line.size(), "%5u%5u%10u\n", unsigned{entry.number},
                                   unsigned{entry.kind}, unsigned{entry.offset});
  return std::string(line.data(), static_cast<size_t>(length));
}

}  // namespace pelkova::msgcomp
