/*
 * Inserts, deletes and renumbers channel records in place and formats one channel as a table row.
 * Insertion and deletion check the index and the limits first, then shift the tail of the list,
 * and write the new count last, because the shift takes its end from the old count.
 */
#include "channels/channel_list.h"

#include <algorithm>
#include <cstring>

#include "channels/frequency_text.h"
#include "params/signalling_codes.h"
#include "platform/num_str.h"

namespace pelkova {
namespace {

constexpr int kDisplayBase = 10;

bool InList(const RadioImage& image, int c) { return c >= 0 && c < image.ChannelCount(); }

// The end of the channel area, never past the buffer whatever NC and NG say.
size_t ChannelAreaEnd(const RadioImage& image) {
  // The offset of the record after the last one is where the list ends.
  return std::min(image.ChannelOffset(image.ChannelCount()), kImageBufferSize);
}

// The records from byte from to the end of the list, moved to byte to; the
// two places overlap.
void MoveRecords(RadioImage& image, size_t from, size_t to) {
  const size_t end = ChannelAreaEnd(image);
  // Deleting the last channel ends here, as nothing lies behind it.
  if (from >= end) return;
  // The inner minimum keeps the unsigned subtraction from wrapping when to lies beyond the buffer;
  // the length is then 0.
  const size_t length = std::min(end - from, kImageBufferSize - std::min(to, kImageBufferSize));
  std::memmove(image.Bytes().data() + to, image.Bytes().data() + from, length);
}

std::string Framed(std::string_view text) { return ' ' + std::string(text) + ' '; }

}  // namespace

bool RoomForChannel(const RadioImage& image) {
  // Counts the image as it would be with the extra channel: 1 group and 120 channels make 36 + 28
  // + 16 * 121 + 2 = 2002 bytes.
  const size_t size =
      kHeaderSize + kGroupSize * image.GroupCount() + kChannelSize * (image.ChannelCount() + 1) + kChecksumSize;
  return size < kProgramSizeLimit;
}

bool InsertChannel(RadioImage& image, int c) {
  if (!InList(image, c) || !RoomForChannel(image)) return false;
  // Record c itself stays in place, and that makes the duplicate.
  MoveRecords(image, image.ChannelOffset(c), image.ChannelOffset(c + 1));
  header::kChannelCount.Write(image.Bytes(), image.ChannelCount() + 1);
  return true;
}

bool DeleteChannel(RadioImage& image, int c) {
  if (image.ChannelCount() <= 1 || !InList(image, c)) return false;
  // The old last record keeps its bytes but falls outside the shorter list.
  MoveRecords(image, image.ChannelOffset(c + 1), image.ChannelOffset(c));
  header::kChannelCount.Write(image.Bytes(), image.ChannelCount() - 1);
  return true;
}

bool RenumberDisplays(RadioImage& image) {
  bool changed = false;
  for (int a = 1; a <= image.ChannelCount(); ++a) {
    const std::span<uint8_t> record = image.Channel(a - 1);
    if (record.empty()) break;
    // Puts tens and units into separate halves of the byte: channel 15 gives 5 + 16 * 1 = 0x15.
    const auto digits = static_cast<uint8_t>(a % kDisplayBase + 16 * (a / kDisplayBase));
    changed |= channel::kDisplayDigits.Read(record) != digits;
    channel::kDisplayDigits.Write(record, digits);
  }
  return changed;
}

std::array<std::string, kChannelColumnCount> ChannelRowTexts(const FrequencyPlan& plan, const RadioImage& image,
                                                             int c) {
  // Starts zeroed, so a channel without a record in the buffer reads as zeros here.
  ChannelRecord record{};
  const std::span<const uint8_t> stored = image.Channel(c);
  std::copy(stored.begin(), stored.end(), record.begin());
  const int group = channel::kGroupIndex.Read(record);
  return {Framed(NumStr(static_cast<uint16_t>(c + 1), 2)), Framed(NumStr(static_cast<uint16_t>(group + 1), 2)),
          Framed(FormatDisplayDigits(channel::kDisplayDigits.Read(record))),
          ChannelFrequencyText(plan, image, c, Direction::kTransmit),
          ChannelFrequencyText(plan, image, c, Direction::kReceive)};
}

}  // namespace pelkova
