#pragma once
// Where the program's windows stand. Positions are the outer top-left corner;
// separators are columns from the window's left edge.

#include <array>

#include "params/field_table.h"

namespace pelkova {

struct WindowLayout {
  int x, y, width, height;
  int title_message;
  std::array<int, 4> separators;  // 0 ends the list: no window has a separator at its frame
};

inline constexpr WindowLayout kHelpWindowLayout{8, 8, 50, 14, 12, {}};
inline constexpr WindowLayout kMessageBoxLayout{12, 8, 50, 13, 11, {}};
// The parameter screen's pages, as its page table has them.
constexpr WindowLayout PageLayout(const PageDescription& page) {
  return {page.x, page.y, page.width, page.height, page.title_message, {page.value_column}};
}
inline constexpr std::array<WindowLayout, kPageCount> kPageLayouts{{
    PageLayout(kPages[0]),
    PageLayout(kPages[1]),
    PageLayout(kPages[2]),
    PageLayout(kPages[3]),
    PageLayout(kPages[4]),
    PageLayout(kPages[5]),
}};
inline constexpr WindowLayout kChannelTableLayout{0, 10, 38, 14, 66, {5, 10, 15, 26}};
inline constexpr WindowLayout kConfigLayout{12, 4, 65, 12, 13, {20}};
inline constexpr WindowLayout kFileNameLayout{12, 5, 60, 5, 14, {}};
inline constexpr WindowLayout kFileListLayout{14, 7, 50, 13, 15, {}};
inline constexpr WindowLayout kDeleteConfirmLayout{16, 9, 48, 5, 16, {}};

}  // namespace pelkova
