#pragma once
// One open printer destination (file, device, command's pipe) written
// without blocking: what the descriptor cannot take at once waits in a
// bounded backlog, as in a printer's own buffer, so the program goes on.
// Bytes are collected and written in chunks, not one system call each: the
// queue hands over a report's bytes one at a time, thousands at once while
// a report makes room.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace pelkova {

struct PrinterLimits {
  size_t backlog_bytes = 64 * 1024;
  // Bytes collected before they are written in one go (at most the backlog).
  size_t chunk_bytes = 4096;
  // The longest a collected byte waits for the rest of its chunk while the
  // queue goes on writing; an idle queue has its bytes written at once.
  uint64_t hold_ns = 10'000'000;
  // With the backlog full a write waits this long for the destination to
  // take something, as a printer that is busy, not gone, would make DOS wait.
  int full_wait_ms = 20'000;
  // A backlog the destination takes nothing of for this long is given up, so
  // that waiting for the printer at exit ends.
  uint64_t stall_ns = 60'000'000'000ull;
};

// What could not be printed, counted by reason in the order the reasons came.
class PrinterLosses {
 public:
  struct Entry {
    std::string reason;
    size_t bytes = 0;
  };
  void Add(const std::string& reason, size_t bytes);
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// The DOS result code of a failed printer open or write.
int PrinterResultFromErrno(int error);

class PrinterSink {
 public:
  // Takes over fd (non-blocking). name: the destination as the report at
  // exit names it.
  PrinterSink(int fd, std::string name, const Clock& clock, const PrinterLimits& limits, PrinterLosses& losses);
  ~PrinterSink();
  PrinterSink(const PrinterSink&) = delete;
  PrinterSink& operator=(const PrinterSink&) = delete;

  // 0 when the byte was written or kept in the backlog; otherwise a DOS
  // result code, and the byte is counted as lost. A failure of the
  // destination may show only when a later write or Drain passes the
  // collected bytes on.
  int Write(uint8_t byte);
  // Passes on what the backlog holds, as far as the destination takes it
  // now; a backlog stalled for too long is given up.
  void Drain();
  // Bytes not passed on yet: those the destination has not taken and those
  // still collected for a chunk.
  size_t Backlog() const { return backlog_.size() - sent_; }
  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  // Why the last byte or backlog was lost.
  const std::string& Failure() const { return failure_; }

 private:
  int Flush();
  int MakeRoom();
  void DiscardBacklog();
  void Progress();
  ssize_t WriteOnce(const uint8_t* data, size_t size);

  int fd_;
  std::string name_;
  const Clock& clock_;
  PrinterLimits limits_;
  PrinterLosses& losses_;
  size_t chunk_bytes_;
  bool guard_sigpipe_ = false;
  std::vector<uint8_t> backlog_;
  size_t sent_ = 0;  // bytes at the front of backlog_ already written
  // Bytes added since the destination was last offered the backlog, and
  // when the first of them came.
  size_t unoffered_ = 0;
  uint64_t first_unoffered_ns_ = 0;
  uint64_t last_progress_ns_ = 0;
  // The destination has let a full or stalled backlog wait in vain: until it
  // takes something again, only bytes it takes at once are accepted.
  bool stalled_ = false;
  // The last write failed: until one succeeds, every byte is offered at once,
  // so that the queue learns of the failure with the byte that meets it.
  bool failing_ = false;
  std::string failure_;
};

}  // namespace pelkova
