#include "forms/field_enabled.h"

#include <array>

namespace pelkova {
namespace {

// The fields each model offers. Models beyond this table offer every field.
constexpr std::array<FieldMaskBits, 3> kModelMasks{{
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x2E, 0x6D, 0x7F, 0xFF, 0xB3, 0xEE, 0xFF, 0xE7, 0xF7, 0xFF, 0xFF, 0xFF},
    {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
}};

}  // namespace

bool FieldEnabled(const EditState& state, int n) {
  if (n < 0 || n >= kFieldMaskFields) return false;
  if (!FieldBit(state.FieldMask, n)) return false;
  return state.Model >= kModelMasks.size() || FieldBit(kModelMasks[state.Model], n);
}

}  // namespace pelkova
