#pragma once
// The host in place of the PC's UART: one serial device with the line
// settings the radio expects, byte transfer without blocking, a wait for
// received bytes that sleeps in the kernel, and the line break.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace pelkova {

// The PC's UART divides 1.8432 MHz by 16 and by the divisor.
inline constexpr uint32_t kUartBaseRate = 1843200 / 16;

// The bit rate the UART would run at with this divisor, to the nearest bit a second.
constexpr uint32_t BitRateForDivisor(uint16_t divisor) {
  return divisor == 0 ? 0 : (kUartBaseRate + divisor / 2u) / divisor;
}

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // 8 data bits, no parity, 1 stop bit at the divisor's rate, RTS on, DTR
  // off, raw bytes both ways. Settings a device cannot take (a
  // pseudo-terminal has no modem lines) are left as the device has them.
  virtual void SetLine(uint16_t divisor) = 0;
  // Hands the bytes to the device; returns how many it took. Waits only
  // briefly for room, so a line that never drains cannot stop the program.
  virtual size_t Write(std::span<const uint8_t> bytes) = 0;
  // Whatever has arrived, without waiting; 0 when nothing has (or the line is gone).
  virtual size_t Read(std::span<uint8_t> into) = 0;
  // Sleeps until bytes can be read or the time-out has passed. A line that
  // has hung up sleeps out the time-out instead of waking at once.
  virtual void WaitReadable(uint64_t timeout_ns) = 0;
  virtual void SetBreak(bool on) = 0;
  // Waits until the bytes handed over have left the device.
  virtual void Drain() = 0;
  // The descriptor a host wait can watch for received bytes; -1 when there
  // is none to watch (a simulated device, or a line that has hung up).
  virtual int Descriptor() const = 0;
};

// The host's serial devices, opened by path.
class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  // The open device, or nullptr with the system's reason (an errno value) in error.
  virtual std::unique_ptr<SerialPort> Open(const std::string& path, int& error) = 0;
};

// Serial devices of the operating system: real ports, USB adapters and
// pseudo-terminals. Each is held exclusively while it is open: another
// program that opens it meanwhile is refused at once, as this one is with
// EBUSY when another program holds it.
class DeviceSerialPorts final : public SerialPorts {
 public:
  std::unique_ptr<SerialPort> Open(const std::string& path, int& error) override;
};

}  // namespace pelkova
