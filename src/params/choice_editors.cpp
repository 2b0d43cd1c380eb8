// The editors that choose an item of a message: plain choices, the model,
// the frequency plan and the choice split over two places of the group.

#include <algorithm>
#include <bit>
#include <string_view>

#include "params/field_editors.h"
#include "platform/byte_order.h"

namespace pelkova {
namespace {

constexpr uint8_t kModelMask = 0xC0;
constexpr int kModelWidth = 6;
constexpr int kFrequencyPlanWidth = 8;
constexpr int kChoicePairWidth = 4;
constexpr uint8_t kChoicePairMask = 0x0F;
constexpr int kChoicePairShift = 5;
constexpr uint8_t kRepeatItems = 6;  // items from here on have the R flag

bool HasFrequency(std::span<const uint8_t> channel) {
  return Read12(channel, channel::kTxOffset) != channel::kNoFrequency ||
         Read12(channel, channel::kRxOffset) != channel::kNoFrequency;
}

}  // namespace

void ParameterEditors::ChoiceEditor(int col, int row, int width, int message, uint8_t mask, uint8_t& byte) {
  const int shift = std::countr_zero(mask);
  uint8_t index = static_cast<uint8_t>((byte & mask) >> shift);
  // A message with more items than the bits can hold would otherwise let
  // the choice spill into the neighbouring bits.
  const size_t values = static_cast<size_t>(mask >> shift) + 1;
  std::string_view items = messages_.MessageText(message);
  if (width > 0) items = items.substr(0, std::min(items.size(), values * static_cast<size_t>(width)));
  fields_.ChoiceInput(col, row, width, items, index);
  byte = static_cast<uint8_t>((byte & ~mask) | ((index << shift) & mask));
}

void ParameterEditors::ModelEditor(int col, int row, int& resume_field) {
  uint8_t& byte = working_.WorkingHeader[header::kPlanAndModel];
  // Only a change of the model itself redraws: a change left behind by any
  // other choice (on this screen or the configuration screen) would restart
  // the pass and throw away the key that ended this edit.
  state_.ScreenValid = true;
  ChoiceEditor(col, row, kModelWidth, kModelMessage, kModelMask, byte);
  state_.Model = static_cast<uint8_t>(byte >> header::kModelShift);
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
  uint8_t& byte = working_.WorkingHeader[header::kPlanAndModel];
  const auto take = [&byte](uint8_t chosen) {
    byte = static_cast<uint8_t>((byte & ~header::kPlanSelectorMask) | (chosen & header::kPlanSelectorMask));
  };
  for (;;) {
    uint8_t chosen = byte;
    ChoiceEditor(col, row, kFrequencyPlanWidth, kFrequencyPlanMessage, header::kPlanSelectorMask, chosen);
    if ((chosen & header::kPlanSelectorMask) == (byte & header::kPlanSelectorMask)) return;
    // Stored dividers mean other frequencies under another plan.
    if (!AnyFrequencyStored()) {
      take(chosen);
      return;
    }
    if (question_.AskYesNo(kClearFrequenciesQuestion)) {
      take(chosen);
      if (hooks_.clear_all_frequencies) hooks_.clear_all_frequencies();
      if (hooks_.request_redraw) hooks_.request_redraw();
      return;
    }
  }
}

void ParameterEditors::ChoicePairEditor(int col, int row) {
  uint8_t& flags = working_.WorkingGroup[group::kStatusAndRepeatFlag];
  uint8_t& number = working_.WorkingGroup[group::kStatusToneGap];
  const uint8_t stored = static_cast<uint8_t>((number >> kChoicePairShift) +
                                              ((flags & group::kRepeatFlag) != 0 ? kRepeatItems : 0));
  uint8_t index = stored;
  ChoiceEditor(col, row, kChoicePairWidth, kChoicePairMessage, kChoicePairMask, index);
  // A stored number of 6 or 7 has no item; splitting it again would move it
  // into the R flag without the user choosing anything.
  if (index == stored) return;
  if (index < kRepeatItems) {
    flags = static_cast<uint8_t>(flags & ~group::kRepeatFlag);
  } else {
    flags = static_cast<uint8_t>(flags | group::kRepeatFlag);
    index = static_cast<uint8_t>(index - kRepeatItems);
  }
  number = static_cast<uint8_t>((number & ~group::kChoiceMask3) | ((index << kChoicePairShift) & group::kChoiceMask3));
}

}  // namespace pelkova
