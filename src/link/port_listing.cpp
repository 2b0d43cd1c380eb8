/*
 * Finds the serial ports by reading the class/tty directory under the sys root and describes each
 * from its device entry, its node and the by-id links. ListSerialPorts goes through the entries,
 * lets DescribeSerialPort judge each one and sorts what remains. ResolvePortSetting turns what a
 * user wrote into a device path. The roots are parameters, so the same code can read a tree made
 * for a test.
 */
#include "link/port_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <tuple>

#include "link/system_files.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;

// ttyUSB2 before ttyUSB10: the stem, then the number at its end.
std::tuple<std::string_view, uint64_t, std::string_view> NameOrder(std::string_view name) {
  // A name of digits only gives npos + 1, which is 0, and so an empty stem. Without digits at the
  // end the number stays 0, and the full name settles ties such as tty1 and tty01.
  const size_t digits = name.find_last_not_of("0123456789") + 1;
  uint64_t number = 0;
  std::from_chars(name.data() + digits, name.data() + name.size(), number);
  return {name.substr(0, digits), number, name};
}

// The USB device above a port in the device tree: the first directory on
// the way up that carries a vendor number.
std::optional<UsbIdentity> UsbAbove(const fs::path& port_device, const fs::path& sys) {
  std::error_code error;
  // Both paths are resolved first because entries in sys are links; the climb then follows real
  // directories and can stop at the root.
  const fs::path top = fs::canonical(sys, error);
  if (error) return std::nullopt;
  fs::path at = fs::canonical(port_device, error);
  if (error) return std::nullopt;
  for (; at != top && at.has_relative_path() && at.string().starts_with(top.string()); at = at.parent_path()) {
    const std::optional<uint16_t> vendor = HexNumber(FirstLine(at / "idVendor"));
    if (!vendor) continue;
    UsbIdentity usb;
    usb.vendor = *vendor;
    // Only the vendor number is required. A product number that cannot be read becomes 0.
    usb.product = HexNumber(FirstLine(at / "idProduct")).value_or(0);
    usb.manufacturer = FirstLine(at / "manufacturer");
    usb.description = FirstLine(at / "product");
    return usb;
  }
  return std::nullopt;
}

std::vector<std::string> ByIdNames(std::string_view name, const fs::path& dev) {
  std::vector<std::string> names;
  for (const fs::path& link : Entries(dev / "serial" / "by-id")) {
    std::error_code error;
    // Only the link itself is read, so one that leads nowhere still counts. In dev/serial/by-id,
    // "../../ttyUSB0" becomes dev/ttyUSB0, and its last part is compared.
    const fs::path target = fs::read_symlink(link, error);
    if (error) continue;
    const fs::path leads_to = target.is_absolute() ? target : (link.parent_path() / target).lexically_normal();
    if (leads_to.filename() == name) names.push_back(link.filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Exactly one set of bits applies, in the order owner, group, others. With mode 0060 the owner is
// refused even as a member of the group, and 0640 refuses the group, since 4 lacks the write bit.
bool PermitsReadWrite(uint32_t mode, uint32_t owner, uint32_t group, const PortUser& user) {
  constexpr uint32_t kReadWrite = 6;
  if (user.uid == 0) return true;
  uint32_t bits = mode & 7;
  if (owner == user.uid) {
    bits = (mode >> 6) & 7;
  } else if (std::find(user.groups.begin(), user.groups.end(), group) != user.groups.end()) {
    bits = (mode >> 3) & 7;
  }
  return (bits & kReadWrite) == kReadWrite;
}

std::optional<SerialPortInfo> DescribeSerialPort(std::string_view name, const SerialRoots& roots,
                                                 const PortUser& user) {
  // A slash would let the name lead out of the class directory.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const fs::path class_entry = roots.sys / "class" / "tty" / name;
  std::error_code error;
  if (!fs::exists(class_entry / "device", error)) return std::nullopt;
  SerialPortInfo port;
  port.name = name;
  port.path = (roots.dev / name).string();
  port.by_id = ByIdNames(name, roots.dev);
  port.usb = UsbAbove(class_entry / "device", roots.sys);
  // A failed read gives an empty path and so an empty driver name; the port is still described.
  port.driver = fs::read_symlink(class_entry / "device" / "driver", error).filename().string();
  // The UART type of a built-in port; 0 is none (unknown).
  port.without_uart = FirstLine(class_entry / "type") == "0";
  struct stat node {};
  port.may_open = stat(port.path.c_str(), &node) == 0 && PermitsReadWrite(node.st_mode, node.st_uid, node.st_gid, user);
  return port;
}

std::vector<SerialPortInfo> ListSerialPorts(const SerialRoots& roots, const PortUser& user) {
  std::vector<SerialPortInfo> ports;
  for (const fs::path& entry : Entries(roots.sys / "class" / "tty")) {
    const std::string name = entry.filename().string();
    std::error_code error;
    if (!fs::exists(roots.dev / name, error)) continue;
    std::optional<SerialPortInfo> port = DescribeSerialPort(name, roots, user);
    // A port without a UART is dropped only from the list; DescribeSerialPort still returns it,
    // with the flag set.
    if (port && !port->without_uart) ports.push_back(std::move(*port));
  }
  std::sort(ports.begin(), ports.end(),
            [](const SerialPortInfo& a, const SerialPortInfo& b) { return NameOrder(a.name) < NameOrder(b.name); });
  return ports;
}

std::string ResolvePortSetting(std::string_view setting, const SerialRoots& roots) {
  if (setting.empty()) return {};
  fs::path wanted(setting);
  std::error_code error;
  if (setting.find('/') == std::string_view::npos) {
    wanted = roots.dev / setting;
    const fs::path by_id = roots.dev / "serial" / "by-id" / setting;
    // A node of that name directly under dev wins over a by-id link.
    if (!fs::exists(wanted, error) && fs::exists(by_id, error)) wanted = by_id;
  }
  const fs::path device = fs::canonical(wanted, error);
  // When nothing is there, the path comes back unresolved rather than empty, so the caller still
  // has a name to open and report.
  return error ? wanted.string() : device.string();
}

}  // namespace pelkova
