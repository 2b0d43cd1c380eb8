#include "shell/top_line.h"

#include <array>
#include <string>

#include "shell/version.h"

namespace pelkova {

namespace {

constexpr uint16_t kTopLineBand = 0x7000;
constexpr uint8_t kBar = 0xB3;
constexpr std::array<int, 6> kBarColumns{0, 32, 39, 58, 70, 79};

}  // namespace

void PaintTopLine(VideoMemory& screen, WindowManager& windows, std::string_view title) {
  for (int column = 0; column < kScreenColumns; ++column) screen[column] = Cell(kTopLineBand, ' ');
  for (int column : kBarColumns) screen[column] = Cell(kTopLineBand, kBar);
  windows.TopLineWrite(1, static_cast<int>(title.size()), title);
  windows.TopLineWrite(33, 6, " " + std::string(kVersion) + " ");
  windows.TopLineWrite(kModeFieldColumn, kModeFieldWidth, "       EDIT");
}

}  // namespace pelkova
