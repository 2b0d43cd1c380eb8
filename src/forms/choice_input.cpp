/*
 * Shows one item of a fixed-width list and lets a single key change the stored index. ChoiceInput
 * draws the item, waits for one key, has StepChoice work out the new index and draws the result,
 * leaving the key in LastKey for its caller.
 */
#include "forms/choice_input.h"

#include <algorithm>

#include "forms/field_input.h"

namespace pelkova {

int ChoiceCount(std::string_view items, int item_width) {
  return item_width > 0 ? static_cast<int>(items.size()) / item_width : 0;
}

std::string ChoiceItem(std::string_view items, int item_width, int i) {
  if (item_width <= 0) return {};
  const auto width = static_cast<size_t>(item_width);
  const size_t start = static_cast<size_t>(std::max(i, 0)) * width;
  // One character past start is not enough: at width 4, item 2 starts at 8, so nine characters
  // give blanks and ten give the last two.
  if (i < 0 || items.size() <= start + 1) return std::string(width, ' ');
  return std::string(items.substr(start, width));
}

int StepChoice(int k, int count, KeyCode pressed) {
  if (count <= 0) return k;
  const int last = count - 1;
  // A stored index past the list (a value the items do not name) steps back
  // into it instead of counting on through blank items.
  if (pressed == key::kLeft) return k == 0 || k > last ? last : k - 1;
  if (pressed == key::kRight || pressed == key::kSpace) return k >= last ? 0 : k + 1;
  return k;
}

void FieldEditors::ChoiceInput(int col, int row, int item_width, std::string_view items, uint8_t& index) {
  Window& window = windows_.CurrentWindow();
  const uint16_t saved = window.attr;
  int k = index;
  const auto item_after = [&](char lead) { return lead + ChoiceItem(items, item_width, k); };

  // Returns before a key is read, so LastKey and FieldChanged keep their values.
  if (!state_.EditPass) {
    windows_.WriteAt(col - 1, row, item_width + 1, item_after(' '));
    return;
  }
  if (state_.TemplateMode) {
    windows_.WriteAt(col - 1, row, item_width + 1, item_after(kTemplateMarker));
  } else {
    window.attr = windows_.Attributes().highlight;
    windows_.WriteAt(col, row, item_width, ChoiceItem(items, item_width, k));
  }

  state_.LastKey = keys_.ReadKey();
  if (!state_.TemplateMode && !state_.EditLocked) k = StepChoice(k, ChoiceCount(items, item_width), state_.LastKey);

  // An escape already noted discards the step, and index is then not written.
  state_.FieldChanged = !state_.EscapePressed && k != index;
  if (state_.FieldChanged) {
    index = static_cast<uint8_t>(k);
    state_.ScreenValid = false;
  }
  // Restored before the last drawing, which would otherwise stay highlighted.
  window.attr = saved;
  windows_.WriteAt(col - 1, row, item_width + 1, item_after(' '));
}

}  // namespace pelkova
