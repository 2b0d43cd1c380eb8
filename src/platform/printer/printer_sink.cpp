/*
 * Passes a printer's bytes to a non-blocking descriptor through a bounded backlog. Write collects
 * bytes and calls Flush once a chunk is full or its first byte has waited long enough; Flush
 * writes what the descriptor takes and leaves the rest. With the backlog full, Write waits in
 * MakeRoom for a limited time. A write error or a long stall discards the backlog and adds it to
 * the losses, under the reason in failure_. The flags stalled_ and failing_ then make each byte a
 * probe of its own until a write succeeds.
 */
#include "platform/printer/printer_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/dos_files.h"

namespace pelkova {
namespace {

constexpr uint64_t kNanosecondsPerMillisecond = 1'000'000;

// Rounds to the nearest second from 1000 ms up: 1499 gives "1 seconds", 1500 gives "2 seconds".
std::string DurationText(uint64_t milliseconds) {
  if (milliseconds < 1000) return std::to_string(milliseconds) + " ms";
  return std::to_string((milliseconds + 500) / 1000) + " seconds";
}

// A printer on a serial line must get the report's bytes as they are: the
// line discipline would otherwise turn each line feed into CR LF.
void MakeOutputRaw(int fd) {
  struct termios settings;
  if (!isatty(fd) || tcgetattr(fd, &settings) != 0 || (settings.c_oflag & OPOST) == 0) return;
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tcsetattr(fd, TCSANOW, &settings);
}

}  // namespace

void PrinterLosses::Add(const std::string& reason, size_t bytes) {
  if (bytes == 0) return;
  for (Entry& entry : entries_) {
    if (entry.reason == reason) {
      entry.bytes += bytes;
      return;
    }
  }
  entries_.push_back({reason, bytes});
}

int PrinterResultFromErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDosDiskFull;
    case EROFS: return kDosReadOnlyFileSystem;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return kDosAccessDenied;
    default:  // ENOENT, ENXIO, ENODEV, EIO, EPIPE, ...: the printer is not there
      return kDosDeviceNotReady;
  }
}

// The clock and losses are kept by reference and must outlive the sink. The chunk is held between
// 1 and the backlog limit: a chunk of 4096 with a backlog of 100 becomes 100. The inner max keeps
// the clamp's bounds in order when the backlog limit is 0.
PrinterSink::PrinterSink(int fd, std::string name, const Clock& clock, const PrinterLimits& limits,
                         PrinterLosses& losses)
    : fd_(fd),
      name_(std::move(name)),
      clock_(clock),
      limits_(limits),
      losses_(losses),
      chunk_bytes_(std::clamp<size_t>(limits.chunk_bytes, 1, std::max<size_t>(limits.backlog_bytes, 1))) {
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  struct stat info;
  guard_sigpipe_ = fstat(fd_, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
  MakeOutputRaw(fd_);
}

PrinterSink::~PrinterSink() { close(fd_); }

// A reader that has gone away must give a result code, not end the program
// with SIGPIPE; the signal is held back for this write and taken if it came.
ssize_t PrinterSink::WriteOnce(const uint8_t* data, size_t size) {
  if (!guard_sigpipe_) return write(fd_, data, size);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was already pending is not from this write and must stay pending.
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  ssize_t written = write(fd_, data, size);
  // Saved because the signal calls below may change errno, which Flush reads.
  const int error = errno;
  if (written < 0 && error == EPIPE && !was_pending) {
    struct timespec no_wait {};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

void PrinterSink::Progress() {
  last_progress_ns_ = clock_.MonotonicNanoseconds();
  stalled_ = false;
  failing_ = false;
}

// failure_ must be set before the call, as it is the reason the bytes are counted under.
void PrinterSink::DiscardBacklog() {
  losses_.Add(failure_, Backlog());
  backlog_.clear();
  sent_ = 0;
}

int PrinterSink::Flush() {
  unoffered_ = 0;
  // The piece only shrinks during one flush, so the loop ends when the backlog is empty or even a
  // single byte is refused.
  size_t piece = Backlog();
  while (Backlog() > 0) {
    piece = std::min(piece, Backlog());
    ssize_t written = WriteOnce(backlog_.data() + sent_, piece);
    if (written > 0) {
      sent_ += static_cast<size_t>(written);
      Progress();
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      // A pipe takes a piece of up to a page whole or not at all: smaller
      // pieces fill the room it has left.
      if (piece == 1) break;
      piece /= 2;
      continue;
    }
    const int error = errno;
    failing_ = true;
    failure_ = "cannot write to " + name_ + ": " + std::strerror(error);
    DiscardBacklog();
    return PrinterResultFromErrno(error);
  }
  if (Backlog() == 0) {
    backlog_.clear();
    sent_ = 0;
    return kDosOk;
  }
  // Written bytes are removed only once they make up half the buffer, so an erase never moves more
  // bytes than were sent. With 40 of 100 sent they stay, and Backlog() leaves them out.
  if (sent_ >= backlog_.size() / 2) {
    backlog_.erase(backlog_.begin(), backlog_.begin() + static_cast<std::ptrdiff_t>(sent_));
    sent_ = 0;
  }
  if (clock_.MonotonicNanoseconds() - last_progress_ns_ >= limits_.stall_ns) {
    stalled_ = true;
    failure_ = name_ + " took nothing for " + DurationText(limits_.stall_ns / kNanosecondsPerMillisecond);
    DiscardBacklog();
    return kDosDeviceNotReady;
  }
  return kDosOk;
}

int PrinterSink::MakeRoom() {
  const uint64_t deadline =
      clock_.MonotonicNanoseconds() + static_cast<uint64_t>(limits_.full_wait_ms) * kNanosecondsPerMillisecond;
  for (;;) {
    const uint64_t now = clock_.MonotonicNanoseconds();
    // Past the deadline the wait is 0, which still asks poll once whether there is room.
    const int wait_ms = now >= deadline ? 0 : static_cast<int>((deadline - now) / kNanosecondsPerMillisecond);
    struct pollfd watched = {fd_, POLLOUT, 0};
    const int ready = poll(&watched, 1, wait_ms);
    if (ready < 0 && errno == EINTR) continue;
    const size_t before = Backlog();
    if (ready > 0) {
      if (int result = Flush(); result != kDosOk) return result;
    }
    if (Backlog() < limits_.backlog_bytes) return kDosOk;
    // Also gives up when the descriptor was reported ready but took nothing, which would otherwise
    // loop without waiting. The backlog is kept here; only the new byte is refused.
    if (ready <= 0 || Backlog() == before) {
      stalled_ = true;
      failure_ = name_ + " took nothing for " + DurationText(static_cast<uint64_t>(limits_.full_wait_ms));
      return kDosDeviceNotReady;
    }
  }
}

int PrinterSink::Write(uint8_t byte) {
  const bool at_once = stalled_ || failing_;
  int result = kDosOk;
  if (at_once || Backlog() >= limits_.backlog_bytes) result = Flush();
  // While stalled, older bytes still waiting mean refusal at once, so the full wait is not
  // repeated for every byte.
  if (result == kDosOk && stalled_ && Backlog() > 0) result = kDosDeviceNotReady;
  if (result == kDosOk && Backlog() >= limits_.backlog_bytes) result = MakeRoom();
  if (result != kDosOk) {
    losses_.Add(failure_, 1);
    return result;
  }
  const uint64_t now = clock_.MonotonicNanoseconds();
  // An empty backlog restarts the stall clock; otherwise idle time between reports would count as
  // time the destination took nothing.
  if (Backlog() == 0) last_progress_ns_ = now;
  if (unoffered_++ == 0) first_unoffered_ns_ = now;
  backlog_.push_back(byte);
  // With the default limits, bytes wait here until 4096 have been collected or the first is 10 ms
  // old. The age is looked at only when another byte comes or Drain is called.
  if (!at_once && unoffered_ < chunk_bytes_ && now - first_unoffered_ns_ < limits_.hold_ns) return kDosOk;
  // A failing flush has counted the byte with the rest of the backlog.
  if (int flushed = Flush(); flushed != kDosOk) return flushed;
  // The older backlog was empty to get here while stalled, so the one byte left is the new one. It
  // is taken back, since the caller is told it was not accepted.
  if (stalled_ && Backlog() > 0) {
    backlog_.pop_back();
    losses_.Add(failure_, 1);
    return kDosDeviceNotReady;
  }
  return kDosOk;
}

// The result is not passed on: lost bytes are already in the losses, and the flags make the next
// Write try the destination at once.
void PrinterSink::Drain() { Flush(); }

}  // namespace pelkova
