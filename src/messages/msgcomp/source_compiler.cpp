/*
 * Gathers source bytes into lines, sorts each line by its first character and builds the numbered
 * messages from them. Feed collects a line in pending_ and EndLine passes it to HandleLine; a
 * header closes the message under construction and starts the next, and other text goes through
 * CompileTextLine into message_. StoreMessage hands finished text to the table. Raise keeps only
 * the first error, which also stops Feed, so Finish has to follow for the last message to be
 * stored.
 */
#include "messages/msgcomp/source_compiler.h"

#include <cstring>

#include "messages/msgcomp/compiler_errors.h"
#include "messages/msgcomp/text_line.h"

namespace pelkova::msgcomp {

namespace mf = message_file;

void SourceCompiler::Feed(std::span<const uint8_t> bytes) {
  while (!bytes.empty() && !Failed()) {
    const auto* line_feed = static_cast<const uint8_t*>(std::memchr(bytes.data(), '\n', bytes.size()));
    const size_t take = line_feed != nullptr ? static_cast<size_t>(line_feed - bytes.data()) : bytes.size();
    const size_t room = kPendingLimit - pending_.size();
    // At 82 characters even a dropped CR leaves 81, so EndLine is sure to raise kInputLineTooLong
    // and the remaining bytes can go.
    if (take >= room) {
      pending_.append(reinterpret_cast<const char*>(bytes.data()), room);
      EndLine();
      return;
    }
    pending_.append(reinterpret_cast<const char*>(bytes.data()), take);
    if (line_feed == nullptr) return;
    EndLine();
    bytes = bytes.subspan(take + 1);
  }
}

void SourceCompiler::Finish() {
  if (!Failed() && !pending_.empty()) EndLine();
  StoreMessage();
}

void SourceCompiler::EndLine() {
  if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
  HandleLine(pending_);
  pending_.clear();
}

void SourceCompiler::HandleLine(std::string_view line) {
  ++line_count_;
  if (line.size() > kMaxLineLength) return Raise(kInputLineTooLong);
  if (line.empty()) return HandleText(line);
  const char first = line[0];
  const bool doubled = line.size() > 1 && line[1] == first;
  switch (first) {
    case '@':
    case '&': return doubled ? HandleText(line.substr(1)) : HandleHeader(line);
    case '.':
      if (doubled) HandleText(line.substr(1));
      return;  // a comment
    default: return HandleText(line);
  }
}

void SourceCompiler::HandleHeader(std::string_view line) {
  int error = kNoError;
  uint32_t number = 0;
  bool digits = false;
  size_t colon = 1;
  if (line.size() == 1) error = kNoMessageNumber;
  for (; error == kNoError; ++colon) {
    if (colon == line.size()) {
      error = kNumberUnfinished;
    } else if (line[colon] == ':') {
      if (!digits) error = kNoMessageNumber;
      break;
    } else if (line[colon] < '0' || line[colon] > '9') {
      error = kWrongNumberCharacter;
    } else {
      number = number * 10 + static_cast<uint32_t>(line[colon] - '0');
      digits = true;
      // Ending the loop here keeps the number from overflowing, however many digits follow.
      if (number > mf::kHighestNumber) error = kNumberTooLarge;
    }
  }
  // The header's own error goes first, so a duplicate found by StoreMessage cannot displace it;
  // storing the previous message is tried either way.
  Raise(error);
  StoreMessage();
  if (Failed()) return message_.Stop();
  message_.Start(static_cast<uint16_t>(number), line[0] == '@' ? mf::kResident : mf::kPage);
  HandleText(line.substr(colon + 1));
}

void SourceCompiler::HandleText(std::string_view line) { Raise(CompileTextLine(line, message_)); }

void SourceCompiler::StoreMessage() {
  // A message without text counts as stored and leaves its number free.
  const bool stored = !message_.active() || message_.text().empty() ||
                      messages_.Store(message_.number(), message_.kind(), message_.text());
  message_.Stop();
  if (!stored) Raise(kNumberAlreadyUsed);
}

void SourceCompiler::Raise(int error) {
  if (error == kNoError || Failed()) return;
  error_ = error;
  error_line_ = line_count_;
}

}  // namespace pelkova::msgcomp
