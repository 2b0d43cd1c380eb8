/*
 * Puts a simulated radio behind a pseudo-terminal and keeps the timing of a serial line. Serve
 * reads the host's bytes, gives each to the radio with the time it would have fully arrived, and
 * queues the answers by due time until they are written out. Open must succeed first; Serve then
 * runs on the caller's thread or, through Start, on its own until a stop or a hang-up. After a
 * hang-up the host gets time to read the last bytes before the line closes.
 */
#include "tests/support/radio_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace pelkova::testing {
namespace {

constexpr uint64_t kBitsPerByte = 10;
// The kernel hands what is written to the master on to the device side
// from a work queue: until then the host's input queue looks empty.
constexpr uint64_t kHandOverNs = 20'000'000;
// A host that reads nothing for this long is not waited for.
constexpr uint64_t kHostReadsWithinNs = 1'000'000'000;
constexpr int kQueueLookMs = 1;

uint64_t Now() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// One byte on its way to the host; due_ns is the time on the Now() clock when it would have
// crossed the line completely.
struct Outgoing {
  uint64_t due_ns;
  uint8_t byte;
};

}  // namespace

RadioPty::RadioPty(SimulatedRadio& radio, Options options) : radio_(radio), options_(options) {}

// The thread must be joined before the descriptors it polls are closed.
RadioPty::~RadioPty() {
  Stop();
  CloseLine();
  for (int& fd : stop_pipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void RadioPty::CloseLine() {
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  master_ = -1;
  slave_ = -1;
}

// Returns an empty string on success, otherwise the failed call and its error; what was opened by
// then stays open until CloseLine.
std::string RadioPty::Open() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return Reason("posix_openpt");
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) return Reason("unlockpt");
  std::array<char, 128> name{};
  if (ptsname_r(master_, name.data(), name.size()) != 0) return Reason("ptsname_r");
  device_path_ = name.data();
  // This side stays open so that the raw settings can be made here and LetHostTakeTheRest can ask
  // what the host has yet to read.
  slave_ = open(device_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return Reason("open");
  termios line{};
  if (tcgetattr(slave_, &line) != 0) return Reason("tcgetattr");
  // Without raw mode the terminal would echo the radio's bytes back as if the host had sent them,
  // and would translate line ends.
  cfmakeraw(&line);
  if (tcsetattr(slave_, TCSANOW, &line) != 0) return Reason("tcsetattr");
  // A full queue must not block the loop in write.
  if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) return Reason("fcntl");
  if (pipe2(stop_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return Reason("pipe2");
  return {};
}

void RadioPty::Serve() {
  // Pacing wants wake-ups on time, not up to 50 us late.
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  // At 9600 bit/s a byte takes 10 * 1,000,000,000 / 9600 = 1,041,666 ns; unpaced it takes none.
  const uint64_t byte_ns = options_.paced ? kBitsPerByte * 1'000'000'000ull / options_.bit_rate : 0;
  std::vector<Outgoing> out;
  std::vector<uint8_t> due;
  std::array<uint8_t, 4096> in{};
  uint64_t receive_free = 0;  // when the line from the host is next idle
  uint64_t send_free = 0;     // when the line to the host is next idle
  uint64_t last_received = 0;
  uint64_t last_sent = 0;
  bool hanging_up = false;

  for (;;) {
    const uint64_t now = Now();
    size_t ready = 0;
    while (ready < out.size() && out[ready].due_ns <= now) ++ready;
    if (ready > 0) {
      due.clear();
      for (size_t i = 0; i < ready; ++i) due.push_back(out[i].byte);
      out.erase(out.begin(), out.begin() + static_cast<long>(ready));
      // A host that does not read loses what does not fit, as on a real line.
      const ssize_t n = write(master_, due.data(), due.size());
      if (n > 0) bytes_out_ += static_cast<uint64_t>(n);
      last_sent = Now();
    }
    if (radio_.HungUp() && !hanging_up) {
      hanging_up = true;
      if (options_.hanging_up) options_.hanging_up();
    }
    // Answers already queued still go out after the radio has hung up.
    if (radio_.HungUp() && out.empty()) break;

    std::array<pollfd, 3> fds{{{master_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}, {options_.stop_fd, POLLIN, 0}}};
    timespec timeout{};
    timespec* limit = nullptr;
    // With nothing queued there is no time limit, and only input or a stop ends the wait.
    if (!out.empty()) {
      const uint64_t left = out.front().due_ns > Now() ? out.front().due_ns - Now() : 0;
      timeout = {static_cast<time_t>(left / 1'000'000'000ull), static_cast<long>(left % 1'000'000'000ull)};
      limit = &timeout;
    }
    const int polled = ppoll(fds.data(), options_.stop_fd >= 0 ? 3 : 2, limit, nullptr);
    if (polled < 0 && errno != EINTR) break;
    if (polled <= 0) continue;
    if (fds[1].revents != 0 || fds[2].revents != 0) break;
    if ((fds[0].revents & POLLIN) == 0) {
      if (fds[0].revents != 0) usleep(10'000);  // no reader on the other side yet
      continue;
    }
    const ssize_t n = read(master_, in.data(), in.size());
    if (n <= 0) continue;
    const uint64_t arrival = Now();
    for (ssize_t i = 0; i < n; ++i) {
      ++bytes_in_;
      // The gap runs from the end of the previous byte, and the first byte has none before it.
      if (last_received != 0 && arrival > last_received + options_.break_gap_ns) radio_.Break();
      // Bytes read in one go are spread out again: with byte_ns at 1000, three that arrive at 5000
      // are complete at 6000, 7000 and 8000.
      const uint64_t complete = std::max(arrival, receive_free) + byte_ns;
      receive_free = complete;
      last_received = complete;
      const std::optional<RadioAnswer> answer = radio_.Receive(in[static_cast<size_t>(i)]);
      if (!answer) continue;
      // A late answer leaves the line free for others meanwhile.
      const bool on_time = answer->delay_ns == 0;
      uint64_t at = complete + answer->delay_ns;
      for (uint8_t byte : answer->bytes) {
        if (on_time) at = std::max(at, send_free);
        at += byte_ns;
        if (on_time) send_free = at;
        out.push_back({at, byte});
      }
      // A late answer may be due after one queued behind it. The sort must be stable, since
      // unpaced bytes of one answer share a due time and would otherwise change places.
      std::stable_sort(out.begin(), out.end(),
                       [](const Outgoing& a, const Outgoing& b) { return a.due_ns < b.due_ns; });
    }
  }
  if (radio_.HungUp()) {
    LetHostTakeTheRest(last_sent);
    CloseLine();
  }
}

// An empty queue counts as read only once it has been seen filled or the hand-over time has
// passed: after a last write at 100 ms, empty at 110 ms proves nothing, at 120 ms it ends the
// wait.
void RadioPty::LetHostTakeTheRest(uint64_t last_write_ns) {
  const uint64_t give_up = Now() + kHostReadsWithinNs;
  bool seen_queued = false;
  for (uint64_t now = Now(); now < give_up; now = Now()) {
    int queued = 0;
    if (ioctl(slave_, FIONREAD, &queued) != 0) return;
    if (queued > 0) {
      seen_queued = true;
    } else if (seen_queued || now >= last_write_ns + kHandOverNs) {
      return;
    }
    std::array<pollfd, 2> fds{{{stop_pipe_[0], POLLIN, 0}, {options_.stop_fd, POLLIN, 0}}};
    if (poll(fds.data(), options_.stop_fd >= 0 ? 2 : 1, kQueueLookMs) > 0) return;
  }
}

void RadioPty::Start() {
  thread_ = std::thread([this] { Serve(); });
}

void RadioPty::Stop() {
  // Does nothing when no thread was started or it has been joined already, so the destructor may
  // call it again.
  if (!thread_.joinable()) return;
  const char stop = 1;
  // Nothing takes this byte out of the pipe, so it ends the wait in LetHostTakeTheRest as well as
  // the one in Serve.
  const ssize_t written = write(stop_pipe_[1], &stop, 1);
  static_cast<void>(written);  // a full pipe already holds a stop
  thread_.join();
}

}  // namespace pelkova::testing
