#pragma once
// Reading a captured terminal screen by columns: the capture is UTF-8 and
// the program's glyphs take more than one byte.

#include <string>
#include <string_view>

namespace pelkova::testing {

std::u32string DecodeUtf8(std::string_view text);

// Row r of a capture (rows split at '\n'), decoded; empty past the last row.
std::u32string CaptureRow(std::string_view capture, int row);

}  // namespace pelkova::testing
