#pragma once
// The transmit and receive frequency fields of the channel page (78 and 79).
// Each entry makes the current channel alone define the working plan bases;
// the image's bases follow when the working copies are stored.

#include <string_view>

#include "channels/channel_frequencies.h"
#include "forms/field_input.h"
#include "forms/message_box.h"
#include "forms/yes_no_question.h"
#include "messages/message_store.h"
#include "params/field_editors.h"

namespace pelkova {

inline constexpr int kInvalidFrequencyMessage = 131;

class FrequencyField {
 public:
  FrequencyField(WindowManager& windows, FieldEditors& editors, MessageBoxes& boxes, YesNoQuestion& question,
                 const MessageStore& messages, EditState& state, FrequencyPlan& plan, RadioImage& image,
                 WorkingCopies& working);

  // Shows both frequencies; in the edit pass first edits the one of d.
  void EditFrequencyField(Direction d);
  // The frequency in Hz that text asks for: 0 for an empty text, old when
  // the text is refused (message 131) or lies in another band than the one
  // in use and the user keeps the frequencies (message 132). Changing the
  // band clears every channel's frequencies.
  double ParseFrequency(std::string_view text, double old);

 private:
  void ShowFrequencies();

  WindowManager& windows_;
  FieldEditors& editors_;
  MessageBoxes& boxes_;
  YesNoQuestion& question_;
  const MessageStore& messages_;
  EditState& state_;
  FrequencyPlan& plan_;
  RadioImage& image_;
  WorkingCopies& working_;
};

}  // namespace pelkova
