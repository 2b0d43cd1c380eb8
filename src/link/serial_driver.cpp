/*
 * Moves bytes between a serial device and its callers, through a receive ring that fills only when
 * the driver looks. Taking, flushing, timed receiving and the break all reach the device through
 * DrainDevice, and the timed ones sleep in WaitUntil, at most one timer tick at a time. A null
 * device_ turns sends, waits and pauses into no-ops.
 */
#include "link/serial_driver.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace pelkova {
namespace {

constexpr uint64_t kBreakPauseNs = 50'000'000;
// At least two character times of 10 bits must pass in break; three leave room.
constexpr uint64_t kBreakCharacters = 3;
constexpr uint64_t kBitsPerCharacter = 10;
constexpr size_t kDrainChunk = 512;

}  // namespace

SerialDevicePaths SerialDevicePathsFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  SerialDevicePaths paths;
  for (int port = 1; port <= kSerialPortCount; ++port) {
    const std::string name = "PELKOVA_COM" + std::to_string(port);
    const char* value = getenv(name.c_str());
    // An empty variable counts as unset: PELKOVA_COM2 set to nothing gives /dev/ttyS1.
    paths[static_cast<size_t>(port - 1)] =
        value != nullptr && *value != '\0' ? value : "/dev/ttyS" + std::to_string(port - 1);
  }
  return paths;
}

SerialDriver::SerialDriver(SerialPorts& ports, const Clock& clock, SerialDevicePaths paths, LinkHooks hooks,
                           SerialOptions options)
    : ports_(ports),
      clock_(clock),
      paths_(std::move(paths)),
      hooks_(std::move(hooks)),
      roots_(std::move(options.roots)),
      trace_(std::move(options.trace_path), clock) {}

int SerialDriver::OpenSerialPort(int port, uint16_t divisor) {
  int error = 0;
  if (port >= 1 && port <= kSerialPortCount) {
    // Closed first, so that a device that admits one user at a time can be opened again.
    device_.reset();
    opened_device_ = ResolvePortSetting(DevicePath(port), roots_);
    device_ = ports_.Open(opened_device_, error);
    trace_.Opened(port, DevicePath(port), opened_device_, error);
  } else if (!device_) {
    error = ENXIO;
  }
  if (device_) device_->SetLine(divisor);
  // Both are recorded even after a failed open; SendBreak later derives its length from the
  // divisor.
  divisor_ = divisor;
  open_port_ = port;
  return error;
}

PortDiagnosis SerialDriver::DiagnoseOpenFailure(int error) const {
  // The qualifier is needed: the bare name would find this member, which takes only an error.
  return pelkova::DiagnoseOpenFailure(opened_device_, error, roots_, CurrentPortUser());
}

void SerialDriver::SendBytes(std::span<const uint8_t> bytes) {
  trace_.Sent(bytes);
  // A device that takes nothing is not reported: the missing reply shows it.
  if (device_) device_->Write(bytes);
}

void SerialDriver::DrainDevice() {
  if (!device_) return;
  std::array<uint8_t, kDrainChunk> chunk;
  for (;;) {
    const size_t n = device_->Read(chunk);
    for (size_t i = 0; i < n; ++i) ring_.Put(chunk[i]);
    // A short read is taken as the device being empty for now; exactly 512 waiting bytes cost a
    // second read.
    if (n < chunk.size()) return;
  }
}

int SerialDriver::TakeUntraced() {
  if (ring_.Empty()) DrainDevice();
  return ring_.Take();
}

int SerialDriver::TakeByte() {
  const int byte = TakeUntraced();
  if (byte != kNoByte) trace_.Received(static_cast<uint8_t>(byte));
  return byte;
}

void SerialDriver::FlushReceive() {
  // Gathered so that the trace is told of the lot in one call, and not at all when nothing was
  // waiting.
  std::vector<uint8_t> discarded;
  for (int byte = TakeUntraced(); byte != kNoByte; byte = TakeUntraced()) {
    discarded.push_back(static_cast<uint8_t>(byte));
  }
  if (!discarded.empty()) trace_.Discarded(discarded);
}

uint64_t SerialDriver::TickStart(uint64_t tick) const {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(tick) * kTimerDivisor * 1'000'000'000ull;
  // Rounded up, so that the result is not before the tick begins; the 128-bit product leaves room
  // for tick times divisor times 1e9.
  return static_cast<uint64_t>((scaled + kTimerInputHz - 1) / kTimerInputHz);
}

void SerialDriver::WaitUntil(uint64_t deadline_ns) {
  const uint64_t tick = clock_.Ticks();
  const uint64_t until = std::min(deadline_ns, TickStart(tick + 1));
  const uint64_t now = clock_.MonotonicNanoseconds();
  if (until <= now) return;
  if (tick != idle_tick_) {
    idle_tick_ = tick;
    hooks_.idle_step();
    WaitRequest request;
    // Rounded up to whole milliseconds: with 1 ns left this asks for 1 ms, where truncation would
    // ask for no wait at all.
    request.timeout_ms = static_cast<int>((until - now + 999'999) / 1'000'000);
    if (device_->Descriptor() >= 0) request.watch.push_back({device_->Descriptor(), POLLIN});
    hooks_.wait(request);
  } else {
    // The program's wait may end early (a key it is holding for later); the
    // rest of the tick is slept here, on the device alone.
    device_->WaitReadable(until - now);
  }
}

int SerialDriver::ReceiveWithin(int ticks) {
  int remaining = ticks;
  uint8_t previous = static_cast<uint8_t>(clock_.Ticks());
  for (;;) {
    const uint8_t now = static_cast<uint8_t>(clock_.Ticks());
    // The difference is taken modulo 256, so a step from 255 to 0 counts 1; a gap of 256 ticks
    // between two looks would count as none.
    remaining -= static_cast<uint8_t>(now - previous);
    previous = now;
    // Looked for before the count is judged, so a byte that came during the last sleep still wins
    // over the time-out.
    const int byte = TakeByte();
    if (byte != kNoByte || !device_) return byte;
    if (remaining <= 0) {
      trace_.TimeOut();
      return byte;
    }
    WaitUntil(UINT64_MAX);
  }
}

void SerialDriver::Pause(uint64_t ns) {
  if (!device_) return;
  const uint64_t deadline = clock_.MonotonicNanoseconds() + ns;
  while (clock_.MonotonicNanoseconds() < deadline) {
    DrainDevice();
    WaitUntil(deadline);
  }
}

void SerialDriver::SendBreak() {
  trace_.Break();
  Pause(kBreakPauseNs);
  if (device_) {
    // The floor of 1 keeps the division below defined. Divisor 11, about 10473 bit/s, makes the 30
    // bits last about 2.86 ms.
    const uint32_t rate = std::max<uint32_t>(BitRateForDivisor(divisor_), 1);
    device_->SetBreak(true);
    Pause(kBreakCharacters * kBitsPerCharacter * 1'000'000'000ull / rate);
    device_->Drain();
    device_->SetBreak(false);
  }
  Pause(kBreakPauseNs);
  FlushReceive();
}

}  // namespace pelkova
