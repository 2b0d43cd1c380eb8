/*
 * Paints row 0 as a band with bars, then writes the fields between them; ShowClock can later
 * refresh date and time alone.
 */
#include "shell/top_line.h"

#include <array>
#include <string>

#include "channels/templates.h"
#include "shell/version.h"

namespace pelkova {

namespace {

constexpr uint16_t kTopLineBand = 0x7000;
constexpr uint8_t kBar = 0xB3;
constexpr std::array<int, 6> kBarColumns{0, 32, 39, 58, 70, 79};

}  // namespace

TopLine::TopLine(VideoMemory& screen, WindowManager& windows, const Clock& clock)
    : screen_(screen), windows_(windows), clock_(clock) {}

void TopLine::Paint(std::string_view title) {
  for (int column = 0; column < kScreenColumns; ++column) screen_[column] = Cell(kTopLineBand, ' ');
  for (int column : kBarColumns) screen_[column] = Cell(kTopLineBand, kBar);
  windows_.TopLineWrite(1, static_cast<int>(title.size()), title);
  std::string version = " ";
  version += kVersion;
  version += " ";
  windows_.TopLineWrite(33, 6, version);
  windows_.TopLineWrite(kModeFieldColumn, kModeFieldWidth, kEditModeText);
  TakeSnapshot();
  ShowClock();
}

void TopLine::TakeSnapshot() { clock_slot_ = RecordOf(clock_.Now()); }

void TopLine::ShowClock() {
  // The date comes from the snapshot and stays put past midnight, while the time is read anew.
  windows_.TopLineWrite(59, 11, FormatDate(clock_slot_, true));
  windows_.TopLineWrite(71, 8, FormatTime(RecordOf(clock_.Now())));
}

}  // namespace pelkova
