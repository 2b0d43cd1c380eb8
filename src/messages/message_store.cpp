/*
 * Loads a message file's index and resident texts into memory and hands texts out by number; a
 * page text is read from disk only on request. LoadMessageFile clears the old state, reads header,
 * index and resident area, and only then gives resident entries their place in resident_.
 * MessageText and ChoiceText rely on those places, while ReadPage reopens path_ and follows the
 * raw index entry, so all of them need a load first.
 */
#include "messages/message_store.h"

#include <algorithm>

#include "messages/message_file_format.h"
#include "platform/byte_order.h"

namespace pelkova {

namespace mf = message_file;

namespace {

constexpr size_t kBlockRecords = 8;  // resident texts and pages are read 1024 bytes at a time

// Reads exactly count records; anything less is a failed read.
bool ReadRecords(DosFile& file, std::span<uint8_t> into) {
  size_t got = 0;
  return file.Read(into, got) == kDosOk && got == into.size();
}

}  // namespace

MessageStore::MessageStore(const DosFiles& files) : files_(files) { table_.fill({mf::kNoMessage, -1}); }

int MessageStore::LoadMessageFile(std::string_view path, int capacity) {
  table_.fill({mf::kNoMessage, -1});
  resident_.clear();
  path_ = path;
  capacity = std::clamp(capacity, 0, kCapacity);

  DosFile file;
  if (files_.OpenRead(path, file) != kDosOk) return kCannotOpen;

  std::array<uint8_t, mf::kRecordSize> record{};
  if (!ReadRecords(file, record) || file.Seek(0) != kDosOk) return kReadFailed;
  const uint32_t index_records = ReadLittle16(record, 0);
  const uint32_t page_record = ReadLittle16(record, 2);

  // Rounds up to whole records of 32 entries: capacity 33 reads 2 records, 1024 reads 32. The
  // clamp to kCapacity above keeps the index inside table_.
  const size_t records_to_read = std::min<uint32_t>((capacity + 31) / 32, index_records);
  std::vector<uint8_t> index(records_to_read * mf::kRecordSize);
  if (!ReadRecords(file, index)) return kReadFailed;
  const size_t entries_read = records_to_read * mf::kEntriesPerRecord;
  for (size_t n = 0; n < entries_read; ++n) table_[n].raw = ReadLittle32(index, 4 * n);

  int status = kLoaded;
  if (file.Seek(uint64_t{index_records} * mf::kRecordSize) != kDosOk) status = kReadFailed;
  // The comparison keeps the unsigned difference from wrapping when the header puts the page area
  // before the end of the index.
  size_t remaining = page_record > index_records ? page_record - index_records : 0;
  while (status == kLoaded && remaining > 0) {
    const size_t records = std::min(remaining, kBlockRecords);
    const size_t at = resident_.size();
    resident_.resize(at + records * mf::kRecordSize);
    if (!ReadRecords(file, std::span(resident_).subspan(at))) status = kReadFailed;
    remaining -= records;
  }
  if (status != kLoaded) return status;

  const int64_t area_start = int64_t{index_records} * mf::kRecordSize;
  for (size_t n = 0; n < std::min<size_t>(capacity, entries_read); ++n) {
    Entry& entry = table_[n];
    if (entry.raw == mf::kEndMark) break;
    if (mf::EntryKind(entry.raw) != mf::kResident) continue;
    // Signed arithmetic turns an offset inside the index negative, so the test below drops it. The
    // + 1 skips the high length byte: with one index record, offset 128 gives position 1.
    const int64_t at = int64_t{mf::EntryOffset(entry.raw)} - area_start + 1;
    if (at >= 0 && at < static_cast<int64_t>(resident_.size())) entry.resident_at = static_cast<int>(at);
  }
  return kLoaded;
}

// The view points into resident_, so the next LoadMessageFile invalidates it.
std::string_view MessageStore::MessageText(int n) const {
  if (n < 0 || n >= kCapacity) return {};
  const int at = table_[n].resident_at;
  if (at < 0) return {};
  const size_t length = resident_[at];
  if (at + length >= resident_.size()) return {};
  return {reinterpret_cast<const char*>(resident_.data()) + at + 1, length};
}

// Shifts mask and value down together until the mask's lowest bit is at bit 0, then uses the field
// as item number. Mask 0Ch with value 08h gives item 2, which at width 3 is characters 6 to 8.
std::string MessageStore::ChoiceText(int n, int width, uint8_t mask, uint8_t value) const {
  if (mask == 0) mask = 1;  // callers never pass 0; an empty mask would never align
  while ((mask & 1) == 0) {
    mask >>= 1;
    value >>= 1;
  }
  const size_t v = value & mask;
  const std::string_view text = MessageText(n);
  const size_t first = v * width;
  if (width <= 0 || text.size() <= first + 1) return std::string(std::clamp(width, 0, 12), ' ');
  return std::string(text.substr(first, std::min(width, 25)));
}

void MessageStore::ReadPage(int n) {
  page_.clear();
  // An unfilled entry holds kNoMessage, whose kind byte FFh is not kPage, so it stops here too.
  if (n < 0 || n >= kCapacity || mf::EntryKind(table_[n].raw) != mf::kPage) return;
  DosFile file;
  if (files_.OpenRead(path_, file) != kDosOk) return;
  const uint32_t offset = mf::EntryOffset(table_[n].raw);
  // Reading starts at a record boundary: offset 300 seeks to 256 and finds the length at position
  // 44.
  const size_t position = offset % mf::kRecordSize;
  std::array<uint8_t, kBlockRecords * mf::kRecordSize> window{};
  size_t got = 0;
  if (file.Seek(offset - position) != kDosOk || file.Read(window, got) != kDosOk) return;
  if (position + 2 > got) return;
  const size_t length = ReadBig16(window, position);
  if (position + 2 + length > got) return;
  page_.assign(window.begin() + position + 2, window.begin() + position + 2 + length);
}

void MessageStore::ReleasePage() { page_.clear(); }

}  // namespace pelkova
