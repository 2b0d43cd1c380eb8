#pragma once
// A host's serial devices built as files under a directory, laid out as
// Linux shows them in /dev, /sys and /proc, for the port listing and the
// diagnosis of failed opens. Device nodes are plain files: their mode,
// owner and group are what the code under test reads.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "link/port_listing.h"

namespace pelkova::testing {

struct FakeUsb {
  uint16_t vendor = 0;
  uint16_t product = 0;
  std::string manufacturer;
  std::string description;
};

class SerialTree {
 public:
  explicit SerialTree(std::filesystem::path root);

  SerialRoots Roots() const;
  std::filesystem::path Node(const std::string& name) const { return root_ / "dev" / name; }

  // A port of a USB adapter at USB address bus_id ("1-2"): ttyUSB ports
  // sit under a port device of the usb-serial driver, ttyACM ports straight
  // under the USB interface. The node gets mode (no node when mode is 0).
  void AddUsbPort(const std::string& name, const std::string& bus_id, const FakeUsb& usb, const std::string& driver,
                  uint32_t mode = 0660);
  // A USB device without a serial port (one that another service has taken).
  void AddUsbDevice(const std::string& bus_id, const FakeUsb& usb);
  // A port on the main board; uart_type 0 is a port the system reserves without hardware.
  void AddBuiltInPort(const std::string& name, int uart_type, uint32_t mode = 0660);
  // A terminal with no device behind it (a virtual console).
  void AddVirtualTerminal(const std::string& name);
  // /dev/serial/by-id/link, leading to the node of name.
  void AddById(const std::string& link, const std::string& name);

  // A process with the files given open, one descriptor each.
  void AddProcess(int pid, const std::string& name, const std::vector<std::filesystem::path>& open_files = {});
  // A line of the kernel's lock list: pid holds a lock on the file.
  void AddLock(int pid, const std::filesystem::path& file, bool waiting = false);

 private:
  std::filesystem::path Sys(const std::string& relative) const { return root_ / "sys" / relative; }
  void ClassEntry(const std::string& name, const std::filesystem::path& device_directory);
  void MakeNode(const std::string& name, uint32_t mode);

  std::filesystem::path root_;
  int next_lock_ = 1;
};

}  // namespace pelkova::testing
