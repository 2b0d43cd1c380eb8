#include "platform/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace pelkova {
namespace {

// A signal handler has no object to reach, so the one write end it needs is
// the single piece of process-wide state here.
std::atomic<int> handler_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void WriteSignalByte(int signal_number) {
  const int saved_errno = errno;
  const int fd = handler_fd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const auto byte = static_cast<uint8_t>(signal_number);
    // A full pipe already holds enough wake-ups; nothing else can be done here.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

SignalPipe::SignalPipe() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &previous_file_size_);

  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  outer_fd_ = handler_fd.exchange(write_fd_);

  struct sigaction action {};
  action.sa_handler = WriteSignalByte;
  sigemptyset(&action.sa_mask);
  // Restarted system calls keep curses' own reads and writes intact; poll()
  // is never restarted, and the byte on the pipe wakes it in any case.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

SignalPipe::~SignalPipe() {
  if (Installed()) {
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    handler_fd.store(outer_fd_);
    close(read_fd_);
    close(write_fd_);
  }
  sigaction(SIGXFSZ, &previous_file_size_, nullptr);
}

std::optional<int> SignalPipe::Take() {
  if (!Installed()) return std::nullopt;
  uint8_t byte = 0;
  ssize_t n;
  do {
    n = read(read_fd_, &byte, 1);
  } while (n < 0 && errno == EINTR);
  if (n != 1) return std::nullopt;
  return byte;
}

}  // namespace pelkova
