#pragma once
// Every stored message: the kind of each number (or none yet) and where its
// text record (big-endian length, then the text) lies in one pool that
// holds them all until the file is written.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "messages/message_file_format.h"

namespace pelkova::msgcomp {

class MessageTable {
 public:
  MessageTable() { kind_.fill(kFree); }

  // False, storing nothing, when the number already holds a text. The
  // number is below kNumberCount and the text 1 to kMaxTextLength bytes.
  bool Store(uint16_t number, uint8_t kind, std::span<const uint8_t> text);

  bool HasText(uint32_t number) const { return kind_[number] != kFree; }
  uint8_t Kind(uint32_t number) const { return kind_[number]; }
  // The text record as it goes into the file.
  std::span<const uint8_t> Record(uint32_t number) const;
  // -1 while nothing is stored.
  int Highest() const { return highest_; }

 private:
  static constexpr uint8_t kFree = 255;

  std::array<uint8_t, message_file::kNumberCount> kind_;
  std::array<uint32_t, message_file::kNumberCount> location_{};
  std::vector<uint8_t> pool_;
  int highest_ = -1;
};

}  // namespace pelkova::msgcomp
