#pragma once
// Six plain page windows for tests of the parameter screen and the dispatcher.

#include <array>

#include "params/field_table.h"
#include "windows/window_manager.h"

namespace pelkova::testing {

inline std::array<Window*, kPageCount> MakePageWindows(WindowManager& windows) {
  std::array<Window*, kPageCount> pages{};
  for (int page = 0; page < kPageCount; ++page) pages[page] = &windows.CreateWindow(page, 2, 38, 17, "");
  return pages;
}

}  // namespace pelkova::testing
