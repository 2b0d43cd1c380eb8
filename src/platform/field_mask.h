#pragma once
// Which fields of the parameter screen a template lets the user edit: one bit
// per field, bit n mod 8 of byte n div 8 for field n, the bytes as the data
// file stores them. Kept here, below everything, because the editing record,
// the image and the data file all hold one.

#include <array>
#include <cstdint>

namespace pelkova {

inline constexpr int kFieldMaskBytes = 12;
using FieldMaskBits = std::array<uint8_t, kFieldMaskBytes>;

constexpr bool FieldBit(const FieldMaskBits& mask, int n) { return (mask[n / 8] >> (n % 8) & 1) != 0; }
constexpr void FlipFieldBit(FieldMaskBits& mask, int n) { mask[n / 8] ^= static_cast<uint8_t>(1 << (n % 8)); }

}  // namespace pelkova
