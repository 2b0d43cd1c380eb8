#pragma once
// The destination is written through a buffer that hands the disk only whole
// 128-byte records; the rest of a record waits at the start of the buffer.

#include <array>
#include <cstdint>
#include <span>

#include "messages/message_file_format.h"

namespace pelkova::msgcomp {

// Where the records go: the message file, or a capture in tests. Results
// are DOS result codes.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual int Write(std::span<const uint8_t> records) = 0;
  virtual int Seek(uint64_t position) = 0;
};

class OutputBuffer {
 public:
  static constexpr size_t kCapacity = 5000;

  explicit OutputBuffer(RecordSink& sink) : sink_(sink) {}

  // After a failure nothing more reaches the sink; result() tells the first.
  void Append(std::span<const uint8_t> bytes);
  void AppendZeros(uint64_t count);
  // Hands over every whole record held.
  void Flush();
  // At a record boundary: hands over everything and goes back to the start
  // of the file.
  void Rewind();

  uint64_t position() const { return position_; }
  int result() const { return result_; }

 private:
  static constexpr uint32_t kRecordSize = message_file::kRecordSize;

  RecordSink& sink_;
  std::array<uint8_t, kCapacity> bytes_{};
  size_t used_ = 0;
  uint64_t position_ = 0;
  int result_ = 0;
};

}  // namespace pelkova::msgcomp
