#include "platform/terminal/terminal_console.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <vector>

#include "platform/terminal/curses_library.h"

namespace pelkova {
namespace {

// Blocks SIGWINCH for the lifetime of the guard. Curses learns of a resize
// in its signal handler; with the signal held back until ppoll() lets it in,
// a resize between reading input and going to sleep still wakes the wait.
class ResizeSignalHeld {
 public:
  ResizeSignalHeld() {
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &resize, &outside_);
  }
  ~ResizeSignalHeld() { pthread_sigmask(SIG_SETMASK, &outside_, nullptr); }
  ResizeSignalHeld(const ResizeSignalHeld&) = delete;
  ResizeSignalHeld& operator=(const ResizeSignalHeld&) = delete;
  const sigset_t& Outside() const { return outside_; }

 private:
  sigset_t outside_;
};

}  // namespace

void TerminalConsole::Wait(const WaitRequest& request) {
  TakeSignals();
  if (!Start()) throw HostShutdown(SIGHUP);

  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> deadline;
  if (request.timeout_ms >= 0) deadline = Clock::now() + std::chrono::milliseconds(request.timeout_ms);

  std::vector<pollfd> fds;
  fds.push_back({STDIN_FILENO, POLLIN, 0});
  fds.push_back({signals_.ReadFd(), POLLIN, 0});
  for (const WatchedDescriptor& watched : request.watch) fds.push_back({watched.fd, watched.events, 0});

  const ResizeSignalHeld held;
  for (;;) {
    ReadInput();
    Present();
    if (input_.HasKey()) return;

    timespec timeout{};
    if (deadline) {
      const auto left = std::max(Clock::duration::zero(), *deadline - Clock::now());
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
      timeout.tv_sec = seconds.count();
      timeout.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count();
    }
    for (pollfd& fd : fds) fd.revents = 0;
    const int ready = ppoll(fds.data(), fds.size(), deadline ? &timeout : nullptr, &held.Outside());
    const int poll_error = errno;
    TakeSignals();
    if (ready < 0) {
      if (poll_error == EINTR) continue;
      return;
    }
    if (ready == 0) return;
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents != 0) return;
    }
    // The terminal is gone: nobody is left to answer a question.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw HostShutdown(SIGHUP);
  }
}

void TerminalConsole::TakeSignals() {
  std::optional<int> shutdown;
  bool resumed = false;
  while (auto signal_number = signals_.Take()) {
    if (*signal_number == SIGCONT) {
      resumed = true;
    } else if (!shutdown) {
      shutdown = *signal_number;
    }
  }
  if (shutdown) throw HostShutdown(*shutdown);
  if (resumed && screen_ != nullptr) {
    // Whoever had the terminal meanwhile may have changed its modes.
    curses_->reset_prog_mode();
    output_.RepaintAll();
  }
}

}  // namespace pelkova
