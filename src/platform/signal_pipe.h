#pragma once
// The signals that end or resume the program, turned into bytes on a pipe so
// that a wait in poll() sees them as input instead of being interrupted at an
// arbitrary point. The handlers must be in place before curses starts, which
// installs its own for SIGINT and SIGTERM only where none is set.
//
// SIGXFSZ is ignored meanwhile: a write past the file-size limit (ulimit -f)
// must fail with EFBIG, which the file services report as a full disk, so
// that a save keeps the old file and says so instead of ending the program.

#include <signal.h>

#include <array>
#include <optional>

namespace pelkova {

class SignalPipe {
 public:
  // SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGCONT.
  static constexpr std::array<int, 5> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCONT};

  // Installs the handlers. Pipes may nest: the innermost one gets the
  // signals, and its end gives them back to the one around it.
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // False when no pipe could be made; the signals then keep their old
  // actions (SIGXFSZ is ignored all the same).
  bool Installed() const { return read_fd_ >= 0; }
  // The descriptor to poll for POLLIN.
  int ReadFd() const { return read_fd_; }
  // The next signal that arrived, without blocking.
  std::optional<int> Take();

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
  int outer_fd_ = -1;
  std::array<struct sigaction, kSignals.size()> previous_{};
  struct sigaction previous_file_size_ {};
};

}  // namespace pelkova
