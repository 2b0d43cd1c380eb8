/*
 * Runs the channel table one turn at a time: draw the list, act on keys, redraw, and return once
 * the cursor has moved, the channel under it may have changed or the user leaves. The object keeps
 * no cursor between turns: ChannelTableActive tells the next call whether to open the window, and
 * CurrentChannelIndex holds the place in the list. Open has to store the working copies into the
 * image first, since a turn ends by loading them from there again.
 */
#include "channels/channel_table.h"

#include <algorithm>

#include "channels/channel_list.h"
#include "channels/channel_records.h"

namespace pelkova {
namespace {

constexpr uint16_t kCaptionAttribute = 0x4F00;  // bright white on red
constexpr int kCaptionRow = -1;
constexpr int kShownRows = ChannelTableEditor::kPageRows + 1;

}  // namespace

ChannelTableEditor::ChannelTableEditor(const ChannelTableParts& parts) : parts_(parts) {}

void ChannelTableEditor::ChannelTable() {
  parts_.windows.Deselect();
  if (!parts_.state.ChannelTableActive) Open();
  int cursor = parts_.working.CurrentChannelIndex;
  int top = cursor / kPageRows * kPageRows;
  WriteCaptions();
  DrawRows(cursor, top);
  Outcome outcome = Outcome::kOpen;
  for (;;) {
    parts_.messages.SetHelpTopic(kChannelTableHelp);
    const int remembered = cursor;
    const bool turn_goes_on = Act(parts_.keys.ReadKey(), cursor, outcome);
    // Act moves the cursor freely and this brings it back: PgDn from 25 among 30 channels gives
    // 35, then 29. The inner max keeps the upper bound from falling below the lower one when the
    // list is empty.
    cursor = std::clamp(cursor, 0, std::max(parts_.image.ChannelCount() - 1, 0));
    // The list normally starts at a page boundary, so channel 12 starts it at 10. A cursor that
    // goes above the top starts it instead: Up from 20 shows 19 first until the next turn.
    top = cursor < top ? cursor : cursor / kPageRows * kPageRows;
    if (outcome != Outcome::kOpen) break;
    DrawRows(cursor, top);
    if (!turn_goes_on || cursor != remembered) break;
  }
  parts_.state.ChannelTableActive = outcome == Outcome::kOpen;
  if (outcome != Outcome::kOpen) Close();
  parts_.screen.StartDisplayPass();
  // Escape leaves the index alone, but moves of earlier turns stay, as each has already stored its
  // index.
  if (outcome != Outcome::kEscape) parts_.working.CurrentChannelIndex = static_cast<uint16_t>(cursor);
  LoadWorkingCopies(parts_.image, parts_.working, parts_.working.CurrentChannelIndex);
}

// The table works on the image, so the edits of the current channel go
// there first.
void ChannelTableEditor::Open() {
  parts_.store.StoreWorkingCopies(parts_.working.CurrentChannelIndex);
  parts_.status.PushStatus(kChannelTableStatus, kChannelTableStatus);
  parts_.windows.Display(parts_.window);
}

void ChannelTableEditor::Close() {
  parts_.windows.HideTopWindow();
  parts_.status.PopStatus();
}

void ChannelTableEditor::WriteCaptions() {
  parts_.windows.CurrentWindow().attr = kCaptionAttribute;
  for (const ChannelColumn& column : kChannelColumns) {
    parts_.windows.WriteAt(column.x, kCaptionRow, column.width, column.caption);
  }
}

void ChannelTableEditor::DrawRows(int cursor, int top) {
  const AttributeSet& attributes = parts_.windows.Attributes();
  Window& window = parts_.windows.CurrentWindow();
  for (int c = top; c < top + kShownRows; ++c) {
    window.attr = c == cursor ? attributes.highlight : attributes.normal;
    // Rows past the last channel are written with empty texts, so a row freed by a deletion does
    // not keep its old channel.
    const bool listed = c < parts_.image.ChannelCount();
    const auto texts =
        listed ? ChannelRowTexts(parts_.plan, parts_.image, c) : std::array<std::string, kChannelColumnCount>{};
    for (size_t i = 0; i < kChannelColumns.size(); ++i) {
      parts_.windows.WriteAt(kChannelColumns[i].x, c - top, kChannelColumns[i].width, texts[i]);
    }
  }
  window.attr = attributes.normal;
}

bool ChannelTableEditor::Act(KeyCode k, int& cursor, Outcome& outcome) {
  RadioImage& image = parts_.image;
  switch (k) {
    case key::kEsc: outcome = Outcome::kEscape; break;
    case key::kF7:
    case key::kEnter: outcome = Outcome::kDone; break;
    case key::kF8:
      if (RenumberDisplays(image)) parts_.state.ImageModified = true;
      return false;  // so that the channel page shows the new digits
    case key::kUp: --cursor; break;
    case key::kDown: ++cursor; break;
    case key::kPgUp: cursor -= kPageRows; break;
    case key::kPgDn: cursor += kPageRows; break;
    case key::kHome: cursor = 0; break;
    case key::kEnd: cursor = image.ChannelCount() - 1; break;
    case key::kDel:
      if (!DeleteChannel(image, cursor)) break;
      ChannelCountChanged();
      return false;  // another channel stands under the cursor now, and the channel page follows it
    case key::kIns:
      if (!RoomForChannel(image)) {
        parts_.boxes.MessageBox(parts_.messages.MessageText(kImageTooLargeMessage), box_mode::kAnyKey);
        break;
      }
      InsertChannel(image, cursor);
      ChannelCountChanged();
      break;
    default: break;
  }
  return true;
}

// The change is unsaved work, and the working header's NC stays that of the image.
void ChannelTableEditor::ChannelCountChanged() {
  parts_.state.ImageModified = true;
  // StoreWorkingCopies copies the working header over the image's, so an old NC left here could
  // bring back the former channel count.
  header::kChannelCount.Write(parts_.working.WorkingHeader, parts_.image.ChannelCount());
}

}  // namespace pelkova
