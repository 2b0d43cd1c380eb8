/*
 * Sends write frames and reads ranges of bytes, repeating what fails after a break. link_error_
 * steers both retry loops: CheckReply can set it but not clear it, so a retry goes through
 * ResetLink. A read asks for a window of addresses, then takes its bytes one by one until
 * next_address_ leaves the window.
 */
#include "link/frame_link.h"

#include <algorithm>

#include "link/frame.h"

namespace pelkova {

void FrameLink::CheckReply(uint8_t expected) {
  const int error = ReplyError(driver_.ReceiveWithin(kReplyTicks), expected);
  if (error != link_error::kNone) link_error_ = error;
}

void FrameLink::ResetLink() {
  driver_.SendBreak();
  link_error_ = link_error::kNone;
}

void FrameLink::SendCommand(uint8_t command, size_t address_bytes, uint32_t address, size_t count, size_t offset,
                            int tries) {
  driver_.FlushReceive();
  const std::span<const uint8_t> data = std::span<const uint8_t>(transfer_).subspan(offset, count);
  const int first_try = tries;
  do {
    // An error left by an earlier frame gets its break too, but this frame is not tried again for it.
    if (link_error_ != link_error::kNone && tries != first_try) driver_.Trace().Retry(link_error_);
    // Without this an accepted retry would still count as failed, since an accepting reply leaves
    // the old error standing.
    if (link_error_ != link_error::kNone) ResetLink();
    const Frame frame = WriteFrame(command, address_bytes, address, data);
    driver_.SendBytes(frame.Bytes());
    CheckReply(ExpectedReply(frame.CommandByte()));
    --tries;
  } while (link_error_ != link_error::kNone && tries > 0);
}

void FrameLink::ReadBlock(uint8_t command, size_t address_bytes, uint32_t address, uint32_t length, uint16_t count,
                          uint16_t tries) {
  driver_.FlushReceive();
  link_error_ = link_error::kNone;
  read_command_ = command;
  read_address_bytes_ = address_bytes;
  first_address_ = address;
  next_address_ = address;
  range_last_ = address + length - 1;
  window_first_ = 1;
  window_last_ = 0;
  cut_replies_.clear();
  const size_t bytes = std::min<size_t>(count, transfer_.size());
  // Stops after the first byte that fails every try: its place gets 0 and later places keep their
  // old contents.
  for (size_t i = 0; i < bytes && link_error_ == link_error::kNone; ++i) transfer_[i] = ReadNextByte(tries);
  bytes_placed_ = CutRepliesInPlace(bytes);
}

bool FrameLink::CutRepliesInPlace(size_t bytes) const {
  for (const CutReply& cut : cut_replies_) {
    // A request may reach past the bytes the caller wanted, and those places were not filled.
    const size_t last = std::min(cut.last, bytes - 1);
    const auto rest = std::span<const uint8_t>(transfer_).subspan(cut.missing, last - cut.missing + 1);
    // If byte 9 of 32 was lost, place 30 holds byte 31 and the retry puts byte 31 in place 31 as
    // well, so the value is found.
    if (std::ranges::find(rest, transfer_[cut.missing - 1]) != rest.end()) return false;
  }
  return true;
}

uint8_t FrameLink::ReadNextByte(uint16_t tries) {
  uint8_t byte = 0;
  int left = tries;
  do {
    if (link_error_ != link_error::kNone) {
      driver_.Trace().Retry(link_error_);
      ResetLink();
      // Empties the window, so the next request starts at the missing byte.
      window_first_ = 1;
      window_last_ = 0;
    }
    if (!InReadWindow(next_address_)) SendReadRequest();
    if (link_error_ == link_error::kNone) {
      const int received = driver_.ReceiveWithin(kReplyTicks);
      if (received != kNoByte) {
        byte = static_cast<uint8_t>(received);
        ++next_address_;
      } else {
        link_error_ = link_error::kNoDataByte;
        // With no byte of this request received, nothing can have slid.
        if (next_address_ > window_first_) {
          cut_replies_.push_back({next_address_ - first_address_, window_last_ - first_address_});
        }
      }
    }
    --left;
  } while (link_error_ != link_error::kNone && left > 0);
  return byte;
}

void FrameLink::SendReadRequest() {
  const uint32_t start = next_address_;
  // A range of 300 bytes goes out as 256, then 44.
  const uint32_t count = std::min<uint32_t>(range_last_ - start + 1, kMaxFrameData);
  const Frame frame = ReadRequest(read_command_, read_address_bytes_, start, count);
  driver_.SendBytes(frame.Bytes());
  CheckReply(ExpectedReply(frame.CommandByte()));
  window_first_ = start;
  window_last_ = start + count - 1;
}

}  // namespace pelkova
