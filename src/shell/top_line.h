#pragma once
// The top line of the screen: not a window, but fields written into row 0.

#include <string_view>

#include "screen/window_manager.h"

namespace pelkova {

inline constexpr int kModeFieldColumn = 40;
inline constexpr int kModeFieldWidth = 18;

// A band with vertical bars between its fields, then the title, the version
// and the mode field "EDIT".
void PaintTopLine(VideoMemory& screen, WindowManager& windows, std::string_view title);

}  // namespace pelkova
