/*
 * Keeps the texts as length-prefixed records in one growing pool and finds them by offset, which
 * stays right when the pool moves.
 */
#include "messages/msgcomp/message_table.h"

#include <algorithm>

#include "platform/byte_order.h"

namespace pelkova::msgcomp {

namespace mf = message_file;

// The text must not lie in the pool itself, because resize may move it.
bool MessageTable::Store(uint16_t number, uint8_t kind, std::span<const uint8_t> text) {
  if (HasText(number)) return false;
  kind_[number] = kind;
  location_[number] = static_cast<uint32_t>(pool_.size());
  pool_.resize(pool_.size() + mf::kLengthSize + text.size());
  WriteBig16(pool_, location_[number], static_cast<uint16_t>(text.size()));
  std::ranges::copy(text, pool_.begin() + location_[number] + mf::kLengthSize);
  highest_ = std::max(highest_, static_cast<int>(number));
  return true;
}

// Only for a number that HasText; the span is valid until the next Store.
std::span<const uint8_t> MessageTable::Record(uint32_t number) const {
  const uint32_t at = location_[number];
  return std::span(pool_).subspan(at, mf::kLengthSize + ReadBig16(pool_, at));
}

}  // namespace pelkova::msgcomp
