#include "cli/fleet_verb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelkova {
namespace {

TEST(FleetVerbTest, EachPortTracesToAFileOfItsOwn) {
  struct Case {
    std::string trace;
    std::vector<std::string> ports;
    std::vector<std::string> traces;
  };
  const std::vector<Case> cases{
      {"/tmp/LINK.TXT",
       {"ttyUSB0", "/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI_A1-if00-port0"},
       {"/tmp/LINK-ttyUSB0.TXT", "/tmp/LINK-ttyUSB1.TXT", "/tmp/LINK-usb-FTDI_A1-if00-port0.TXT"}},
      // The extension is the file's, not a folder's; a name that begins with a dot has none.
      {"/a.b/trace", {"ttyUSB0"}, {"/a.b/trace-ttyUSB0"}},
      {"trace.log", {"ttyUSB0"}, {"trace-ttyUSB0.log"}},
      {".trace", {"ttyUSB0"}, {".trace-ttyUSB0"}},
      // Ports of one name in different folders stay apart.
      {"t.txt", {"/tmp/a/port", "/tmp/b/port", "ttyACM0"}, {"t-port-1.txt", "t-port-2.txt", "t-ttyACM0.txt"}},
      {"", {"ttyUSB0", "ttyUSB1"}, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    EXPECT_EQ(PortTraces(c.trace, c.ports), c.traces);
  }
}

}  // namespace
}  // namespace pelkova
