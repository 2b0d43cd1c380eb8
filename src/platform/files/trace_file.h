#pragma once
// A file that lines are appended to without ever holding the program up:
// what the file cannot take at once is dropped, never waited for.

#include <memory>
#include <string>
#include <string_view>

namespace pelkova {

// Whether path names a device (a terminal, /dev/null) rather than a file:
// writers that would each take a file of their own share a device as it is.
bool TraceIsDevice(const std::string& path);

class TraceFile {
 public:
  // Opened for appending, created when missing; nullptr with the system's
  // reason (an errno value) in error. Pipes and sockets are refused
  // (ENOTSUP): a reader that goes away would end the program with SIGPIPE.
  static std::unique_ptr<TraceFile> Open(const std::string& path, int& error);

  explicit TraceFile(int fd) : fd_(fd) {}
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // After a failed write nothing more is written.
  void Append(std::string_view text);
  bool Failed() const { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

}  // namespace pelkova
