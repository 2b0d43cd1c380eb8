/*
 * Opens printer devices on first request and lists them in that order, which the report follows.
 */
#include "shell/printer_devices.h"

namespace pelkova {

PrinterDevice* PrinterDevices::Device(std::string_view dos_name) {
  for (const auto& [name, device] : devices_) {
    if (name == dos_name) return device.get();
  }
  std::unique_ptr<PrinterDevice> device = open_(dos_name);
  if (device == nullptr) return nullptr;
  // Only an opened device is listed, so a name that failed is tried again next time. Growing the
  // list leaves earlier returned pointers valid.
  return devices_.emplace_back(std::string(dos_name), std::move(device)).second.get();
}

std::vector<std::string> PrinterDevices::Report() const {
  std::vector<std::string> lines;
  for (const auto& entry : devices_) {
    const std::vector<std::string> device_lines = entry.second->Report();
    lines.insert(lines.end(), device_lines.begin(), device_lines.end());
  }
  return lines;
}

}  // namespace pelkova
