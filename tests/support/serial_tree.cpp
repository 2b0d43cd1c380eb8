/*
 * Builds a directory tree that looks like the dev, sys and proc of a Linux host. The constructor
 * makes the bare directories, and each Add call puts in one device, process or lock. The port
 * calls make a device directory with its driver link, let ClassEntry tie it to class/tty, and let
 * MakeNode create the file under dev. Roots hands the three directories to the code under test.
 */
#include "tests/support/serial_tree.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace pelkova::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsbController = "devices/pci0000:00/0000:00:14.0/usb1";

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // Appending lets AddLock build its list line by line. It also means that adding the same USB
  // device twice would double its texts. An empty text still creates the file.
  std::ofstream out(path, std::ios::app);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Links as sysfs makes them: relative, so that they lead where they should
// inside the tree.
void RelativeLink(const fs::path& target, const fs::path& link) {
  fs::create_directories(link.parent_path());
  // The path is worked out from the names alone, so the target need not exist. From sys/class/tty
  // to sys/devices/virtual/tty/tty1 it is ../../devices/virtual/tty/tty1.
  fs::create_symlink(target.lexically_relative(link.parent_path()), link);
}

// Leading zeros are kept, as in sysfs: 0x403 becomes "0403" and a newline.
std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x\n", value);
  return text;
}

}  // namespace

SerialTree::SerialTree(fs::path root) : root_(std::move(root)) {
  for (const char* directory : {"dev", "sys/class/tty", "sys/bus/usb/devices", "proc"}) {
    fs::create_directories(root_ / directory);
  }
}

SerialRoots SerialTree::Roots() const { return {root_ / "dev", root_ / "sys", root_ / "proc"}; }

// Links both ways: from class/tty to the port's own directory, and from there through "device"
// back to the hardware.
void SerialTree::ClassEntry(const std::string& name, const fs::path& device_directory) {
  const fs::path class_device = device_directory / "tty" / name;
  fs::create_directories(class_device);
  RelativeLink(device_directory, class_device / "device");
  RelativeLink(class_device, Sys("class/tty") / name);
}

void SerialTree::MakeNode(const std::string& name, uint32_t mode) {
  if (mode == 0) return;
  WriteText(Node(name), "");
  // The mode is set separately because the umask would cut bits from it at creation.
  if (chmod(Node(name).c_str(), mode) != 0) throw std::runtime_error("cannot set the mode of " + name);
}

void SerialTree::AddUsbDevice(const std::string& bus_id, const FakeUsb& usb) {
  const fs::path device = Sys(kUsbController) / bus_id;
  WriteText(device / "idVendor", Hex4(usb.vendor));
  WriteText(device / "idProduct", Hex4(usb.product));
  if (!usb.manufacturer.empty()) WriteText(device / "manufacturer", usb.manufacturer + "\n");
  if (!usb.description.empty()) WriteText(device / "product", usb.description + "\n");
  RelativeLink(device, Sys("bus/usb/devices") / bus_id);
}

void SerialTree::AddUsbPort(const std::string& name, const std::string& bus_id, const FakeUsb& usb,
                            const std::string& driver, uint32_t mode) {
  AddUsbDevice(bus_id, usb);
  const fs::path interface = Sys(kUsbController) / bus_id / (bus_id + ":1.0");
  fs::create_directories(interface);
  fs::path port_device = interface;
  if (name.starts_with("ttyUSB")) {
    // ttyUSB0 at 1-2 ends up in 1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0; a ttyACM port lacks the level in
    // the middle. The driver directory is not created, so only the link's text names the driver.
    port_device = interface / name;
    fs::create_directories(port_device);
    RelativeLink(Sys("bus/usb-serial/drivers") / driver, port_device / "driver");
  } else {
    RelativeLink(Sys("bus/usb/drivers") / driver, interface / "driver");
  }
  ClassEntry(name, port_device);
  MakeNode(name, mode);
}

void SerialTree::AddBuiltInPort(const std::string& name, int uart_type, uint32_t mode) {
  const fs::path device = Sys("devices/pnp0/" + name + "-uart");
  fs::create_directories(device);
  RelativeLink(Sys("bus/pnp/drivers/serial"), device / "driver");
  ClassEntry(name, device);
  WriteText(device / "tty" / name / "type", std::to_string(uart_type) + "\n");
  MakeNode(name, mode);
}

void SerialTree::AddVirtualTerminal(const std::string& name) {
  const fs::path class_device = Sys("devices/virtual/tty") / name;
  fs::create_directories(class_device);
  RelativeLink(class_device, Sys("class/tty") / name);
  MakeNode(name, 0620);
}

void SerialTree::AddById(const std::string& link, const std::string& name) {
  RelativeLink(Node(name), root_ / "dev/serial/by-id" / link);
}

void SerialTree::AddProcess(int pid, const std::string& name, const std::vector<fs::path>& open_files) {
  const fs::path process = root_ / "proc" / std::to_string(pid);
  WriteText(process / "comm", name + "\n");
  fs::create_directories(process / "fd");
  // Numbers 0 to 2 are left out, as the standard streams have them. The links hold the paths just
  // as given, not relative ones.
  int fd = 3;
  for (const fs::path& file : open_files) fs::create_symlink(file, process / "fd" / std::to_string(fd++));
}

void SerialTree::AddLock(int pid, const fs::path& file, bool waiting) {
  struct stat info {};
  // The lock line names the file by device and inode, so the file must exist first; a node added
  // with mode 0 cannot be locked.
  if (stat(file.c_str(), &info) != 0) throw std::runtime_error("no file to lock: " + file.string());
  char line[160];
  // Device numbers are in hex and the inode in decimal: a file on device 8:1 with inode 1234 gives
  // 08:01:1234. A waiting lock has "-> " before FLOCK.
  std::snprintf(line, sizeof line, "%d: %sFLOCK  ADVISORY  WRITE %d %02x:%02x:%llu 0 EOF\n", next_lock_++,
                waiting ? "-> " : "", pid, major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  WriteText(root_ / "proc/locks", line);
}

}  // namespace pelkova::testing
