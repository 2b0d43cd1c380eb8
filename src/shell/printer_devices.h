#pragma once
// The printer devices the configuration has named during the run. Each is
// opened the first time its name is chosen and kept to the end, so that a
// report still draining when the user picks another port goes on printing,
// and the report at exit covers every device that took text.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printer/printer_device.h"

namespace pelkova {

class PrinterDevices {
 public:
  // nullptr for a name that is no printer device.
  using Opener = std::function<std::unique_ptr<PrinterDevice>(std::string_view dos_name)>;

  explicit PrinterDevices(Opener open) : open_(std::move(open)) {}

  // The device of that name; the same one every time it is asked for.
  PrinterDevice* Device(std::string_view dos_name);
  // Every device's lines, in the order the devices were first chosen.
  std::vector<std::string> Report() const;

 private:
  Opener open_;
  std::vector<std::pair<std::string, std::unique_ptr<PrinterDevice>>> devices_;
};

}  // namespace pelkova
