/*
 * Collects bytes and passes whole records to the sink, remembering the first failure, after which
 * the calls do nothing.
 */
#include "messages/msgcomp/output_buffer.h"

#include <algorithm>

namespace pelkova::msgcomp {

void OutputBuffer::Append(std::span<const uint8_t> bytes) {
  while (!bytes.empty() && result_ == 0) {
    // Room is never 0 here, as a full buffer is flushed at once.
    const size_t count = std::min(bytes.size(), kCapacity - used_);
    std::ranges::copy(bytes.first(count), bytes_.begin() + used_);
    used_ += count;
    position_ += count;
    bytes = bytes.subspan(count);
    if (used_ == kCapacity) Flush();
  }
}

void OutputBuffer::AppendZeros(uint64_t count) {
  static constexpr std::array<uint8_t, kRecordSize> kZeros{};
  while (count > 0 && result_ == 0) {
    const auto part = static_cast<size_t>(std::min<uint64_t>(count, kZeros.size()));
    Append(std::span(kZeros).first(part));
    count -= part;
  }
}

void OutputBuffer::Flush() {
  const size_t whole = used_ / kRecordSize * kRecordSize;
  if (whole == 0 || result_ != 0) return;
  result_ = sink_.Write(std::span(bytes_).first(whole));
  // From 5000 bytes, 39 records (4992 bytes) go out and the last 8 move to the front.
  std::copy(bytes_.begin() + whole, bytes_.begin() + used_, bytes_.begin());
  used_ -= whole;
}

void OutputBuffer::Rewind() {
  Flush();
  // After a failed flush there is no seek, and the first error stays in result().
  if (result_ != 0) return;
  result_ = sink_.Seek(0);
  position_ = 0;
}

}  // namespace pelkova::msgcomp
