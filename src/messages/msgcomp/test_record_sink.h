#pragma once
// A record sink for tests: the file's bytes in memory, every write and seek
// noted, and a write that can be made to fail.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "messages/msgcomp/output_buffer.h"

namespace pelkova::msgcomp {

class TestRecordSink : public RecordSink {
 public:
  int Write(std::span<const uint8_t> records) override {
    if (fail_write_ == writes.size()) return fail_result_;
    writes.push_back(records.size());
    if (bytes.size() < position_ + records.size()) bytes.resize(position_ + records.size());
    std::ranges::copy(records, bytes.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += records.size();
    return 0;
  }
  int Seek(uint64_t position) override {
    seeks.push_back(position);
    position_ = position;
    return 0;
  }
  void FailWrite(size_t write, int result) {
    fail_write_ = write;
    fail_result_ = result;
  }

  std::vector<uint8_t> bytes;
  std::vector<size_t> writes;  // the size of each
  std::vector<uint64_t> seeks;

 private:
  uint64_t position_ = 0;
  std::optional<size_t> fail_write_;
  int fail_result_ = 0;
};

}  // namespace pelkova::msgcomp
