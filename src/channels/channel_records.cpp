#include "channels/channel_records.h"

#include <algorithm>
#include <cstring>

#include "channels/channel_frequencies.h"

namespace pelkova {
namespace {

// Bytes 0 and 1 hold the date of the last programming, which only
// programming changes.
constexpr size_t kFirstStoredHeaderByte = 2;

// An index at or above NG is taken as it stands: whatever bytes lie there
// serve as the group. A 4-bit index never reaches past the buffer.
GroupRecord StoredGroup(const RadioImage& image, int g) {
  GroupRecord group{};
  const std::span<const uint8_t> stored = image.Group(g);
  std::copy(stored.begin(), stored.end(), group.begin());
  return group;
}

// Channel k's record, or nothing for an index outside the buffer.
template <typename Image>
auto RecordOf(Image& image, int k) -> decltype(image.Channel(k)) {
  if (k < 0) return {};
  return image.Channel(k);
}

size_t RoomFrom(size_t offset) { return offset < kImageBufferSize ? kImageBufferSize - offset : 0; }

// The channel records move as one block to just behind the new group list;
// old and new place may overlap.
void ApplyGroupList(RadioImage& image, const GroupList& list) {
  for (size_t i = 0; i < list.channel_groups.size(); ++i) {
    channel::kGroupIndex.Write(image.Channel(static_cast<int>(i)), list.channel_groups[i]);
  }
  const size_t old_start = image.ChannelOffset(0);
  header::kGroupCount.Write(image.Bytes(), static_cast<int>(list.groups.size()));
  const size_t new_start = image.ChannelOffset(0);
  const size_t length = std::min({kChannelSize * image.ChannelCount(), RoomFrom(old_start), RoomFrom(new_start)});
  const std::span<uint8_t> bytes = image.Bytes();
  std::memmove(bytes.data() + new_start, bytes.data() + old_start, length);
  for (size_t g = 0; g < list.groups.size(); ++g) {
    std::copy(list.groups[g].begin(), list.groups[g].end(), image.Group(static_cast<int>(g)).begin());
  }
}

}  // namespace

void LoadWorkingCopies(const RadioImage& image, WorkingCopies& working, int k) {
  const std::span<const uint8_t> bytes = image.Bytes();
  std::copy_n(bytes.begin(), kHeaderSize, working.WorkingHeader.begin());
  const std::span<const uint8_t> record = RecordOf(image, k);
  if (record.empty()) {
    working.WorkingChannel.fill(0);
    channel::kTxOffset.Write(working.WorkingChannel, channel::kNoFrequency);
    channel::kRxOffset.Write(working.WorkingChannel, channel::kNoFrequency);
  } else {
    std::copy(record.begin(), record.end(), working.WorkingChannel.begin());
  }
  const int g = channel::kGroupIndex.Read(working.WorkingChannel);
  working.WorkingGroup = StoredGroup(image, g);
  working.CurrentChannelNumber = static_cast<uint16_t>(k + 1);
  working.CurrentGroupNumber = static_cast<uint16_t>(g + 1);
}

GroupList BuildGroupList(const RadioImage& image, const GroupRecord& working_group, int k) {
  GroupList list;
  for (int i = 0; i < image.ChannelCount(); ++i) {
    const std::span<const uint8_t> record = image.Channel(i);
    if (record.empty()) break;
    const GroupRecord set = i == k ? working_group : StoredGroup(image, channel::kGroupIndex.Read(record));
    const auto found = std::find(list.groups.begin(), list.groups.end(), set);
    list.channel_groups.push_back(static_cast<uint8_t>(found - list.groups.begin()));
    if (found == list.groups.end()) list.groups.push_back(set);
  }
  return list;
}

StoreOutcome StoreWorkingCopies(RadioImage& image, WorkingCopies& working, FrequencyPlan& plan, int k) {
  StoreOutcome outcome;
  AdjustPlanBases(plan, image, working);
  std::copy(working.WorkingHeader.begin() + kFirstStoredHeaderByte, working.WorkingHeader.end(),
            image.Bytes().begin() + kFirstStoredHeaderByte);
  const std::span<uint8_t> record = RecordOf(image, k);
  std::copy_n(working.WorkingChannel.begin(), record.size(), record.begin());

  GroupList list = BuildGroupList(image, working.WorkingGroup, k);
  if (list.groups.size() > kMaxGroups) {
    // Every other set comes from one of the 16 places a channel can name,
    // so the stored settings of the channel's own group always fit.
    working.WorkingGroup = StoredGroup(image, channel::kGroupIndex.Read(working.WorkingChannel));
    list = BuildGroupList(image, working.WorkingGroup, k);
    outcome.group_edit_refused = true;
  }
  ApplyGroupList(image, list);
  header::kGroupCount.Write(working.WorkingHeader, image.GroupCount());
  if (k >= 0 && static_cast<size_t>(k) < list.channel_groups.size()) {
    channel::kGroupIndex.Write(working.WorkingChannel, list.channel_groups[static_cast<size_t>(k)]);
    working.CurrentGroupNumber = static_cast<uint16_t>(list.channel_groups[static_cast<size_t>(k)] + 1);
  }
  outcome.too_large = image.TotalSize() > kProgramSizeLimit;
  return outcome;
}

}  // namespace pelkova
