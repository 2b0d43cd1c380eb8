#pragma once
// What diff and verify print: one line a differing value, or a JSON array.

#include <string>
#include <vector>

#include "files/image_diff.h"

namespace pelkova {

std::string ChangesText(const std::vector<ValueChange>& changes, bool json);

}  // namespace pelkova
