#pragma once
// The message file written from the table of messages: the index, the
// resident texts, the page texts, each area padded to a whole record, and
// one listing line per text in file order.

#include <cstdint>
#include <string>
#include <vector>

#include "messages/msgcomp/message_table.h"
#include "messages/msgcomp/output_buffer.h"

namespace pelkova::msgcomp {

struct ListingEntry {
  uint16_t number;
  uint8_t kind;
  uint32_t offset;  // of the text record in the file
};

struct MessageFileLayout {
  uint32_t index_records = 0;  // H
  uint32_t page_record = 0;    // P
  uint32_t total_records = 0;
  std::vector<ListingEntry> texts;  // in file order
  std::vector<uint8_t> index;       // the final index records
};

MessageFileLayout LayOutMessageFile(const MessageTable& messages);

// P must fit its 16 bits of the header. Only a source of nearly 4096
// resident texts of nearly 2048 bytes each passes that; the 24-bit offsets
// always suffice, as all texts together stay below 8.5 MB.
bool HeaderHolds(const MessageFileLayout& layout);

// Returns the DOS result of the first failing write or seek, else 0.
int WriteMessageFile(const MessageTable& messages, const MessageFileLayout& layout, RecordSink& sink);

// The number and the kind in 5 columns each, the offset in 10, a line end.
std::string FormatListingLine(const ListingEntry& entry);

}  // namespace pelkova::msgcomp
