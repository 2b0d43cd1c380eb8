#pragma once
// The serial ports of the host as the system describes them, without
// opening any: the device names, the stable names under /dev/serial/by-id,
// the USB adapter behind each and its driver, and whether the user may open
// it. Everything is read under the roots given, so that a test can build a
// host of its own in a directory.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/port_user.h"

namespace pelkova {

struct SerialRoots {
  std::filesystem::path dev = "/dev";
  std::filesystem::path sys = "/sys";
  std::filesystem::path proc = "/proc";
};

struct UsbIdentity {
  uint16_t vendor = 0;
  uint16_t product = 0;
  std::string manufacturer;  // as the adapter names itself; may be empty
  std::string description;   // the adapter's product string; may be empty
};

struct SerialPortInfo {
  std::string name;                // ttyUSB0
  std::string path;                // /dev/ttyUSB0
  std::vector<std::string> by_id;  // names under /dev/serial/by-id that lead to it
  std::optional<UsbIdentity> usb;
  std::string driver;  // the kernel driver of the port: ch341-uart, cdc_acm, serial8250 ...
  bool may_open = false;
  // A built-in port the system keeps a place for without a UART behind it
  // (opening it fails with EIO).
  bool without_uart = false;
};

// Every serial port with a device node, in the order of their names
// (ttyUSB2 before ttyUSB10). Built-in ports without a UART are left out.
std::vector<SerialPortInfo> ListSerialPorts(const SerialRoots& roots, const PortUser& user);
// The port of that kernel name (ttyUSB0), whether or not its node exists.
std::optional<SerialPortInfo> DescribeSerialPort(std::string_view name, const SerialRoots& roots, const PortUser& user);

// The device a port setting names: a path (anything with a slash) as it
// is, a bare name as the device of that name or else the /dev/serial/by-id
// entry of that name. Links are followed to the device itself; a path that
// leads nowhere is given back as it would be looked for.
std::string ResolvePortSetting(std::string_view setting, const SerialRoots& roots);

// Whether permission bits, owner and group let the user read and write a
// device. Root may open any.
bool PermitsReadWrite(uint32_t mode, uint32_t owner, uint32_t group, const PortUser& user);

}  // namespace pelkova
