#pragma once
// Storing the working copies back into the image, with what the user must
// be told about it: a group edit that the group list could not take, and an
// image grown too large to program.

#include "channels/channel_records.h"
#include "forms/message_box.h"
#include "messages/message_store.h"

namespace pelkova {

inline constexpr int kTooManyGroupsMessage = 146;

class WorkingCopiesStore {
 public:
  WorkingCopiesStore(RadioImage& image, WorkingCopies& working, FrequencyPlan& plan, MessageBoxes& boxes,
                     const MessageStore& messages);

  // k is the channel held in the working channel. Both reports share one
  // box and wait for one key.
  void StoreWorkingCopies(int k);

 private:
  RadioImage& image_;
  WorkingCopies& working_;
  FrequencyPlan& plan_;
  MessageBoxes& boxes_;
  const MessageStore& messages_;
};

}  // namespace pelkova
