/*
 * Checks how ChoosePort turns the port option into a port number and a device path, with a lambda
 * standing in for the environment, so the real one has no say in the result.
 */
#include "cli/radio_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pelkova {
namespace {

TEST(ChoosePortTest, AComNameOpensItsSettingAnyOtherNameTakesThePlaceOfCom1) {
  const std::map<std::string, std::string> settings = {{"PELKOVA_COM1", "/dev/ttyUSB0"}, {"PELKOVA_COM3", "ttyACM1"}};
  // A name missing from the map gives nullptr, as getenv does for an unset variable.
  const auto getenv = [&settings](const char* name) -> const char* {
    const auto found = settings.find(name);
    return found == settings.end() ? nullptr : found->second.c_str();
  };
  struct Case {
    std::string option;
    int port;
    std::string device;  // the setting of that port
    bool by_option;      // the option named the device, not a setting
  };
  // Only COM1 and COM3 have settings, so "com2" shows both that case is ignored and that port 2
  // falls back on /dev/ttyS1.
  const Case cases[] = {
      {"", 1, "/dev/ttyUSB0", false},
      {"COM3", 3, "ttyACM1", false},
      {"com2", 2, "/dev/ttyS1", false},
      {"ttyUSB4", 1, "ttyUSB4", true},
      {"COM5", 1, "COM5", true},
      {"/dev/serial/by-id/usb-FTDI-if00-port0", 1, "/dev/serial/by-id/usb-FTDI-if00-port0", true},
  };
  for (const Case& c : cases) {
    const PortChoice choice = ChoosePort(c.option, getenv);
    EXPECT_EQ(choice.port, c.port) << c.option;
    // Ports count from 1 and paths from 0, so port 3 is found at index 2.
    EXPECT_EQ(choice.paths[static_cast<size_t>(choice.port - 1)], c.device) << c.option;
    EXPECT_EQ(choice.by_option, c.by_option) << c.option;
    // The other ports keep their settings.
    EXPECT_EQ(choice.paths[2], "ttyACM1") << c.option;
  }
}

}  // namespace
}  // namespace pelkova
