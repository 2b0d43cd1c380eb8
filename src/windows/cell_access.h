#pragma once
// Bounded access to an area of cells. Window positions come from message
// texts and margins; whatever they say, nothing is written or read outside
// the area.

#include <cstdint>
#include <span>

namespace pelkova {

inline void StoreCell(std::span<uint16_t> cells, int index, uint16_t value) {
  if (index >= 0 && index < static_cast<int>(cells.size())) cells[index] = value;
}

inline uint16_t LoadCell(std::span<const uint16_t> cells, int index, uint16_t outside) {
  return index >= 0 && index < static_cast<int>(cells.size()) ? cells[index] : outside;
}

}  // namespace pelkova
