#pragma once
// Where the program's windows stand. Positions are the outer top-left corner;
// separators are columns from the window's left edge.

#include <array>

namespace pelkova {

struct WindowLayout {
  int x, y, width, height;
  int title_message;
  std::array<int, 4> separators;  // 0 ends the list: no window has a separator at its frame
};

inline constexpr WindowLayout kHelpWindowLayout{8, 8, 50, 14, 12, {}};
inline constexpr WindowLayout kMessageBoxLayout{12, 8, 50, 13, 11, {}};
inline constexpr std::array<WindowLayout, 6> kPageLayouts{{
    {0, 2, 38, 21, 62, {25}},
    {40, 2, 38, 21, 63, {25}},
    {1, 4, 38, 19, 64, {25}},
    {41, 4, 38, 19, 67, {26}},
    {2, 6, 38, 17, 68, {26}},
    {42, 6, 38, 17, 65, {24}},
}};
inline constexpr WindowLayout kChannelTableLayout{0, 10, 38, 14, 66, {5, 10, 15, 26}};
inline constexpr WindowLayout kConfigLayout{12, 4, 65, 12, 13, {20}};
inline constexpr WindowLayout kFileNameLayout{12, 5, 60, 5, 14, {}};
inline constexpr WindowLayout kFileListLayout{14, 7, 50, 13, 15, {}};
inline constexpr WindowLayout kDeleteConfirmLayout{16, 9, 48, 5, 16, {}};

}  // namespace pelkova
