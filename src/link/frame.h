#pragma once
// The radio's frames as bytes, and what its one-byte replies mean. A frame
// is a command byte (bits 0-5 the command code, bit 6 when more than one
// data byte follows or is asked for, bit 7 for a read), the address most
// significant byte first, a length byte when more than one data byte is
// involved (256 as 0), and for a write its data. The radio answers each
// frame with one byte: the command byte XOR C0h, masked to its top two bits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pelkova {

// LinkError: the result of the last frame.
namespace link_error {
inline constexpr int kNone = 0;
inline constexpr int kNoReply = 3;       // no reply in time, or the access check failed
inline constexpr int kNoDataByte = 4;    // a data byte of a read did not come
inline constexpr int kRadioError1 = 5;   // the radio answered with error code 1
inline constexpr int kRadioError2 = 6;   // ... 2
inline constexpr int kRadioError3 = 7;   // ... 3
inline constexpr int kRadioError17 = 8;  // ... 17
}  // namespace link_error

inline constexpr size_t kMaxAddressBytes = 4;
inline constexpr size_t kMaxFrameData = 256;
inline constexpr size_t kMaxFrameSize = 1 + kMaxAddressBytes + 1 + kMaxFrameData;

class Frame {
 public:
  void Append(uint8_t byte) { bytes_[size_++] = byte; }
  // The n low-order bytes of value, most significant first.
  void AppendBigEndian(uint32_t value, size_t n);

  std::span<const uint8_t> Bytes() const { return std::span<const uint8_t>(bytes_).first(size_); }
  uint8_t CommandByte() const { return bytes_[0]; }

 private:
  std::array<uint8_t, kMaxFrameSize> bytes_{};
  size_t size_ = 0;
};

// A write of data (1 to 256 bytes) to the register at address (address_bytes bytes long).
Frame WriteFrame(uint8_t command, size_t address_bytes, uint32_t address, std::span<const uint8_t> data);
// A request for count (1 to 256) bytes from address on.
Frame ReadRequest(uint8_t command, size_t address_bytes, uint32_t address, size_t count);

constexpr uint8_t ExpectedReply(uint8_t command_byte) { return (command_byte ^ 0xC0) & 0xC0; }

// What a reply (a byte, or kNoByte when none came) makes of LinkError: a
// radio error code in the low six bits (1, 2, 3, 17) gives its error, any
// other byte counts as accepted and leaves LinkError as it is (kNone here).
int ReplyError(int reply, uint8_t expected);
// The radio's own error code behind a LinkError of 5 to 8; 0 for any other.
int RadioErrorCode(int link_error);

}  // namespace pelkova
