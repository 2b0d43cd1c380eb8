/*
 * Turns a list of serial ports into text, either an aligned table or a JSON array, in the order
 * given. Both forms share Hex4 for the USB ids and the by-id folder prefix. PortTable gathers its
 * rows first, because the column widths must be known before a line can be written, while PortJson
 * appends each object as it goes.
 */
#include "cli/port_table.h"

#include <algorithm>
#include <cstdio>

#include "cli/json_text.h"

namespace pelkova {
namespace {

constexpr std::string_view kByIdFolder = "/dev/serial/by-id/";

// A uint16_t needs at most four hex digits, so five chars hold them and the final null; 0x403
// becomes "0403".
std::string Hex4(uint16_t value) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04x", value);
  return digits;
}

std::string UsbText(const SerialPortInfo& port) {
  if (!port.usb) return "-";
  std::string text = Hex4(port.usb->vendor) + ":" + Hex4(port.usb->product);
  // An empty name is skipped with its space, so an adapter without a manufacturer reads "1a86:7523
  // USB Serial".
  for (const std::string& name : {port.usb->manufacturer, port.usb->description}) {
    if (!name.empty()) text += " " + name;
  }
  return text;
}

std::string Padded(std::string text, size_t width) {
  // The max matters: resize to a smaller width would cut the text.
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

}  // namespace

std::string PortTable(const std::vector<SerialPortInfo>& ports) {
  if (ports.empty()) return "no serial ports\n";
  struct Row {
    std::string path, access, driver, usb;
  };
  std::vector<Row> rows;
  const Row heading{"DEVICE", "ACCESS", "DRIVER", "USB"};
  // Widths start from the headings, so a column is at least as wide as its title. USB comes last
  // and needs none.
  size_t w[3] = {heading.path.size(), heading.access.size(), heading.driver.size()};
  rows.push_back(heading);
  for (const SerialPortInfo& port : ports) {
    Row row{port.path, port.may_open ? "yes" : "no", port.driver.empty() ? "-" : port.driver, UsbText(port)};
    w[0] = std::max(w[0], row.path.size());
    w[1] = std::max(w[1], row.access.size());
    w[2] = std::max(w[2], row.driver.size());
    rows.push_back(row);
  }
  std::string text;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    text += Padded(row.path, w[0]) + "  " + Padded(row.access, w[1]) + "  " + Padded(row.driver, w[2]) + "  " + row.usb;
    while (text.ends_with(' ')) text.pop_back();
    text += '\n';
    // Row 0 is the heading, so row i belongs to ports[i - 1]; without this check the index would
    // wrap below zero.
    if (i == 0) continue;
    for (const std::string& name : ports[i - 1].by_id) text += "  " + std::string(kByIdFolder) + name + '\n';
  }
  return text;
}

std::string PortJson(const std::vector<SerialPortInfo>& ports) {
  std::string json = "[";
  for (size_t i = 0; i < ports.size(); ++i) {
    const SerialPortInfo& port = ports[i];
    std::string by_id = "[";
    for (size_t n = 0; n < port.by_id.size(); ++n) {
      by_id += (n == 0 ? "" : ", ") + JsonString(std::string(kByIdFolder) + port.by_id[n]);
    }
    by_id += "]";
    std::string usb = "null";
    if (port.usb) {
      usb = "{\"vendor\": " + JsonString(Hex4(port.usb->vendor)) +
            ", \"product\": " + JsonString(Hex4(port.usb->product)) +
            ", \"manufacturer\": " + JsonString(port.usb->manufacturer) +
            ", \"description\": " + JsonString(port.usb->description) + "}";
    }
    // The separator goes before each object, which leaves no comma after the last one.
    json += (i == 0 ? "\n  " : ",\n  ") + std::string("{\"name\": ") + JsonString(port.name) +
            ", \"path\": " + JsonString(port.path) + ", \"by_id\": " + by_id + ", \"usb\": " + usb +
            ", \"driver\": " + JsonString(port.driver) + ", \"may_open\": " + (port.may_open ? "true" : "false") + "}";
  }
  // An empty list closes on the same line and gives "[]", otherwise the bracket gets a line of its
  // own.
  return json + (ports.empty() ? "]\n" : "\n]\n");
}

}  // namespace pelkova
