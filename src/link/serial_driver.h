#pragma once
// The byte-level link under the radio protocol: opens COM1..COM4 with the
// radio's line settings, keeps received bytes in the receive ring, waits for
// a byte with a time-out in timer ticks, and sends the line break that resets
// the radio's receiver. It knows nothing about frames.
//
// There is no receive interrupt: bytes move from the device into the ring
// whenever the driver looks. Every wait sleeps in the kernel until a byte
// arrives or the next timer tick; the first wait of each tick runs the
// program's idle step and its one wait function, so the clock keeps going,
// the screen shows the progress and the program still hears its signals.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "link/link_trace.h"
#include "link/port_diagnosis.h"
#include "link/port_listing.h"
#include "link/receive_ring.h"
#include "platform/clock.h"
#include "platform/serial/serial_port.h"
#include "platform/terminal/console.h"

namespace pelkova {

struct LinkHooks {
  // One turn of the program's background work.
  std::function<void()> idle_step;
  // The program's one wait: presents the screen and blocks until the
  // request's time-out (which the program may shorten for its own work), a
  // key or a watched descriptor. A time-out of -1 sets no limit of the link's own.
  std::function<void(const WaitRequest&)> wait;
};

inline constexpr int kSerialPortCount = 4;
using SerialDevicePaths = std::array<std::string, kSerialPortCount>;

// COM1..COM4 as PELKOVA_COM1..PELKOVA_COM4 name them through getenv,
// /dev/ttyS0../dev/ttyS3 where unset.
SerialDevicePaths SerialDevicePathsFromEnvironment(const std::function<const char*(const char*)>& getenv);

struct SerialOptions {
  // Where port settings are resolved and failed opens explained.
  SerialRoots roots;
  // PELKOVA_TRACE: the file every run is traced to; empty for none.
  std::string trace_path;
};

class SerialDriver {
 public:
  SerialDriver(SerialPorts& ports, const Clock& clock, SerialDevicePaths paths, LinkHooks hooks,
               SerialOptions options = {});

  // Opens COM port (1..4) with the UART divisor, after closing the device
  // opened before; the port's setting names the device by its path, its
  // /dev/serial/by-id name or its short name (ttyUSB0). A port outside 1..4
  // sets the line of the device already open again. 0, or the system's
  // reason (errno) the device could not be opened; without a device nothing
  // goes out, nothing arrives and nothing is waited for.
  int OpenSerialPort(int port, uint16_t divisor);
  // 0 before the first open, else the port opened last.
  int OpenPort() const { return open_port_; }
  bool DeviceOpen() const { return device_ != nullptr; }
  const std::string& DevicePath(int port) const { return paths_.at(static_cast<size_t>(port - 1)); }
  // Why the last open failed with error, and what would help.
  PortDiagnosis DiagnoseOpenFailure(int error) const;

  void SendBytes(std::span<const uint8_t> bytes);
  // The oldest received byte, or kNoByte; never waits.
  int TakeByte();
  // Waits for a byte for at most the given number of timer ticks, counted
  // on the low byte of the tick count.
  int ReceiveWithin(int ticks);
  void FlushReceive();
  // 50 ms, the line held in break for about three character times, 50 ms,
  // then everything received is discarded. No byte is written meanwhile.
  void SendBreak();

  const LinkHooks& Hooks() const { return hooks_; }
  LinkTrace& Trace() { return trace_; }

 private:
  void DrainDevice();
  // TakeByte, without a trace of the byte.
  int TakeUntraced();
  // One sleep: until the deadline or the next tick, whichever is first, or a byte.
  void WaitUntil(uint64_t deadline_ns);
  // Keeps receiving into the ring for the time given.
  void Pause(uint64_t ns);
  uint64_t TickStart(uint64_t tick) const;

  SerialPorts& ports_;
  const Clock& clock_;
  SerialDevicePaths paths_;
  LinkHooks hooks_;
  SerialRoots roots_;
  LinkTrace trace_;
  std::string opened_device_;  // the device the last open was for
  std::unique_ptr<SerialPort> device_;
  int open_port_ = 0;
  uint16_t divisor_ = 0;
  ReceiveRing ring_;
  uint64_t idle_tick_ = UINT64_MAX;  // the tick in which the idle step last ran
};

}  // namespace pelkova
