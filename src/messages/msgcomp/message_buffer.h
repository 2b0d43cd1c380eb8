#pragma once
// The message under construction: the text the source gathers for one number
// until the next header line (or the end of the source) stores it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "messages/message_file_format.h"

namespace pelkova::msgcomp {

class MessageBuffer {
 public:
  void Start(uint16_t number, uint8_t kind) {
    number_ = number;
    kind_ = kind;
    length_ = 0;
    active_ = true;
  }
  // Until the next Start, lines are still checked but their bytes go nowhere:
  // lines before the first header belong to no message.
  void Stop() {
    length_ = 0;
    active_ = false;
  }

  // All the bytes or none, so that a multi-byte code is never cut in two;
  // false when they would pass the length limit.
  bool Add(std::initializer_list<uint8_t> bytes) {
    if (!active_) return true;
    if (bytes.size() > text_.size() - length_) return false;
    std::ranges::copy(bytes, text_.begin() + length_);
    length_ += bytes.size();
    return true;
  }

  bool active() const { return active_; }
  uint16_t number() const { return number_; }
  uint8_t kind() const { return kind_; }
  std::span<const uint8_t> text() const { return std::span(text_).first(length_); }

 private:
  std::array<uint8_t, message_file::kMaxTextLength> text_{};
  size_t length_ = 0;
  uint16_t number_ = 0;
  uint8_t kind_ = message_file::kResident;
  bool active_ = false;
};

}  // namespace pelkova::msgcomp
