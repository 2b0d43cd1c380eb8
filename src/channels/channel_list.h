#pragma once
// The channel list as the channel table changes it: whole 16-byte records
// move inside the image and only NC changes. Groups are left alone, so a
// copied channel shares its group with the original and a group that no
// channel uses any more goes at the next store of the working copies.

#include <array>
#include <string>
#include <string_view>

#include "channels/frequency_plan.h"
#include "params/radio_image.h"

namespace pelkova {

// Whether one more channel keeps the image small enough to program.
bool RoomForChannel(const RadioImage& image);

// Channel c twice: the records from c to the end move up by one. False, and
// nothing changed, without room or for c outside the list.
bool InsertChannel(RadioImage& image, int c);

// The records behind c move down by one. False, and nothing changed, for the
// only channel or for c outside the list.
bool DeleteChannel(RadioImage& image, int c);

// Channel a (1-based) shows a div 10 and a mod 10: 01, 02, ... 99, then A0
// for channel 100. True when any display byte changed.
bool RenumberDisplays(RadioImage& image);

// The table's columns: window column of the first character, width and the
// caption written above the rows.
struct ChannelColumn {
  int x;
  int width;
  std::string_view caption;
};
inline constexpr int kChannelColumnCount = 5;
inline constexpr std::array<ChannelColumn, kChannelColumnCount> kChannelColumns{{
    {-1, 4, "Chan"},
    {4, 4, "Grp "},
    {9, 4, "Disp"},
    {14, 10, " TX Freq  "},
    {25, 10, " RX Freq  "},
}};

// The texts of channel c in the order of kChannelColumns.
std::array<std::string, kChannelColumnCount> ChannelRowTexts(const FrequencyPlan& plan, const RadioImage& image, int c);

}  // namespace pelkova
