#pragma once
// The byte layout of the message file, shared by the compiler that writes it
// and the program that reads it: 128-byte records, an index of 4-byte
// little-endian entries (entry 0 is the header: H index records, page area
// at record P), then the resident texts, then the page texts. A text record
// is a big-endian length followed by that many bytes.

#include <cstdint>

namespace pelkova::message_file {

inline constexpr uint32_t kRecordSize = 128;
inline constexpr uint32_t kEntrySize = 4;
inline constexpr uint32_t kEntriesPerRecord = kRecordSize / kEntrySize;
inline constexpr uint32_t kHighestNumber = 4095;
inline constexpr uint32_t kNumberCount = kHighestNumber + 1;
inline constexpr uint32_t kNoMessage = 0xFFFFFFFFu;
inline constexpr uint32_t kEndMark = 0;
inline constexpr uint8_t kResident = 0;
inline constexpr uint8_t kPage = 1;
inline constexpr uint32_t kMaxTextLength = 2048;
inline constexpr uint32_t kLengthSize = 2;  // big-endian, in front of each text
// H and P share entry 0 as two 16-bit halves.
inline constexpr uint32_t kHeaderFieldMax = 0xFFFF;

inline constexpr uint32_t Entry(uint32_t offset, uint8_t kind) { return offset * 256 + kind; }
inline constexpr uint32_t EntryOffset(uint32_t entry) { return entry >> 8; }
inline constexpr uint8_t EntryKind(uint32_t entry) { return static_cast<uint8_t>(entry & 0xFF); }

inline constexpr uint32_t Header(uint32_t index_records, uint32_t page_record) {
  return index_records + 65536 * page_record;
}
inline constexpr uint32_t HeaderIndexRecords(uint32_t header) { return header & kHeaderFieldMax; }
inline constexpr uint32_t HeaderPageRecord(uint32_t header) { return header >> 16; }
inline constexpr uint32_t IndexRecords(uint32_t highest_number) { return highest_number / kEntriesPerRecord + 1; }

}  // namespace pelkova::message_file
