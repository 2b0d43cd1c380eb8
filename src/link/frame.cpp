/*
 * Builds write and read frames and maps the radio's one-byte replies to link errors and back. Both
 * builders go through AppendHead, which takes the multiple-byte flag and the length byte from the
 * same count, so the two agree.
 */
#include "link/frame.h"

#include <algorithm>

#include "link/receive_ring.h"

namespace pelkova {
namespace {

constexpr uint8_t kMultipleBit = 0x40;
constexpr uint8_t kReadBit = 0x80;
constexpr uint8_t kCommandMask = 0x3F;

struct KnownErrorCode {
  int code;
  int link_error;
};
constexpr std::array<KnownErrorCode, 4> kRadioErrorCodes{{
    {1, link_error::kRadioError1},
    {2, link_error::kRadioError2},
    {3, link_error::kRadioError3},
    {17, link_error::kRadioError17},
}};

void AppendHead(Frame& frame, uint8_t command_byte, size_t address_bytes, uint32_t address, size_t count) {
  if (count > 1) command_byte |= kMultipleBit;
  frame.Append(command_byte);
  frame.AppendBigEndian(address, address_bytes);
  if (count > 1) frame.Append(static_cast<uint8_t>(count & 0xFF));
}

}  // namespace

void Frame::AppendBigEndian(uint32_t value, size_t n) {
  // 0x1234 in two bytes shifts by 8, then 0, and appends 12 34; the clamp keeps the shift at 24 or
  // less.
  for (size_t i = std::min(n, kMaxAddressBytes); i > 0; --i) Append(static_cast<uint8_t>(value >> (8 * (i - 1))));
}

Frame WriteFrame(uint8_t command, size_t address_bytes, uint32_t address, std::span<const uint8_t> data) {
  Frame frame;
  // Cut before the head is written, so the length byte matches the data and Append, which checks
  // no bound, stays inside the array.
  data = data.first(std::min(data.size(), kMaxFrameData));
  AppendHead(frame, command & kCommandMask, address_bytes, address, data.size());
  for (uint8_t byte : data) frame.Append(byte);
  return frame;
}

Frame ReadRequest(uint8_t command, size_t address_bytes, uint32_t address, size_t count) {
  Frame frame;
  AppendHead(frame, (command & kCommandMask) | kReadBit, address_bytes, address, count);
  return frame;
}

int ReplyError(int reply, uint8_t expected) {
  if (reply == kNoByte) return link_error::kNoReply;
  if (reply == expected) return link_error::kNone;
  for (const KnownErrorCode& known : kRadioErrorCodes) {
    // The top two bits play no part: 0x91 gives 17.
    if ((reply & kCommandMask) == known.code) return known.link_error;
  }
  return link_error::kNone;
}

int RadioErrorCode(int link_error) {
  for (const KnownErrorCode& known : kRadioErrorCodes) {
    if (known.link_error == link_error) return known.code;
  }
  return 0;
}

}  // namespace pelkova
