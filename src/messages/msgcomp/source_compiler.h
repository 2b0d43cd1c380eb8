#pragma once
// The message source compiled line by line into a table of messages. The
// bytes may come in pieces of any size; lines end with LF or CR LF, and a
// last line without a line end still counts. The first error ends the
// reading, and what was gathered up to it is kept.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "messages/msgcomp/message_buffer.h"
#include "messages/msgcomp/message_table.h"

namespace pelkova::msgcomp {

inline constexpr size_t kMaxLineLength = 80;

class SourceCompiler {
 public:
  SourceCompiler() { pending_.reserve(kPendingLimit); }

  // Ignores everything after the first error.
  void Feed(std::span<const uint8_t> bytes);
  // The end of the source: compiles a last line without a line end and
  // stores the message under construction, even after an error.
  void Finish();

  bool Failed() const { return error_ != 0; }
  int error() const { return error_; }
  uint32_t error_line() const { return error_line_; }
  const MessageTable& messages() const { return messages_; }

 private:
  // A line this long, counting a CR that might still come before its LF,
  // is too long whatever follows, so no more of it need be kept.
  static constexpr size_t kPendingLimit = kMaxLineLength + 2;

  void EndLine();
  void HandleLine(std::string_view line);
  void HandleHeader(std::string_view line);
  void HandleText(std::string_view line);
  void StoreMessage();
  void Raise(int error);

  std::string pending_;
  MessageBuffer message_;
  MessageTable messages_;
  uint32_t line_count_ = 0;
  int error_ = 0;
  uint32_t error_line_ = 0;
};

}  // namespace pelkova::msgcomp
