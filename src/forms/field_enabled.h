#pragma once
// Whether a field of the parameter screen may be edited: the template's
// field mask combined with the fields that the selected radio model offers.

#include "windows/edit_state.h"

namespace pelkova {

// Fields 0 to 88 exist; the mask has room for 96.
inline constexpr int kFieldMaskFields = 8 * kFieldMaskBytes;

bool FieldEnabled(const EditState& state, int n);

}  // namespace pelkova
