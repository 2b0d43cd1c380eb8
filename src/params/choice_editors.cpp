// The editors that choose an item of a message: plain choices, the model,
// the frequency plan and the choice split over two places of the group.

#include <algorithm>
#include <bit>
#include <string_view>

#include "params/field_editors.h"
#include "params/value_codecs.h"

namespace pelkova {
namespace {

constexpr int kModelWidth = 6;
constexpr int kFrequencyPlanWidth = 8;
constexpr int kChoicePairWidth = 4;

bool HasFrequency(std::span<const uint8_t> channel) {
  return channel::kTxOffset.Read(channel) != channel::kNoFrequency ||
         channel::kRxOffset.Read(channel) != channel::kNoFrequency;
}

// The mask of a value within one byte, as the choice editor takes it.
uint8_t ByteMask(const BitField& field) { return static_cast<uint8_t>(field.mask); }

}  // namespace

void ParameterEditors::ChoiceEditor(int col, int row, int width, int message, uint8_t mask, uint8_t& byte) {
  const int shift = std::countr_zero(mask);
  uint8_t index = static_cast<uint8_t>((byte & mask) >> shift);
  const ChoiceCodec codec(messages_.MessageText(message), width, mask >> shift);
  fields_.ChoiceInput(col, row, width, codec.Items(), index);
  byte = static_cast<uint8_t>((byte & ~mask) | ((index << shift) & mask));
}

void ParameterEditors::ModelEditor(int col, int row, int& resume_field) {
  uint8_t& byte = working_.WorkingHeader[header::kModel.offset];
  // Only a change of the model itself redraws: a change left behind by any
  // other choice (on this screen or the configuration screen) would restart
  // the pass and throw away the key that ended this edit.
  state_.ScreenValid = true;
  ChoiceEditor(col, row, kModelWidth, kModelMessage, ByteMask(header::kModel), byte);
  state_.Model = static_cast<uint8_t>(header::kModel.Read(working_.WorkingHeader));
  if (state_.ScreenValid) return;
  // The new model offers other fields: all of them are drawn again in their
  // colours, and editing resumes here.
  resume_field = state_.CurrentField;
  state_.EditPass = false;
  state_.CurrentField = 0;
  state_.ScreenValid = true;
}

bool ParameterEditors::AnyFrequencyStored() const {
  if (HasFrequency(working_.WorkingChannel)) return true;
  // The image's copy of the current channel is the one the working channel replaces.
  for (int c = 0; c < image_.ChannelCount(); ++c) {
    const std::span<const uint8_t> record = image_.Channel(c);
    if (c != working_.CurrentChannelIndex && !record.empty() && HasFrequency(record)) return true;
  }
  return false;
}

void ParameterEditors::FrequencyPlanEditor(int col, int row) {
  ImageHeader& h = working_.WorkingHeader;
  const BitField& plan = header::kFrequencyPlan;
  for (;;) {
    ImageHeader chosen = h;
    ChoiceEditor(col, row, kFrequencyPlanWidth, kFrequencyPlanMessage, ByteMask(plan), chosen[plan.offset]);
    if (plan.Read(chosen) == plan.Read(h)) return;
    // Stored dividers mean other frequencies under another plan.
    if (!AnyFrequencyStored()) {
      plan.Write(h, plan.Read(chosen));
      return;
    }
    if (question_.AskYesNo(kClearFrequenciesQuestion)) {
      plan.Write(h, plan.Read(chosen));
      if (hooks_.clear_all_frequencies) hooks_.clear_all_frequencies();
      if (hooks_.request_redraw) hooks_.request_redraw();
      return;
    }
  }
}

void ParameterEditors::ChoicePairEditor(int col, int row) {
  GroupRecord& g = working_.WorkingGroup;
  const int repeat = group::kRepeatFlag.Read(g) != 0 ? ChoicePairCodec::kRepeat : 0;
  const auto stored = static_cast<uint8_t>(ChoicePairCodec::ItemOf(group::kCallRepeats.Read(g) | repeat));
  uint8_t item = stored;
  ChoiceEditor(col, row, kChoicePairWidth, kChoicePairMessage, ChoicePairCodec::kLastIndex, item);
  // A stored number of 6 or 7 has no item; splitting it again would move it
  // into the repeat flag without the user choosing anything.
  if (item == stored) return;
  const int value = ChoicePairCodec::ValueOf(item);
  group::kRepeatFlag.Write(g, (value & ChoicePairCodec::kRepeat) != 0 ? 1 : 0);
  group::kCallRepeats.Write(g, value & ~ChoicePairCodec::kRepeat);
}

}  // namespace pelkova
