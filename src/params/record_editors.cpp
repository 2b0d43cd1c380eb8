// The editors tied to the records themselves: the power-on channel, a
// number of the image's channel list, and the working channel's group.

#include <algorithm>
#include <string>

#include "params/field_editors.h"
#include "params/value_codecs.h"

namespace pelkova {
namespace {

constexpr int kPowerOnWidth = 4;
const CharacterSet kDigitsAndLetters = kDigits | CharacterSet::Range('A', 'Z');
// The group number, 1 to 16, has one bit more than the index it stands for.
constexpr uint8_t kGroupNumberMask = 0x1F;

}  // namespace

void ParameterEditors::PowerOnChannelEditor(int col, int row) {
  ImageHeader& h = working_.WorkingHeader;
  const PowerOnChannelCodec codec{image_.ChannelCount()};
  // The second round only shows what the first one left.
  for (int round = 0; round < 2; ++round) {
    const bool save = header::kPowerOnSave.Read(h) != 0;
    std::string text = codec.Format(header::kPowerOnChannel.Read(h) | (save ? PowerOnChannelCodec::kSave : 0));
    if (round == 0 && state_.EditPass) {
      fields_.FieldInput(col, row, kPowerOnWidth, kDigitsAndLetters, text);
    } else {
      windows_.WriteAt(col, row, kPowerOnWidth, text);
    }
    const int value = codec.Parse(text).value;
    header::kPowerOnChannel.Write(h, value & ~PowerOnChannelCodec::kSave);
    header::kPowerOnSave.Write(h, (value & PowerOnChannelCodec::kSave) != 0 ? 1 : 0);
  }
}

void ParameterEditors::ChannelGroupEditor(int col, int row) {
  ChannelRecord& ch = working_.WorkingChannel;
  const int old_index = channel::kGroupIndex.Read(ch);
  const int groups = std::min<int>(header::kGroupCount.Read(working_.WorkingHeader), kMaxGroups);
  uint8_t number = static_cast<uint8_t>(old_index + 1);
  BitFieldEditor(col, row, 1, groups, 1, kGroupNumberMask, 0, number, {});
  const int index = (number - 1) & channel::kGroupIndex.Max();
  channel::kGroupIndex.Write(ch, index);
  // An entry that names the same group keeps the edits of the working group.
  if (state_.FieldChanged && index != old_index) {
    if (hooks_.load_group) hooks_.load_group(index);
    working_.CurrentGroupNumber = static_cast<uint16_t>(index + 1);
    if (hooks_.request_redraw) hooks_.request_redraw();
  }
}

}  // namespace pelkova
