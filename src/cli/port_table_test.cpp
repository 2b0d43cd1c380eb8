/*
 * Checks the exact text of PortTable and PortJson for ports listed from a serial tree built in a
 * temporary folder. The fixture sets up three ports that differ in adapter, access and by-id name,
 * and both tests list them as Stranger, so the expected access does not depend on who runs the
 * tests.
 */
#include "cli/port_table.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/serial_tree.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using testing::SerialTree;
using testing::TempDirectory;

// A user who owns nothing in the tree and is in no group of it.
PortUser Stranger() { return {1000, "jo", {1000}, {}}; }

// Two USB ports and a built-in one, added in another order than the tests expect them back: ttyS0
// comes first in the listing.
class PortTableTest : public ::testing::Test {
 protected:
  PortTableTest() {
    tree_.AddUsbPort("ttyUSB0", "1-2", {0x1a86, 0x7523, "", "USB Serial"}, "ch341-uart");
    // Mode 0666 lets a stranger open this port, the one "yes" in the table. The quotes in its
    // description test the JSON escapes.
    tree_.AddUsbPort("ttyUSB1", "1-3", {0x0403, 0x6001, "FTDI", "FT232R \"USB\" UART"}, "ftdi_sio", 0666);
    tree_.AddById("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB1");
    tree_.AddBuiltInPort("ttyS0", 4);
  }
  std::string Node(const char* name) const { return tree_.Node(name).string(); }

  // Must stay before tree_, whose initializer takes this folder's path.
  TempDirectory directory_;
  SerialTree tree_{directory_.Path()};
};

TEST_F(PortTableTest, ATableLineForEachPortItsByIdNamesBeneath) {
  const std::string table = PortTable(ListSerialPorts(tree_.Roots(), Stranger()));
  // The ttyUSB paths are the longest cells of the first column, so the expected text pads to their
  // width.
  const size_t width = Node("ttyUSB0").size();
  auto device = [width](std::string path) {
    path.resize(width, ' ');
    return path;
  };
  // The driver column is ten wide, from "ch341-uart", and two spaces part the columns.
  EXPECT_EQ(table, device("DEVICE") + "  ACCESS  DRIVER      USB\n" + device(Node("ttyS0")) +
                       "  no      serial      -\n" + device(Node("ttyUSB0")) +
                       "  no      ch341-uart  1a86:7523 USB Serial\n" + device(Node("ttyUSB1")) +
                       "  yes     ftdi_sio    0403:6001 FTDI FT232R \"USB\" UART\n" +
                       "  /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n");
  EXPECT_EQ(PortTable({}), "no serial ports\n");
}

// Covers an empty manufacturer, which stays as "" here though the table leaves it out, and an
// empty by-id list.
TEST_F(PortTableTest, TheJsonHoldsEveryPortWithItsAdapterOrNull) {
  const std::string json = PortJson(ListSerialPorts(tree_.Roots(), Stranger()));
  EXPECT_EQ(json, "[\n  {\"name\": \"ttyS0\", \"path\": \"" + Node("ttyS0") +
                      "\", \"by_id\": [], \"usb\": null, \"driver\": \"serial\", \"may_open\": false},\n"
                      "  {\"name\": \"ttyUSB0\", \"path\": \"" +
                      Node("ttyUSB0") +
                      "\", \"by_id\": [], \"usb\": {\"vendor\": \"1a86\", \"product\": \"7523\", \"manufacturer\": "
                      "\"\", \"description\": \"USB Serial\"}, \"driver\": \"ch341-uart\", \"may_open\": false},\n"
                      "  {\"name\": \"ttyUSB1\", \"path\": \"" +
                      Node("ttyUSB1") +
                      "\", \"by_id\": [\"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\"], \"usb\": "
                      "{\"vendor\": \"0403\", \"product\": \"6001\", \"manufacturer\": \"FTDI\", \"description\": "
                      "\"FT232R \\\"USB\\\" UART\"}, \"driver\": \"ftdi_sio\", \"may_open\": true}\n]\n");
  EXPECT_EQ(PortJson({}), "[]\n");
}

}  // namespace
}  // namespace pelkova
