// The Linux serial interface. The radio runs at a rate no standard speed
// constant names, so the line is set through termios2 with BOTHER; the C
// library's <termios.h> would clash with the kernel's structure and is kept
// out of this file.

#include "platform/serial/serial_port.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace pelkova {
namespace {

// A transmitter that takes no byte for this long is given up on for the
// bytes in hand; the missing reply then shows up in the protocol.
constexpr int kWriteRoomMs = 100;

timespec TimespecOf(uint64_t ns) {
  return {static_cast<time_t>(ns / 1'000'000'000ull), static_cast<long>(ns % 1'000'000'000ull)};
}

uint64_t SteadyNanoseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void SleepFor(uint64_t ns) {
  const uint64_t deadline = SteadyNanoseconds() + ns;
  for (uint64_t now = SteadyNanoseconds(); now < deadline; now = SteadyNanoseconds()) {
    const timespec left = TimespecOf(deadline - now);
    ppoll(nullptr, 0, &left, nullptr);
  }
}

class DeviceSerialPort final : public SerialPort {
 public:
  explicit DeviceSerialPort(int fd) : fd_(fd) {}
  ~DeviceSerialPort() override {
    // A run cut short while the line was held in break does not leave it there.
    ioctl(fd_, TIOCCBRK);
    // The exclusive mode belongs to the terminal, not to this descriptor: on
    // a pseudo-terminal whose other side stays open it would outlast the
    // close and refuse the next open, this program's own included.
    ioctl(fd_, TIOCNXCL);
    close(fd_);
  }
  DeviceSerialPort(const DeviceSerialPort&) = delete;
  DeviceSerialPort& operator=(const DeviceSerialPort&) = delete;

  void SetLine(uint16_t divisor) override {
    // A device that is no terminal (or a pseudo-terminal without modem
    // lines) refuses some of these with ENOTTY or EINVAL; it then carries
    // bytes as it is.
    termios2 line{};
    if (ioctl(fd_, TCGETS2, &line) == 0) {
      line.c_iflag = 0;
      line.c_oflag = 0;
      line.c_lflag = 0;
      line.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CIBAUD | CSIZE | PARENB | CSTOPB | CRTSCTS);
      line.c_cflag |= BOTHER | CS8 | CREAD | CLOCAL;
      line.c_ispeed = BitRateForDivisor(divisor);
      line.c_ospeed = BitRateForDivisor(divisor);
      // One byte satisfies a read, so that a read of 0 always means the line is gone.
      line.c_cc[VMIN] = 1;
      line.c_cc[VTIME] = 0;
      ioctl(fd_, TCSETS2, &line);
    }
    int rts = TIOCM_RTS;
    ioctl(fd_, TIOCMBIS, &rts);
    int dtr = TIOCM_DTR;
    ioctl(fd_, TIOCMBIC, &dtr);
  }

  size_t Write(std::span<const uint8_t> bytes) override {
    size_t written = 0;
    const uint64_t give_up = SteadyNanoseconds() + kWriteRoomMs * 1'000'000ull;
    while (written < bytes.size() && !hung_up_) {
      const ssize_t n = write(fd_, bytes.data() + written, bytes.size() - written);
      if (n > 0) {
        written += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) {
        hung_up_ = true;
        break;
      }
      const uint64_t now = SteadyNanoseconds();
      if (now >= give_up) break;
      pollfd room{fd_, POLLOUT, 0};
      const timespec left = TimespecOf(give_up - now);
      ppoll(&room, 1, &left, nullptr);
    }
    return written;
  }

  size_t Read(std::span<uint8_t> into) override {
    if (hung_up_ || into.empty()) return 0;
    for (;;) {
      const ssize_t n = read(fd_, into.data(), into.size());
      if (n > 0) return static_cast<size_t>(n);
      if (n < 0 && errno == EINTR) continue;
      // With VMIN 1 a read of 0 is the end of the line, as is EIO (a
      // pseudo-terminal whose other side has closed, an adapter pulled out).
      if (n == 0 || errno != EAGAIN) hung_up_ = true;
      return 0;
    }
  }

  void WaitReadable(uint64_t timeout_ns) override {
    const uint64_t deadline = SteadyNanoseconds() + timeout_ns;
    while (!hung_up_) {
      const uint64_t now = SteadyNanoseconds();
      if (now >= deadline) return;
      pollfd readable{fd_, POLLIN, 0};
      const timespec left = TimespecOf(deadline - now);
      const int ready = ppoll(&readable, 1, &left, nullptr);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (readable.revents & POLLIN) != 0) return;
      hung_up_ = true;  // POLLHUP, POLLERR or POLLNVAL without data
    }
    const uint64_t now = SteadyNanoseconds();
    if (now < deadline) SleepFor(deadline - now);
  }

  void SetBreak(bool on) override { ioctl(fd_, on ? TIOCSBRK : TIOCCBRK); }

  void Drain() override {
    // TCSBRK with a non-zero argument is tcdrain(), not a break.
    ioctl(fd_, TCSBRK, 1);
  }

  int Descriptor() const override { return hung_up_ ? -1 : fd_; }

 private:
  int fd_;
  bool hung_up_ = false;
};

}  // namespace

std::unique_ptr<SerialPort> DeviceSerialPorts::Open(const std::string& path, int& error) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  // Two programs on one line would each take the other's replies. The lock
  // stops the programs that lock (and root, whom the kernel lets past the
  // exclusive mode); the exclusive mode refuses every later open by anyone
  // else. A file system without locks leaves the exclusive mode alone to do it.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(fd);
    error = EBUSY;
    return nullptr;
  }
  ioctl(fd, TIOCEXCL);  // ENOTTY for a device that is no terminal: the lock still holds
  error = 0;
  return std::make_unique<DeviceSerialPort>(fd);
}

}  // namespace pelkova
