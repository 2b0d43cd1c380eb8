#include "forms/field_enabled.h"

#include <array>

namespace pelkova {
namespace {

// Bit n mod 8 of byte n div 8 set: the model offers field n. Models beyond
// this table offer every field.
constexpr std::array<FieldMaskBits, 3> kModelMasks{{
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x2E, 0x6D, 0x7F, 0xFF, 0xB3, 0xEE, 0xFF, 0xE7, 0xF7, 0xFF, 0xFF, 0xFF},
    {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
}};

constexpr bool Bit(const FieldMaskBits& mask, int n) { return (mask[n / 8] >> (n % 8) & 1) != 0; }

}  // namespace

bool FieldEnabled(const EditState& state, int n) {
  if (n < 0 || n >= kFieldMaskFields) return false;
  if (!Bit(state.FieldMask, n)) return false;
  return state.Model >= kModelMasks.size() || Bit(kModelMasks[state.Model], n);
}

}  // namespace pelkova
