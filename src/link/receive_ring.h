#pragma once
// Received bytes in arrival order. There is no full state: once 4096 unread
// bytes have come in, the writer has caught up with the reader and the ring
// reads as empty, as the receiver always behaved.

#include <array>
#include <cstdint>

namespace pelkova {

// A received byte is 0..255; this is no byte.
inline constexpr int kNoByte = 256;

class ReceiveRing {
 public:
  static constexpr int kSize = 4096;

  void Put(uint8_t byte) {
    ring_[head_] = byte;
    head_ = static_cast<uint16_t>((head_ + 1) % kSize);
  }

  int Take() {
    if (head_ == tail_) return kNoByte;
    const uint8_t byte = ring_[tail_];
    tail_ = static_cast<uint16_t>((tail_ + 1) % kSize);
    return byte;
  }

  bool Empty() const { return head_ == tail_; }

 private:
  std::array<uint8_t, kSize> ring_{};
  uint16_t head_ = 0;  // RingHead: next slot written
  uint16_t tail_ = 0;  // RingTail: next slot read
};

}  // namespace pelkova
