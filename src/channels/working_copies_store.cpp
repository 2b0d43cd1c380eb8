/*
 * Stores the working copies into the image, then shows the user a message for each problem the
 * outcome reports.
 */
#include "channels/working_copies_store.h"

namespace pelkova {

WorkingCopiesStore::WorkingCopiesStore(RadioImage& image, WorkingCopies& working, FrequencyPlan& plan,
                                       MessageBoxes& boxes, const MessageStore& messages)
    : image_(image), working_(working), plan_(plan), boxes_(boxes), messages_(messages) {}

void WorkingCopiesStore::StoreWorkingCopies(int k) {
  // Unqualified, the name would find this method.
  const StoreOutcome outcome = pelkova::StoreWorkingCopies(image_, working_, plan_, k);
  if (outcome.group_edit_refused) {
    // Waits for a key only if no second message follows.
    boxes_.MessageBox(messages_.MessageText(kTooManyGroupsMessage),
                      outcome.too_large ? box_mode::kKeepOpen : box_mode::kAnyKey);
  }
  if (outcome.too_large) boxes_.MessageBox(messages_.MessageText(kImageTooLargeMessage), box_mode::kAnyKey);
}

}  // namespace pelkova
