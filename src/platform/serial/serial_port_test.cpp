/*
 * Drives DeviceSerialPort through a pseudo-terminal: the port opens the device side, while the
 * test plays the radio with Send, Receive and HangUp. The fixture hands each test a port that is
 * already open and set to divisor 11. Since an open port shuts out other opens, tests that need a
 * descriptor of their own first reset port_. Timing checks leave some slack around the requested
 * waits, and the check that depends on not being root runs through RunUnprivileged.
 */
#include "platform/serial/serial_port.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "tests/support/forked_check.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using std::chrono::steady_clock;
using testing::PseudoTerminal;

TEST(BitRateTest, DivisorElevenIsAbout10473Baud) {
  // 115200 / 11 is 10472.7; adding half the divisor first gives 115205 / 11, which truncates to
  // 10473 instead of 10472.
  EXPECT_EQ(BitRateForDivisor(11), 10473u);
  EXPECT_EQ(BitRateForDivisor(1), 115200u);
  EXPECT_EQ(BitRateForDivisor(12), 9600u);
}

class DeviceSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.Ok());
    // Starts at a value that Open does not leave on success, so the 0 below must have been written
    // by it.
    int error = -1;
    port_ = ports_.Open(pty_.DevicePath(), error);
    ASSERT_NE(port_, nullptr);
    EXPECT_EQ(error, 0);
    port_->SetLine(11);
  }

  // Collects for the whole period instead of stopping at the first bytes, because a transfer may
  // arrive in pieces: 256 bytes need at least four reads of this 64-byte chunk. The 2 ms waits
  // keep the loop close to its end time when nothing comes.
  std::vector<uint8_t> ReadFor(int ms) {
    std::vector<uint8_t> bytes;
    const auto end = steady_clock::now() + std::chrono::milliseconds(ms);
    std::array<uint8_t, 64> chunk{};
    while (steady_clock::now() < end) {
      port_->WaitReadable(2'000'000);
      const size_t n = port_->Read(chunk);
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
    }
    return bytes;
  }

  PseudoTerminal pty_;
  DeviceSerialPorts ports_;
  // Declared last, so it is destroyed first and the port closes while the pseudo-terminal still
  // exists.
  std::unique_ptr<SerialPort> port_;
};

TEST_F(DeviceSerialPortTest, SetsARawLineAtTheCustomRate) {
  // Opened before the port, which later opens would find held.
  port_.reset();
  // Line settings belong to the terminal, not to a descriptor, so this one sees what SetLine does
  // through the port.
  const int fd = open(pty_.DevicePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  int error = -1;
  port_ = ports_.Open(pty_.DevicePath(), error);
  ASSERT_NE(port_, nullptr);
  port_->SetLine(11);
  termios2 line{};
  ASSERT_EQ(ioctl(fd, TCGETS2, &line), 0);
  close(fd);
  EXPECT_EQ(line.c_ospeed, 10473u);
  EXPECT_EQ(line.c_cflag & CBAUD, static_cast<tcflag_t>(BOTHER));
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(line.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
}

TEST_F(DeviceSerialPortTest, CarriesEveryByteValueBothWaysUnchanged) {
  // Covers the values a cooked terminal would change or swallow, such as carriage return, newline,
  // XON/XOFF and the interrupt character.
  std::vector<uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
  EXPECT_EQ(port_->Write(all), all.size());
  EXPECT_EQ(pty_.Receive(), all);
  pty_.Send(all);
  EXPECT_EQ(ReadFor(100), all);
}

TEST_F(DeviceSerialPortTest, WaitsForBytesWithoutSpinningAndReturnsWhenTheyCome) {
  const auto start = steady_clock::now();
  port_->WaitReadable(120'000'000);
  // 10 ms below the 120 ms asked for, as slack for the clock.
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(110));
  std::array<uint8_t, 8> chunk{};
  EXPECT_EQ(port_->Read(chunk), 0u);
  pty_.Send({0x5A});
  const auto sent = steady_clock::now();
  // The time-out is far beyond the 2 s limit below, so only the arriving byte can explain an early
  // return.
  port_->WaitReadable(5'000'000'000ull);
  EXPECT_LT(steady_clock::now() - sent, std::chrono::seconds(2));
  EXPECT_EQ(port_->Read(chunk), 1u);
  EXPECT_EQ(chunk[0], 0x5A);
}

TEST_F(DeviceSerialPortTest, TheBreakAndTheDrainAreAcceptedAndWriteNothing) {
  port_->SetBreak(true);
  port_->Drain();
  port_->SetBreak(false);
  EXPECT_TRUE(pty_.Receive().empty());
  EXPECT_EQ(port_->Write(std::vector<uint8_t>{1, 2}), 2u);
  EXPECT_EQ(pty_.Receive(), (std::vector<uint8_t>{1, 2}));
}

TEST_F(DeviceSerialPortTest, ALineThatHangsUpSleepsOutItsWaitsAndStopsBeingWatched) {
  EXPECT_GE(port_->Descriptor(), 0);
  pty_.HangUp();
  const auto start = steady_clock::now();
  std::array<uint8_t, 8> chunk{};
  // The first wait may end at once to show the hang-up; no later one does.
  for (int i = 0; i < 10; ++i) {
    // If poll reports POLLIN for the hang-up, this returns at once and the Read after it marks the
    // port as hung up. From then on the wait sleeps its full 20 ms, which keeps a polling caller
    // from spinning.
    port_->WaitReadable(20'000'000);
    EXPECT_EQ(port_->Read(chunk), 0u);
  }
  // Nine full waits of 20 ms make 180 ms, less 5 ms of slack.
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(175));
  EXPECT_EQ(port_->Descriptor(), -1);
  EXPECT_EQ(port_->Write(std::vector<uint8_t>{1}), 0u);
}

// Gives 1 or 0 as the terminal reports it, and -1 when the query fails, so a failure cannot pass
// for "not exclusive".
int ExclusiveMode(int fd) {
  int exclusive = -1;
  return ioctl(fd, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
}

TEST_F(DeviceSerialPortTest, ASecondOpenIsRefusedAtOnceUntilThePortIsClosed) {
  int error = 0;
  const auto start = steady_clock::now();
  // Both barriers end in EBUSY: the exclusive mode fails the open itself, and where root gets past
  // that, the non-blocking flock fails. The lock conflicts even within one process, because each
  // open has its own file description.
  EXPECT_EQ(ports_.Open(pty_.DevicePath(), error), nullptr);
  EXPECT_EQ(error, EBUSY);
  EXPECT_LT(steady_clock::now() - start, std::chrono::milliseconds(100));
  port_.reset();
  // The returned port is a temporary and closes again at the end of this statement.
  EXPECT_NE(ports_.Open(pty_.DevicePath(), error), nullptr);
  EXPECT_EQ(error, 0);
}

// The exclusive mode belongs to the terminal: with the other side of a
// pseudo-terminal kept open it would outlast a plain close.
TEST_F(DeviceSerialPortTest, TheExclusiveModeLastsAsLongAsThePortIsOpen) {
  port_.reset();
  // A plain open takes no flock, so the watcher does not stop the port from opening below, and it
  // can query the terminal both while the port is held and after it closes.
  const int watcher = open(pty_.DevicePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(watcher, 0);
  EXPECT_EQ(ExclusiveMode(watcher), 0);
  int error = -1;
  port_ = ports_.Open(pty_.DevicePath(), error);
  ASSERT_NE(port_, nullptr);
  EXPECT_EQ(ExclusiveMode(watcher), 1);
  port_.reset();
  EXPECT_EQ(ExclusiveMode(watcher), 0);
  close(watcher);
}

// Root passes the exclusive mode, so it shows only for another user: every
// open is refused while the port is held, and none once it is closed.
TEST_F(DeviceSerialPortTest, WhoeverIsNotRootCannotOpenAHeldPortAtAll) {
  // The fixture's port would otherwise still hold the terminal and refuse the open inside the
  // check.
  port_.reset();
  // Lets any user open the device, so that the refusal below comes from the exclusive mode and not
  // from file permissions.
  ASSERT_EQ(chmod(pty_.DevicePath().c_str(), 0666), 0);
  const testing::TempDirectory home;
  EXPECT_TRUE(testing::RunUnprivileged(home.Path(), [this] {
    int error = -1;
    std::unique_ptr<SerialPort> held = ports_.Open(pty_.DevicePath(), error);
    ASSERT_NE(held, nullptr) << error;
    const int other = open(pty_.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_EQ(other, -1);
    EXPECT_EQ(errno, EBUSY);
    held.reset();
    const int after = open(pty_.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(after, 0) << std::strerror(errno);
    if (after >= 0) close(after);
  }));
}

TEST(DeviceSerialPortsTest, AMissingDeviceGivesTheSystemsReason) {
  DeviceSerialPorts ports;
  int error = 0;
  EXPECT_EQ(ports.Open("/nonexistent/pelkova-radio", error), nullptr);
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace pelkova
