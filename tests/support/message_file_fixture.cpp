/*
 * Lays out a message file in memory as index records, then resident texts, then page texts, and
 * fills the index last, because an entry needs the offset its text landed on. The fixture writes
 * those bytes to its temporary directory and has its store load them, throwing unless the store
 * reports success.
 */
#include "tests/support/message_file_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "messages/message_file_format.h"
#include "platform/byte_order.h"

namespace pelkova::testing {

namespace mf = message_file;

std::vector<uint8_t> MessageFileBuilder::Build() const {
  int highest = -1;
  for (const auto& [n, text] : resident) highest = std::max(highest, n);
  for (const auto& [n, text] : pages) highest = std::max(highest, n);
  const uint32_t h = highest < 0 ? 1 : mf::IndexRecords(highest);
  std::vector<uint8_t> file(h * mf::kRecordSize, 0);
  std::map<int, uint32_t> entries;
  auto append = [&](const std::map<int, std::string>& texts, uint8_t kind) {
    for (const auto& [n, text] : texts) {
      entries[n] = mf::Entry(static_cast<uint32_t>(file.size()), kind);
      // The length goes high byte first, unlike the little-endian index entries.
      file.push_back(static_cast<uint8_t>(text.size() >> 8));
      file.push_back(static_cast<uint8_t>(text.size()));
      file.insert(file.end(), text.begin(), text.end());
    }
    // Rounds up to a whole record, so that the pages begin on a record boundary and p is exact.
    file.resize((file.size() + mf::kRecordSize - 1) / mf::kRecordSize * mf::kRecordSize, 0);
  };
  append(resident, mf::kResident);
  const auto p = static_cast<uint32_t>(file.size() / mf::kRecordSize);
  append(pages, mf::kPage);
  for (int n = 1; n <= highest; ++n) WriteLittle32(file, 4 * n, entries.count(n) ? entries[n] : mf::kNoMessage);
  WriteLittle32(file, 0, mf::Header(h, p));
  return file;
}

void MessageFileFixture::Load(std::map<int, std::string> resident, std::map<int, std::string> pages) {
  directory_.WriteFile("PELKOVA.MSG", MessageFileBuilder{std::move(resident), std::move(pages)}.Build());
  if (store_.LoadMessageFile(directory_.Join("PELKOVA.MSG"), MessageStore::kCapacity) != MessageStore::kLoaded) {
    throw std::runtime_error("test message file did not load");
  }
}

}  // namespace pelkova::testing
