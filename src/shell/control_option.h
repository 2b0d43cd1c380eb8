#pragma once
// The one command-line option: "/CONTROL=" and the letter E or C.

#include <string_view>

#include "params/field_runner.h"

namespace pelkova {

// The mode an argument selects; anything else leaves mode C.
ControlMode ParseControlOption(std::string_view argument);

}  // namespace pelkova
