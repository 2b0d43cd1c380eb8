#pragma once
// A trace of the link for finding out what went wrong with a radio or a
// cable: each run appends a header line (date and time, read or program,
// the port, its setting and the device it led to), then a line for every
// frame sent and every reply received, with the milliseconds since the
// run began and the bytes in hex, and a line for each break, retry and
// time-out:
//
//   2024-05-17 10:30:00 read COM1 ttyUSB0 -> /dev/ttyUSB0
//           0.0 > C0 00 00 06
//         251.0 time-out
//         251.0 retry: no reply
//         251.0 break
//         354.1 > C0 00 00 06
//         361.2 < 00 50 4B 52 32 30 31
//        3456.7 end: done
//
// The trace never stops a run: a file that cannot be written is reported
// once and the run goes on without it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files/trace_file.h"

namespace pelkova {

enum class RunKind { kRead, kProgram };

// PELKOVA_TRACE: the file every run is traced to; empty when unset.
std::string TraceSetting(const std::function<const char*(const char*)>& getenv);

class LinkTrace {
 public:
  // path: the trace file, empty for none.
  LinkTrace(std::string path, const Clock& clock) : path_(std::move(path)), clock_(clock) {}

  const std::string& Path() const { return path_; }

  // A run begins now. 0, or the system's reason the file cannot be written.
  int StartRun(RunKind kind);
  // The header, which the run's other lines follow: the port opened, its setting and the device that was
  // opened for it; error: 0, or the reason the device could not be opened.
  void Opened(int port, std::string_view setting, std::string_view device, int error);
  void Sent(std::span<const uint8_t> bytes);
  void Received(uint8_t byte);
  // Received bytes thrown away unread (an answer that came too late).
  void Discarded(std::span<const uint8_t> bytes);
  void Break();
  void TimeOut();
  // A frame is tried again after the error (a LinkError value) of the last try.
  void Retry(int link_error);
  // The run's outcome (a LinkAbort value); the file is closed until the next run.
  void EndRun(int link_abort);

 private:
  // Lines follow the header of their run.
  bool Tracing() const { return file_ != nullptr && header_written_; }
  void Line(uint64_t at_ns, std::string_view text);
  // The bytes received since the last line, as one reply line.
  void EndReply();

  std::string path_;
  const Clock& clock_;
  std::unique_ptr<TraceFile> file_;
  bool header_written_ = false;
  RunKind kind_ = RunKind::kRead;
  uint64_t start_ns_ = 0;
  std::vector<uint8_t> reply_;
  uint64_t reply_ns_ = 0;
};

}  // namespace pelkova
