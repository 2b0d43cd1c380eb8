/*
 * Writes the trace of a run as lines of text, each stamped with the time since the run began.
 * StartRun opens the file and sets the zero of time, Opened writes the header, and the event
 * methods write nothing until both have happened; EndRun closes the file. Received bytes are
 * gathered in reply_ and become one line when the next event comes, so each event calls EndReply
 * before writing its own line.
 */
#include "link/link_trace.h"

#include <cstdio>
#include <system_error>

#include "link/frame.h"
#include "link/radio_transfer.h"

namespace pelkova {
namespace {

constexpr uint64_t kNsPerTenthMs = 100'000;

// Each byte brings its own leading space, so the result joins straight on to ">" or "<": C0 and 06
// give " C0 06".
std::string Hex(std::span<const uint8_t> bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(3 * bytes.size());
  for (uint8_t byte : bytes) {
    text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::string_view RetryReason(int link_error) {
  switch (link_error) {
    // The parameter does not hide the namespace of the same name, because a name before :: is
    // looked up only among namespaces and types.
    case link_error::kNoReply: return "no reply";
    case link_error::kNoDataByte: return "data byte missing";
    case link_error::kRadioError1: return "error reply 1";
    case link_error::kRadioError2: return "error reply 2";
    case link_error::kRadioError3: return "error reply 3";
    case link_error::kRadioError17: return "error reply 17";
    default: return "link error";
  }
}

}  // namespace

std::string TraceSetting(const std::function<const char*(const char*)>& getenv) {
  const char* value = getenv("PELKOVA_TRACE");
  return value != nullptr ? value : "";
}

int LinkTrace::StartRun(RunKind kind) {
  file_.reset();
  header_written_ = false;
  // Bytes left from a run that never reached EndRun would otherwise appear in this one, stamped
  // before its start.
  reply_.clear();
  if (path_.empty()) return 0;
  kind_ = kind;
  start_ns_ = clock_.MonotonicNanoseconds();
  int error = 0;
  file_ = TraceFile::Open(path_, error);
  return error;
}

void LinkTrace::Opened(int port, std::string_view setting, std::string_view device, int error) {
  // Tests the file alone, since Tracing() cannot hold before the header is written here.
  if (file_ == nullptr) return;
  const DosDateTime now = clock_.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{now.year}, unsigned{now.month},
                unsigned{now.day}, unsigned{now.hour}, unsigned{now.minute}, unsigned{now.second});
  file_->Append(std::string(stamp) + (kind_ == RunKind::kRead ? " read" : " program") + " COM" + std::to_string(port) +
                " " + std::string(setting) + " -> " + std::string(device) + "\n");
  header_written_ = true;
  if (error != 0) Line(clock_.MonotonicNanoseconds(), "open failed: " + std::generic_category().message(error));
}

// Needs an open file and a time not before start_ns_, as the difference is unsigned. 251,040,000
// ns make 2510 tenths, shown as "251.0"; the remainder is dropped.
void LinkTrace::Line(uint64_t at_ns, std::string_view text) {
  const uint64_t tenths = (at_ns - start_ns_) / kNsPerTenthMs;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%9llu.%llu ", static_cast<unsigned long long>(tenths / 10),
                static_cast<unsigned long long>(tenths % 10));
  file_->Append(std::string(stamp) + std::string(text) + "\n");
}

void LinkTrace::EndReply() {
  if (reply_.empty()) return;
  // Stamped with the arrival of the first byte, not with the moment the line is written.
  Line(reply_ns_, "<" + Hex(reply_));
  reply_.clear();
}

void LinkTrace::Sent(std::span<const uint8_t> bytes) {
  if (!Tracing()) return;
  EndReply();
  Line(clock_.MonotonicNanoseconds(), ">" + Hex(bytes));
}

void LinkTrace::Received(uint8_t byte) {
  if (!Tracing()) return;
  if (reply_.empty()) reply_ns_ = clock_.MonotonicNanoseconds();
  reply_.push_back(byte);
}

void LinkTrace::Discarded(std::span<const uint8_t> bytes) {
  if (!Tracing()) return;
  EndReply();
  Line(clock_.MonotonicNanoseconds(), "<" + Hex(bytes) + " (discarded)");
}

void LinkTrace::Break() {
  if (!Tracing()) return;
  EndReply();
  Line(clock_.MonotonicNanoseconds(), "break");
}

void LinkTrace::TimeOut() {
  if (!Tracing()) return;
  EndReply();
  Line(clock_.MonotonicNanoseconds(), "time-out");
}

void LinkTrace::Retry(int link_error) {
  if (!Tracing()) return;
  EndReply();
  Line(clock_.MonotonicNanoseconds(), "retry: " + std::string(RetryReason(link_error)));
}

void LinkTrace::EndRun(int link_abort) {
  if (!Tracing()) return;
  EndReply();
  const std::string outcome =
      link_abort == link_abort::kNone ? std::string("done") : "failed, LinkAbort " + std::to_string(link_abort);
  Line(clock_.MonotonicNanoseconds(), "end: " + outcome);
  // Events that come between runs now find no file and are dropped.
  file_.reset();
  header_written_ = false;
}

}  // namespace pelkova
