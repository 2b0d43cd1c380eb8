#pragma once
// The current channel, its group and the header move between the image and
// the working copies here. Storing them back rebuilds the group list, so
// that it holds exactly the distinct parameter sets that the channels use,
// in the order in which channels 0, 1, 2, ... first use them.

#include <cstdint>
#include <vector>

#include "channels/frequency_plan.h"
#include "params/radio_image.h"
#include "params/working_copies.h"

namespace pelkova {

// Copies the header, channel k and the group that channel k names into the
// working copies. A record outside the buffer reads as a channel without
// frequencies.
void LoadWorkingCopies(const RadioImage& image, WorkingCopies& working, int k);

// The group list that storing working_group for channel k would give.
struct GroupList {
  std::vector<GroupRecord> groups;      // first-use order; may hold more than a channel can name
  std::vector<uint8_t> channel_groups;  // per channel inside the buffer: its position in groups
};
GroupList BuildGroupList(const RadioImage& image, const GroupRecord& working_group, int k);

struct StoreOutcome {
  // The working group would have been a 17th distinct set, which a channel
  // cannot name: it was given back the settings the image holds for its
  // group, and the group list is as before that edit.
  bool group_edit_refused = false;
  bool too_large = false;  // T is above the limit for programming; the store still completed
};

// Writes the working copies back as channel k (header bytes 2 to 35 only, so
// the image keeps its date), rebuilds the group list and keeps the working
// channel's group number in step with it.
StoreOutcome StoreWorkingCopies(RadioImage& image, WorkingCopies& working, FrequencyPlan& plan, int k);

}  // namespace pelkova
