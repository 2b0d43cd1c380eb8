#pragma once
// The channel table: a window over the channel list in which the user picks
// the current channel, copies and deletes channels and renumbers their
// display digits. It works on the image itself. The parameter screen runs
// on underneath and gives the table its turns; every move of the cursor ends
// a turn, so that the channel page shows the channel under the cursor.

#include "channels/frequency_plan.h"
#include "channels/working_copies_store.h"
#include "forms/message_box.h"
#include "messages/key_reader.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "params/parameter_screen.h"
#include "params/radio_image.h"
#include "params/working_copies.h"
#include "windows/window_manager.h"

namespace pelkova {

inline constexpr int kChannelTableStatus = 92;
inline constexpr int kChannelTableHelp = 510;

struct ChannelTableParts {
  WindowManager& windows;
  StatusLine& status;
  MessageStore& messages;
  KeyReader& keys;
  MessageBoxes& boxes;
  WorkingCopiesStore& store;
  RadioImage& image;
  WorkingCopies& working;
  const FrequencyPlan& plan;
  ParameterScreen& screen;
  ParameterScreenState& state;
  Window& window;  // 38 x 14, separators at columns 5, 10, 15 and 26
};

class ChannelTableEditor {
 public:
  // Rows of channels a page moves by; the table shows one more, the first of the next page.
  static constexpr int kPageRows = 10;

  explicit ChannelTableEditor(const ChannelTableParts& parts);

  // One turn: opens the table when it is closed (F7), then reads keys until
  // the cursor has moved or the table is left.
  void ChannelTable();

 private:
  enum class Outcome { kOpen, kEscape, kDone };

  void Open();
  void Close();
  void WriteCaptions();
  void DrawRows(int cursor, int top);
  // Acts on one key; false when the turn must end even if the cursor stayed.
  bool Act(KeyCode k, int& cursor, Outcome& outcome);
  void ChannelCountChanged();

  ChannelTableParts parts_;
};

}  // namespace pelkova
