#pragma once
// The top line of the screen: not a window, but fields written into row 0:
// the title, the version, the mode field, and the date of the run's start
// with the running time of day.

#include <string_view>

#include "platform/clock.h"
#include "platform/date_time.h"
#include "windows/window_manager.h"

namespace pelkova {

inline constexpr int kModeFieldColumn = 40;
inline constexpr int kModeFieldWidth = 18;

class TopLine {
 public:
  TopLine(VideoMemory& screen, WindowManager& windows, const Clock& clock);

  // A band with vertical bars between its fields, then the title, the
  // version, the mode field "EDIT", and the clock from a new snapshot.
  void Paint(std::string_view title);
  // The date and time of today, taken once when the top line is first painted.
  void TakeSnapshot();
  // The snapshot's date and the current time of day.
  void ShowClock();
  const DateTimeRecord& ClockSlot() const { return clock_slot_; }

 private:
  VideoMemory& screen_;
  WindowManager& windows_;
  const Clock& clock_;
  DateTimeRecord clock_slot_;
};

}  // namespace pelkova
