/*
 * Reads and writes 16-bit and 32-bit numbers one byte at a time at an offset in a span, so the
 * host's own byte order and alignment do not matter.
 */
#pragma once
// The one set of byte-order helpers. Files store numbers little-endian; the
// message file's text lengths are big-endian.

#include <cstdint>
#include <span>

namespace pelkova {

// The range is the caller's to check: at + 1 must lie inside the span. The bytes 34 12 read as
// 0x1234.
inline uint16_t ReadLittle16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline uint32_t ReadLittle32(std::span<const uint8_t> bytes, size_t at) {
  // Widened before the shift, because a top byte of 0x80 or more would reach an int's sign bit.
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

inline void WriteLittle16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteLittle32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint16_t ReadBig16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

inline void WriteBig16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

}  // namespace pelkova
