// The editors tied to the records themselves: the power-on channel, a
// number of the image's channel list, and the working channel's group.

#include <algorithm>
#include <string>

#include "params/field_codecs.h"
#include "params/field_editors.h"

namespace pelkova {
namespace {

constexpr int kPowerOnWidth = 4;
constexpr std::string_view kSaveText = "Save";
const CharacterSet kDigitsAndLetters = kDigits | CharacterSet::Range('A', 'Z');
// The group number, 1 to 16, has one bit more than the index it stands for.
constexpr uint8_t kGroupNumberMask = 0x1F;

}  // namespace

void ParameterEditors::PowerOnChannelEditor(int col, int row) {
  ImageHeader& h = working_.WorkingHeader;
  // An image without channels still offers channel 1.
  const int channels = std::max(image_.ChannelCount(), 1);
  // The second round only shows what the first one left.
  for (int round = 0; round < 2; ++round) {
    std::string text = (h[header::kOptions26] & header::kPowerOnSaveBit) != 0 ? std::string(kSaveText)
                                                               : std::to_string(h[header::kPowerOnChannel] + 1);
    if (round == 0 && state_.EditPass) {
      fields_.FieldInput(col, row, kPowerOnWidth, kDigitsAndLetters, text);
    } else {
      windows_.WriteAt(col, row, kPowerOnWidth, text);
    }
    if (IsDecimalNumber(text)) {
      const int64_t n = std::clamp<int64_t>(EnteredNumber(text), 1, channels);
      h[header::kPowerOnChannel] = static_cast<uint8_t>(n - 1);
      h[header::kOptions26] = static_cast<uint8_t>(h[header::kOptions26] & ~header::kPowerOnSaveBit);
    } else {
      h[header::kPowerOnChannel] = 0;
      h[header::kOptions26] = static_cast<uint8_t>(h[header::kOptions26] | header::kPowerOnSaveBit);
    }
  }
}

void ParameterEditors::ChannelGroupEditor(int col, int row) {
  uint8_t& byte = working_.WorkingChannel[channel::kGroupAndStatus];
  const int old_index = byte & channel::kGroupIndexMask;
  const int groups = std::min<int>(working_.WorkingHeader[header::kGroupCount], kMaxGroups);
  uint8_t number = static_cast<uint8_t>(old_index + 1);
  BitFieldEditor(col, row, 1, groups, 1, kGroupNumberMask, 0, number, {});
  const int index = (number - 1) & channel::kGroupIndexMask;
  byte = static_cast<uint8_t>((byte & ~channel::kGroupIndexMask) | index);
  // An entry that names the same group keeps the edits of the working group.
  if (state_.FieldChanged && index != old_index) {
    if (hooks_.load_group) hooks_.load_group(index);
    working_.CurrentGroupNumber = static_cast<uint16_t>(index + 1);
    if (hooks_.request_redraw) hooks_.request_redraw();
  }
}

}  // namespace pelkova
