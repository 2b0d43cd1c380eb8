#pragma once
// Frames over the serial driver: a write tried again after a break until the
// radio accepts it, and a read that asks for a range of bytes and, when a
// reply or a byte does not come, resets the link and asks again from the
// first byte still missing.
//
// A reply that breaks off after some of its bytes may have lost one before
// the break rather than at it: the bytes after the lost one then slid up,
// and the retry, which asks from the first byte missing, brings the byte
// that slid into the last place once more. The frames cannot tell the two
// apart, so they say when the bytes of a read are not in their places for
// certain, and leave what that means to the run.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "link/serial_driver.h"

namespace pelkova {

class FrameLink {
 public:
  static constexpr size_t kTransferBufferSize = 4096;
  // How long a reply or a data byte may take.
  static constexpr int kReplyTicks = 5;

  explicit FrameLink(SerialDriver& driver) : driver_(driver) {}

  // Writes TransferBuffer[offset .. offset + count - 1] to the register at
  // address, given in address_bytes bytes; up to tries frames.
  void SendCommand(uint8_t command, size_t address_bytes, uint32_t address, size_t count, size_t offset, int tries);
  // Reads count bytes into TransferBuffer from the range of length bytes at
  // address; each byte is tried up to tries times.
  void ReadBlock(uint8_t command, size_t address_bytes, uint32_t address, uint32_t length, uint16_t count,
                 uint16_t tries);
  // The break that resets the radio's receiver; clears LinkError.
  void ResetLink();

  int LinkError() const { return link_error_; }
  void SetLinkError(int error) { link_error_ = error; }
  // After a ReadBlock without LinkError: false when a reply broke off and
  // the last byte that came before the break turns up again among those
  // fetched for the rest of its request, as it does when a byte was lost
  // before the break. Otherwise the bytes were lost at the break, and every
  // byte is in its place.
  bool BytesPlaced() const { return bytes_placed_; }
  std::span<uint8_t> TransferBuffer() { return transfer_; }

 private:
  uint8_t ReadNextByte(uint16_t tries);
  void SendReadRequest();
  void CheckReply(uint8_t expected);
  bool InReadWindow(uint32_t address) const {
    return window_first_ <= window_last_ && address >= window_first_ && address <= window_last_;
  }
  // Whether no reply that broke off can have lost a byte before its break.
  bool CutRepliesInPlace(size_t bytes) const;

  // A reply that broke off after some of its bytes, as places in TransferBuffer.
  struct CutReply {
    size_t missing;  // the first byte that did not come
    size_t last;     // the last byte its request asked for
  };

  SerialDriver& driver_;
  int link_error_ = 0;
  std::array<uint8_t, kTransferBufferSize> transfer_{};
  // The read in progress.
  uint8_t read_command_ = 0;
  size_t read_address_bytes_ = 0;
  uint32_t first_address_ = 0;
  uint32_t next_address_ = 0;
  uint32_t range_last_ = 0;
  // ReadWindow: what the last read request asked for; empty when first > last.
  uint32_t window_first_ = 1;
  uint32_t window_last_ = 0;
  std::vector<CutReply> cut_replies_;
  bool bytes_placed_ = true;
};

}  // namespace pelkova
