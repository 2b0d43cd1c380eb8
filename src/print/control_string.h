#pragma once
// The printer strings of the configuration as typed there, with escapes for
// the bytes a keyboard cannot give: \ and three characters, the digits among
// them building a decimal byte when the third is a digit ("\027" is Esc),
// else the third character itself; "\\" is one backslash.

#include <string>
#include <string_view>

namespace pelkova {

// An escape cut short by the end of the string gives nothing: the printer
// gets no half of a control sequence.
std::string DecodeControlString(std::string_view text);

}  // namespace pelkova
