#pragma once
// The host's targets for the DOS printer devices "LPT1", "LPT2", "LPT3" and
// "PRN", named by PELKOVA_LPT1 .. PELKOVA_LPT3 and PELKOVA_PRN (PRN takes
// LPT1's setting when unset):
//   unset       a new file per report in the current directory,
//               LPT1-YYYYMMDD-HHMMSS.PRN, never replacing an earlier one
//   file:PATH   every report appended to PATH
//   /DEVICE     a device path such as /dev/usb/lp0, written without blocking
//   |COMMAND    each report piped into sh -c COMMAND
// Nothing is opened until a report writes its first byte.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/printer/printer_device.h"
#include "platform/printer/printer_sink.h"

namespace pelkova {

// nullptr for a name that is not one of the four printer devices. The clock
// (report file names, stalled printers) must outlive the device.
std::unique_ptr<PrinterDevice> OpenPrinterDevice(std::string_view dos_name,
                                                 const std::function<const char*(const char*)>& getenv,
                                                 const Clock& clock, const std::string& current_directory,
                                                 const PrinterLimits& limits = {});

}  // namespace pelkova
