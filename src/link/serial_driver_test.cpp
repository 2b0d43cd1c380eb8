/*
 * Checks the driver in two settings. On the scripted line, the fixture's wait hook and the port's
 * WaitReadable both end in ScriptedLine::Wait, which moves a settable clock to the next arrival or
 * the end of the wait, so times can be compared exactly without real sleeping. On pseudo-terminals
 * the same driver runs against the system clock, where elapsed time gets a lower bound and sleeps
 * are counted to show that it does not spin. In both fixtures the driver is declared last, because
 * it uses the members before it.
 */
#include "link/serial_driver.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/pseudo_terminal.h"
#include "tests/support/radio_pty.h"
#include "tests/support/serial_tree.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

constexpr uint64_t kMs = 1'000'000;

// A tick length in nanoseconds, a little over 54.9 ms.
constexpr double kTickNs = 65536.0 * 1e9 / 1193182.0;

// The cast truncates, so 1 ns is added to land just inside the tick instead of just before it.
uint64_t TickStartNs(uint64_t tick) { return static_cast<uint64_t>(tick * kTickNs) + 1; }

// A device whose received bytes arrive when the test says, on a settable
// clock, and which notes what the driver does to it.
class ScriptedLine {
 public:
  struct Written {
    uint64_t at_ns;
    uint8_t byte;
  };
  struct BreakChange {
    uint64_t at_ns;
    bool on;
  };

  explicit ScriptedLine(SettableClock& clock) : clock_(clock) {}

  void Arrive(uint64_t at_ns, std::vector<uint8_t> bytes) {
    for (uint8_t byte : bytes) incoming_.push_back({at_ns, byte});
    // Read and Wait look only at the front, so the earliest byte has to be there. A stable sort
    // keeps bytes of the same moment in the order they were given.
    std::stable_sort(incoming_.begin(), incoming_.end(),
                     [](const Written& a, const Written& b) { return a.at_ns < b.at_ns; });
  }

  size_t Write(std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) written_.push_back({clock_.MonotonicNanoseconds(), byte});
    return bytes.size();
  }
  size_t Read(std::span<uint8_t> into) {
    size_t n = 0;
    // Stops at the first byte that is not yet due; because the list is sorted, nothing behind it
    // can be due either.
    while (n < into.size() && n < incoming_.size() && incoming_[n].at_ns <= clock_.MonotonicNanoseconds()) {
      into[n] = incoming_[n].byte;
      ++n;
    }
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<long>(n));
    return n;
  }
  // Time passes until the next byte or the end of the wait.
  void Wait(uint64_t timeout_ns) {
    ++waits_;
    const uint64_t now = clock_.MonotonicNanoseconds();
    uint64_t until = now + timeout_ns;
    // A byte that is already due makes the wait take no time. Without the inner max, a byte due at
    // 100 with the clock at 150 would give until = 100, and the unsigned until - now below would
    // wrap to a huge advance.
    if (!incoming_.empty()) until = std::min(until, std::max(now, incoming_.front().at_ns));
    clock_.Advance(until - now);
  }
  void SetBreak(bool on) { breaks_.push_back({clock_.MonotonicNanoseconds(), on}); }

  const std::vector<Written>& WrittenBytes() const { return written_; }
  const std::vector<BreakChange>& Breaks() const { return breaks_; }
  int Waits() const { return waits_; }
  // The driver watches a descriptor only from 0 up, so -1 leaves the request's watch list empty.
  int descriptor = -1;
  std::vector<uint16_t> line_settings;

 private:
  SettableClock& clock_;
  // Here at_ns is the moment the byte becomes readable; in written_ it is the moment the driver
  // sent it.
  std::vector<Written> incoming_;
  std::vector<Written> written_;
  std::vector<BreakChange> breaks_;
  // Counts the driver's own sleeps on the device and, unless the test holds the program's wait,
  // those of the hook as well.
  int waits_ = 0;
};

// A handle on the shared line. The line outlives each handle, so its record of writes, breaks and
// settings carries on across a reopen, and destroying the handle is what counts as closing the
// device.
class ScriptedPort final : public SerialPort {
 public:
  ScriptedPort(ScriptedLine& line, int& closes) : line_(line), closes_(closes) {}
  ~ScriptedPort() override { ++closes_; }
  void SetLine(uint16_t divisor) override { line_.line_settings.push_back(divisor); }
  size_t Write(std::span<const uint8_t> bytes) override { return line_.Write(bytes); }
  size_t Read(std::span<uint8_t> into) override { return line_.Read(into); }
  void WaitReadable(uint64_t timeout_ns) override { line_.Wait(timeout_ns); }
  void SetBreak(bool on) override { line_.SetBreak(on); }
  // Nothing to wait for: Write records its bytes at once.
  void Drain() override {}
  int Descriptor() const override { return line_.descriptor; }

 private:
  ScriptedLine& line_;
  int& closes_;
};

class ScriptedPorts final : public SerialPorts {
 public:
  explicit ScriptedPorts(ScriptedLine& line) : line_(line) {}
  std::unique_ptr<SerialPort> Open(const std::string& path, int& error) override {
    opened.push_back(path);
    // Noted on entry, before the new device exists, so the number shows whether the driver let go
    // of the old one first.
    opened_after_closes.push_back(closes);
    // Any path with "missing" in it plays a device that does not exist; the fixture gives COM3
    // such a path.
    if (path.find("missing") != std::string::npos) {
      error = ENOENT;
      return nullptr;
    }
    error = 0;
    return std::make_unique<ScriptedPort>(line_, closes);
  }
  std::vector<std::string> opened;
  std::vector<int> opened_after_closes;  // how many devices had been closed at each open
  int closes = 0;

 private:
  ScriptedLine& line_;
};

class SerialDriverTest : public ::testing::Test {
 protected:
  // Starts just inside tick 1000 rather than at 0, so a test that begins at once has nearly a
  // whole tick ahead of its first tick change.
  SerialDriverTest() { clock_.Advance(TickStartNs(1000)); }

  // The program's wait: time passes as on the line, unless the test holds
  // it (a key waiting ends the program's wait at once).
  LinkHooks Hooks() {
    return {[this] { ++idle_steps_; },
            [this](const WaitRequest& request) {
              requests_.push_back(request);
              // The cast to unsigned relies on the driver asking for at least 1 ms; WaitUntil
              // returns early when no time is left, so zero and negative time-outs do not reach
              // this hook.
              if (!hold_program_wait_) line_.Wait(static_cast<uint64_t>(request.timeout_ms) * kMs);
            }};
  }

  uint64_t Now() const { return clock_.MonotonicNanoseconds(); }

  SettableClock clock_;
  ScriptedLine line_{clock_};
  ScriptedPorts ports_{line_};
  int idle_steps_ = 0;
  bool hold_program_wait_ = false;
  std::vector<WaitRequest> requests_;
  // Declared last and so destroyed first: closing its device increments the counter in ports_,
  // which must still exist then.
  SerialDriver driver_{ports_, clock_, {"/dev/one", "/dev/two", "/dev/missing", "/dev/four"}, Hooks()};
};

TEST_F(SerialDriverTest, OpensThePortsDeviceClosingThePreviousOneFirst) {
  EXPECT_EQ(driver_.OpenPort(), 0);
  EXPECT_EQ(driver_.OpenSerialPort(1, 11), 0);
  EXPECT_EQ(driver_.OpenSerialPort(2, 11), 0);
  EXPECT_EQ(driver_.OpenSerialPort(4, 12), 0);
  EXPECT_EQ(ports_.opened, (std::vector<std::string>{"/dev/one", "/dev/two", "/dev/four"}));
  // No device had been closed at the first open, one at the second and two at the third, so each
  // was closed before its successor was opened.
  EXPECT_EQ(ports_.opened_after_closes, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(line_.line_settings, (std::vector<uint16_t>{11, 11, 12}));
  EXPECT_EQ(driver_.OpenPort(), 4);
}

TEST_F(SerialDriverTest, ADeviceThatCannotBeOpenedLeavesASilentLineThatWaitsForNothing) {
  EXPECT_EQ(driver_.OpenSerialPort(1, 11), 0);
  EXPECT_EQ(driver_.OpenSerialPort(3, 11), ENOENT);
  EXPECT_FALSE(driver_.DeviceOpen());
  // The failed open has still closed COM1's device; the driver does not fall back to it.
  EXPECT_EQ(ports_.closes, 1);
  const uint64_t before = Now();
  const std::vector<uint8_t> bytes{1, 2, 3};
  driver_.SendBytes(bytes);
  EXPECT_EQ(driver_.ReceiveWithin(5), kNoByte);
  driver_.SendBreak();
  // With no device, ReceiveWithin returns after its first look and both pauses of the break return
  // at once, so the clock must not have moved at all.
  EXPECT_EQ(Now(), before);
  EXPECT_TRUE(line_.WrittenBytes().empty());
}

TEST_F(SerialDriverTest, AByteAlreadyWaitingIsReturnedWithoutWaiting) {
  driver_.OpenSerialPort(1, 11);
  line_.Arrive(Now(), {0x42, 0x43});
  const uint64_t before = Now();
  EXPECT_EQ(driver_.ReceiveWithin(5), 0x42);
  // The first call drained both bytes from the device, so this one comes out of the ring. The next
  // call finds the ring empty, asks the device again and gets nothing.
  EXPECT_EQ(driver_.TakeByte(), 0x43);
  EXPECT_EQ(driver_.TakeByte(), kNoByte);
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(line_.Waits(), 0);
}

TEST_F(SerialDriverTest, ASilentWaitEndsAtTheFifthTickChangeAlsoAcrossTheWrapOfTheLowByte) {
  driver_.OpenSerialPort(1, 11);
  // Mid-tick starts: a little over four ticks pass. 1023.5 crosses the low byte's wrap (255 to 0).
  for (const double start_tick : {1010.5, 1023.5, 1100.0}) {
    SCOPED_TRACE(start_tick);
    const uint64_t start = static_cast<uint64_t>(start_tick * kTickNs) + 1;
    // The clock only moves forward, so the starts must ascend with room between them: the wait
    // from 1010.5 ends at about 1015, well before 1023.5.
    clock_.Advance(start - Now());
    const uint64_t start_ticks = clock_.Ticks();
    EXPECT_EQ(driver_.ReceiveWithin(5), kNoByte);
    // From 1010.5 the changes to 1011, 1012, 1013, 1014 and 1015 use up the five ticks, so about
    // four and a half tick lengths pass.
    EXPECT_EQ(clock_.Ticks() - start_ticks, 5u);
    const double waited = static_cast<double>(Now() - start);
    EXPECT_GT(waited, 4.0 * kTickNs);
    EXPECT_LE(waited, 5.0 * kTickNs + 1e6);  // the program's wait is counted in whole ms
  }
}

TEST_F(SerialDriverTest, AByteArrivingDuringTheWaitEndsItThere) {
  driver_.OpenSerialPort(1, 11);
  const uint64_t start = Now();
  // At about 54.9 ms a tick, 130 ms falls in the third one: two sleeps run to their tick changes
  // and the byte cuts the third short.
  line_.Arrive(start + 130 * kMs, {0x99});
  EXPECT_EQ(driver_.ReceiveWithin(5), 0x99);
  EXPECT_EQ(Now(), start + 130 * kMs);
}

TEST_F(SerialDriverTest, TheIdleStepAndTheProgramsWaitRunOncePerTickWatchingTheDevice) {
  line_.descriptor = 17;
  driver_.OpenSerialPort(1, 11);
  EXPECT_EQ(driver_.ReceiveWithin(5), kNoByte);
  // Each program wait lasts until just past the next tick change, so five ticks need five waits,
  // each with an idle step before it.
  EXPECT_EQ(idle_steps_, 5);
  ASSERT_EQ(requests_.size(), 5u);
  for (const WaitRequest& request : requests_) {
    EXPECT_GT(request.timeout_ms, 0);
    // A whole tick of about 54.9 ms rounds up to 55, the largest time-out the driver can ask for
    // here.
    EXPECT_LE(request.timeout_ms, 55);
    ASSERT_EQ(request.watch.size(), 1u);
    EXPECT_EQ(request.watch[0].fd, 17);
    EXPECT_EQ(request.watch[0].events, POLLIN);
  }
}

TEST_F(SerialDriverTest, AProgramWaitThatEndsEarlyIsMadeUpOnTheDeviceWithoutSpinning) {
  driver_.OpenSerialPort(1, 11);
  hold_program_wait_ = true;
  EXPECT_EQ(driver_.ReceiveWithin(5), kNoByte);
  EXPECT_EQ(idle_steps_, 5);
  // The held hook lets no time pass and does not count, so these are sleeps on the device: one for
  // the rest of each of the five ticks, with one to spare.
  EXPECT_LE(line_.Waits(), 6);
}

TEST_F(SerialDriverTest, FlushReceiveDiscardsWhatTheRingAndTheDeviceHold) {
  driver_.OpenSerialPort(1, 11);
  line_.Arrive(Now(), {1, 2, 3});
  // Taking one byte moves all three into the ring, so 2 and 3 wait there while 4 and 5 are still
  // in the device. The flush has to empty both places.
  EXPECT_EQ(driver_.TakeByte(), 1);
  line_.Arrive(Now(), {4, 5});
  driver_.FlushReceive();
  EXPECT_EQ(driver_.TakeByte(), kNoByte);
  // A byte that arrives after the flush must come through, which shows that only the earlier ones
  // were dropped.
  line_.Arrive(Now(), {6});
  EXPECT_EQ(driver_.TakeByte(), 6);
}

TEST_F(SerialDriverTest, TheBreakHoldsTheLineBetweenTwoPausesWithoutBytesAndFlushesAfter) {
  driver_.OpenSerialPort(1, 11);
  const uint64_t start = Now();
  line_.Arrive(start + 20 * kMs, {0xEE});   // before the break
  line_.Arrive(start + 80 * kMs, {0xEF});   // after it, within the second pause
  line_.Arrive(start + 500 * kMs, {0x55});  // long after
  // The first pause runs to about 50 ms, the break to about 53 ms and the second pause to about
  // 103 ms, so 0xEE and 0xEF have both been received by the time of the flush.
  driver_.SendBreak();
  const uint64_t end = Now();
  ASSERT_EQ(line_.Breaks().size(), 2u);
  EXPECT_TRUE(line_.Breaks()[0].on);
  EXPECT_FALSE(line_.Breaks()[1].on);
  EXPECT_GE(line_.Breaks()[0].at_ns, start + 50 * kMs);
  // Two characters of 10 bits at 10473 baud take 1.91 ms.
  EXPECT_GE(line_.Breaks()[1].at_ns - line_.Breaks()[0].at_ns, 1'910'000u);
  EXPECT_GE(end, line_.Breaks()[1].at_ns + 50 * kMs);
  EXPECT_LT(end, start + 200 * kMs);
  EXPECT_TRUE(line_.WrittenBytes().empty());
  // Five ticks from about 103 ms end before 400 ms, with 0x55 still to come at 500 ms; the ten
  // ticks of the next call reach past it.
  EXPECT_EQ(driver_.ReceiveWithin(5), kNoByte);
  EXPECT_EQ(driver_.ReceiveWithin(10), 0x55);
}

TEST(SerialDevicePathsTest, ComePelkovaComSettingsWithTheFirstFourSerialDevicesAsDefaults) {
  const std::map<std::string, std::string> settings = {
      {"PELKOVA_COM1", "/dev/pts/7"}, {"PELKOVA_COM3", "/tmp/radio-on-com3"}, {"PELKOVA_COM4", ""}};
  const SerialDevicePaths paths = SerialDevicePathsFromEnvironment([&settings](const char* name) -> const char* {
    const auto found = settings.find(name);
    // Stands in for getenv: COM2 has no entry and yields null, while COM4 yields an empty string.
    // Both must end in the default path.
    return found == settings.end() ? nullptr : found->second.c_str();
  });
  EXPECT_EQ(paths[0], "/dev/pts/7");
  EXPECT_EQ(paths[1], "/dev/ttyS1");
  EXPECT_EQ(paths[2], "/tmp/radio-on-com3");
  EXPECT_EQ(paths[3], "/dev/ttyS3");
}

}  // namespace
}  // namespace pelkova

namespace pelkova {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The real devices, with the driver's sleeps on them counted.
class CountingPorts final : public SerialPorts {
 public:
  // Passes everything on to the real device and counts only WaitReadable. The counter belongs to
  // CountingPorts, so the count goes on when the driver closes one device and opens another.
  class Port final : public SerialPort {
   public:
    Port(std::unique_ptr<SerialPort> device, int& waits) : device_(std::move(device)), waits_(waits) {}
    void SetLine(uint16_t divisor) override { device_->SetLine(divisor); }
    size_t Write(std::span<const uint8_t> bytes) override { return device_->Write(bytes); }
    size_t Read(std::span<uint8_t> into) override { return device_->Read(into); }
    void WaitReadable(uint64_t timeout_ns) override {
      ++waits_;
      device_->WaitReadable(timeout_ns);
    }
    void SetBreak(bool on) override { device_->SetBreak(on); }
    void Drain() override { device_->Drain(); }
    int Descriptor() const override { return device_->Descriptor(); }

   private:
    std::unique_ptr<SerialPort> device_;
    int& waits_;
  };

  std::unique_ptr<SerialPort> Open(const std::string& path, int& error) override {
    std::unique_ptr<SerialPort> device = devices_.Open(path, error);
    // A failed open is handed on as null, with the reason that devices_ left in error.
    if (!device) return nullptr;
    return std::make_unique<Port>(std::move(device), device_waits);
  }
  int device_waits = 0;

 private:
  DeviceSerialPorts devices_;
};

// The driver on real pseudo-terminals and the system clock; the program's
// wait is a plain poll() on what the driver asks to watch.
class SerialDriverOnPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(com1_.Ok());
    ASSERT_TRUE(com2_.Ok());
  }

  LinkHooks Hooks() {
    return {[this] { ++idle_steps_; },
            [this](const WaitRequest& request) {
              ++program_waits_;
              std::vector<pollfd> fds;
              for (const WatchedDescriptor& watched : request.watch) fds.push_back({watched.fd, watched.events, 0});
              // With nothing to watch this is a plain sleep for the time-out. poll also reports a
              // hang-up without being asked for it, so it can return early with no byte to read.
              poll(fds.data(), fds.size(), request.timeout_ms);
            }};
  }

  testing::PseudoTerminal com1_;
  testing::PseudoTerminal com2_;
  SystemClock clock_;
  CountingPorts ports_;
  int idle_steps_ = 0;
  int program_waits_ = 0;
  SerialDriver driver_{ports_, clock_, {com1_.DevicePath(), com2_.DevicePath(), "", ""}, Hooks()};
};

TEST_F(SerialDriverOnPtyTest, BytesGoOutAndComeInAndASilentLineTimesOutAfterFiveTicks) {
  ASSERT_EQ(driver_.OpenSerialPort(1, 11), 0);
  const std::vector<uint8_t> frame{0xC0, 0x00, 0x00, 0x06};
  driver_.SendBytes(frame);
  EXPECT_EQ(com1_.Receive(), frame);
  // The three bytes may be picked up in a single read; the later calls then take theirs from the
  // ring.
  com1_.Send({0x00, 0x7F, 0xFF});
  EXPECT_EQ(driver_.ReceiveWithin(5), 0x00);
  EXPECT_EQ(driver_.ReceiveWithin(5), 0x7F);
  EXPECT_EQ(driver_.ReceiveWithin(5), 0xFF);

  const auto start = steady_clock::now();
  const uint64_t start_ticks = clock_.Ticks();
  EXPECT_EQ(driver_.ReceiveWithin(5), kNoByte);
  EXPECT_EQ(clock_.Ticks() - start_ticks, 5u);
  // The wait may begin just before a tick change, so only four whole ticks of about 54.9 ms are
  // certain, a little over 219 ms.
  EXPECT_GE(steady_clock::now() - start, milliseconds(219));
  // A sleep or two per tick, not a spin.
  EXPECT_LE(idle_steps_, 6);
  // Sleeps in the program's wait and on the device are added up, because the driver moves from one
  // to the other within a tick; a busy loop would pass 30 quickly.
  EXPECT_LE(program_waits_ + ports_.device_waits, 30);
}

TEST_F(SerialDriverOnPtyTest, TheBreakSendsNothingAndDiscardsWhatCameBeforeIt) {
  ASSERT_EQ(driver_.OpenSerialPort(1, 11), 0);
  com1_.Send({1, 2, 3});
  const auto start = steady_clock::now();
  driver_.SendBreak();
  // The two pauses of 50 ms alone make 100; the break between them adds a few more.
  EXPECT_GE(steady_clock::now() - start, milliseconds(100));
  EXPECT_TRUE(com1_.Receive().empty());
  EXPECT_EQ(driver_.TakeByte(), kNoByte);
  com1_.Send({4});
  // The line must still receive after the break; only what came before the end of the flush is
  // gone.
  EXPECT_EQ(driver_.ReceiveWithin(5), 4);
}

TEST_F(SerialDriverOnPtyTest, OpeningAnotherPortClosesTheFirstAndTalksOnTheSecond) {
  ASSERT_EQ(driver_.OpenSerialPort(1, 11), 0);
  driver_.SendBytes(std::vector<uint8_t>{0xA1});
  EXPECT_EQ(com1_.Receive(), (std::vector<uint8_t>{0xA1}));
  ASSERT_EQ(driver_.OpenSerialPort(2, 11), 0);
  EXPECT_TRUE(com1_.DeviceClosed());
  driver_.SendBytes(std::vector<uint8_t>{0xB2});
  EXPECT_EQ(com2_.Receive(), (std::vector<uint8_t>{0xB2}));
  // The first terminal stays silent after the switch, so 0xB2 went to the second one only.
  EXPECT_TRUE(com1_.Receive().empty());
  com2_.Send({0x22});
  EXPECT_EQ(driver_.ReceiveWithin(5), 0x22);
  // And back again: the same device opens a second time.
  ASSERT_EQ(driver_.OpenSerialPort(1, 11), 0);
  com1_.Send({0x11});
  EXPECT_EQ(driver_.ReceiveWithin(5), 0x11);
}

// A short name and a /dev/serial/by-id name both lead to the device, as
// udev lays out its links (here to a pseudo-terminal).
TEST(SerialDriverNamesTest, APortSettingMayBeAShortNameOrAByIdName) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  const testing::TempDirectory directory;
  testing::SerialTree host(directory.Path());
  // A link named ttyUSB0 in the test's own device tree leads to the pseudo-terminal, and the by-id
  // entry leads to ttyUSB0 in turn.
  std::filesystem::create_symlink(pty.DevicePath(), host.Node("ttyUSB0"));
  host.AddById("usb-1a86_USB_Serial-if00-port0", "ttyUSB0");
  SystemClock clock;
  DeviceSerialPorts devices;
  // The hooks do nothing, which is enough here: the test opens and sends but does not receive, so
  // the driver has no reason to wait.
  SerialDriver driver(devices, clock, {"ttyUSB0", "usb-1a86_USB_Serial-if00-port0", "ttyUSB9", ""},
                      {[] {}, [](const WaitRequest&) {}}, {.roots = host.Roots(), .trace_path = {}});
  for (int port : {1, 2}) {
    SCOPED_TRACE(port);
    ASSERT_EQ(driver.OpenSerialPort(port, 11), 0);
    // Both names reach the same terminal, so the port number is sent as the byte to tell the two
    // opens apart.
    driver.SendBytes(std::vector<uint8_t>{static_cast<uint8_t>(port)});
    EXPECT_EQ(pty.Receive(), (std::vector<uint8_t>{static_cast<uint8_t>(port)}));
  }
  EXPECT_EQ(driver.OpenSerialPort(3, 11), ENOENT);
  // The diagnosis names the path that the short name was resolved to under the test's roots, not
  // the bare setting ttyUSB9.
  EXPECT_EQ(driver.DiagnoseOpenFailure(ENOENT).device, host.Node("ttyUSB9").string());
}

TEST_F(SerialDriverOnPtyTest, ALineThatHangsUpTimesOutWithoutSpinning) {
  ASSERT_EQ(driver_.OpenSerialPort(1, 11), 0);
  com1_.HangUp();
  const auto start = steady_clock::now();
  // A hung-up line can end the program's wait at once, yet the driver must still let its five
  // ticks pass and report no byte, within the same limit of 30 sleeps as a line that is merely
  // silent.
  EXPECT_EQ(driver_.ReceiveWithin(5), kNoByte);
  EXPECT_GE(steady_clock::now() - start, milliseconds(219));
  EXPECT_LE(program_waits_ + ports_.device_waits, 30);
}

}  // namespace
}  // namespace pelkova
