#pragma once
// pelkova ports: the port listing as a table for a person, or as JSON for a
// script. Pure.

#include <string>
#include <vector>

#include "link/port_listing.h"

namespace pelkova {

// One line a port: the device, whether this user may open it, the driver,
// the USB adapter (vendor:product and its names) and its by-id names.
std::string PortTable(const std::vector<SerialPortInfo>& ports);
// An array of one object a port; usb is null for a port without an adapter.
std::string PortJson(const std::vector<SerialPortInfo>& ports);

}  // namespace pelkova
