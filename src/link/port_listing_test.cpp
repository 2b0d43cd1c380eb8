/*
 * Builds a host of its own in a temporary directory and checks the listing, the permission rule
 * and the resolving of a port setting against it. A fixture test first adds ports and links to its
 * tree and then passes the tree's roots to the functions, which read what stands there at that
 * moment. The permission rule is tested apart, on plain numbers. What an ordinary user is told is
 * checked in an unprivileged process, because root would find every node open to it.
 */
#include "link/port_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial/port_user.h"
#include "tests/support/forked_check.h"
#include "tests/support/serial_tree.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::FakeUsb;
using testing::SerialTree;
using testing::TempDirectory;

// This adapter has no manufacturer and kArduino no product string, so the listing meets both empty
// texts of UsbIdentity.
const FakeUsb kCh340{0x1a86, 0x7523, "", "USB Serial"};
const FakeUsb kFtdi{0x0403, 0x6001, "FTDI", "FT232R USB UART"};
const FakeUsb kArduino{0x2341, 0x0043, "Arduino (www.arduino.cc)", ""};

// A user who owns nothing in the tree and is in no group of it.
PortUser Stranger() { return {1000, "jo", {1000}, {}}; }

// Follows links in the temporary directory's own path too, as the resolving does. It throws when
// the path does not exist, so the node must be added before.
std::string Canonical(const fs::path& path) { return fs::canonical(path).string(); }

class PortListingTest : public ::testing::Test {
 protected:
  // Declared before tree_, which is built from its path and is destroyed first.
  TempDirectory directory_;
  SerialTree tree_{directory_.Path()};
};

// The ports go in out of order, so the order must come from the listing: by plain text ttyUSB10
// would stand before ttyUSB2, by number it stands after.
TEST_F(PortListingTest, ListsThePortsWithTheirAdaptersInTheOrderOfTheirNames) {
  tree_.AddUsbPort("ttyUSB10", "1-4", kFtdi, "ftdi_sio");
  tree_.AddUsbPort("ttyUSB0", "1-2", kCh340, "ch341-uart");
  tree_.AddUsbPort("ttyUSB2", "1-3", kFtdi, "ftdi_sio", 0666);
  tree_.AddUsbPort("ttyACM0", "1-5", kArduino, "cdc_acm");
  tree_.AddById("usb-1a86_USB_Serial-if00-port0", "ttyUSB0");
  tree_.AddById("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB2");
  tree_.AddById("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-copy", "ttyUSB2");
  tree_.AddBuiltInPort("ttyS0", 4);
  tree_.AddBuiltInPort("ttyS1", 0);                             // no UART behind it
  tree_.AddVirtualTerminal("tty1");                             // no device
  tree_.AddUsbPort("ttyUSB3", "1-6", kCh340, "ch341-uart", 0);  // no node

  const std::vector<SerialPortInfo> ports = ListSerialPorts(tree_.Roots(), Stranger());

  std::vector<std::string> names;
  for (const SerialPortInfo& port : ports) names.push_back(port.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyUSB0", "ttyUSB2", "ttyUSB10"}));
  // Stops here on a wrong count, since the lines below index the vector up to 3.
  ASSERT_EQ(ports.size(), 5u);

  const SerialPortInfo& acm = ports[0];
  EXPECT_EQ(acm.path, tree_.Node("ttyACM0").string());
  EXPECT_EQ(acm.driver, "cdc_acm");
  ASSERT_TRUE(acm.usb.has_value());
  EXPECT_EQ(acm.usb->vendor, 0x2341);
  EXPECT_EQ(acm.usb->product, 0x0043);
  EXPECT_EQ(acm.usb->manufacturer, "Arduino (www.arduino.cc)");
  EXPECT_TRUE(acm.by_id.empty());

  const SerialPortInfo& built_in = ports[1];
  EXPECT_EQ(built_in.driver, "serial");
  EXPECT_FALSE(built_in.usb.has_value());

  const SerialPortInfo& ch340 = ports[2];
  EXPECT_EQ(ch340.driver, "ch341-uart");
  ASSERT_TRUE(ch340.usb.has_value());
  EXPECT_EQ(ch340.usb->vendor, 0x1a86);
  EXPECT_EQ(ch340.usb->product, 0x7523);
  EXPECT_EQ(ch340.usb->description, "USB Serial");
  EXPECT_EQ(ch340.usb->manufacturer, "");
  EXPECT_EQ(ch340.by_id, (std::vector<std::string>{"usb-1a86_USB_Serial-if00-port0"}));

  const SerialPortInfo& ftdi = ports[3];
  EXPECT_EQ(ftdi.by_id, (std::vector<std::string>{"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                                                  "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-copy"}));
  EXPECT_EQ(ftdi.usb->description, "FT232R USB UART");
  // The stranger may open only the one node that is open to everyone.
  for (const SerialPortInfo& port : ports) EXPECT_EQ(port.may_open, port.name == "ttyUSB2") << port.name;
}

// A tree without ports and roots that do not exist both give an empty list, not an exception.
TEST_F(PortListingTest, AnEmptyOrMissingTreeHasNoPorts) {
  EXPECT_TRUE(ListSerialPorts(tree_.Roots(), Stranger()).empty());
  const fs::path nowhere = directory_.Path() / "nowhere";
  EXPECT_TRUE(ListSerialPorts({nowhere / "dev", nowhere / "sys", nowhere / "proc"}, Stranger()).empty());
}

// Just one set of bits counts, the first that fits: owner, then group, then others. With mode 0060
// and uid 500 the owner's bits are 0, so the answer is no although the group's bits would allow
// it.
TEST(PermitsReadWriteTest, TheOwnerTheGroupOrEveryoneElseByTheBitsOfEach) {
  struct Case {
    const char* name;
    uint32_t mode;
    uint32_t uid;
    std::vector<uint32_t> groups;
    bool expected;
  };
  constexpr uint32_t kOwner = 500;
  constexpr uint32_t kGroup = 20;
  const std::vector<Case> cases{
      {"the owner by the owner's bits", 0600, kOwner, {100}, true},
      {"the owner not by the group's bits", 0060, kOwner, {kGroup}, false},
      {"a member by the group's bits", 0660, 1000, {100, kGroup}, true},
      {"a member needs both read and write", 0640, 1000, {kGroup}, false},
      {"a member not by the others' bits", 0606, 1000, {kGroup}, false},
      {"anyone else by the others' bits", 0666, 1000, {100}, true},
      {"anyone else not by the group's bits", 0660, 1000, {100}, false},
      {"root whatever the bits", 0000, 0, {0}, true},
  };
  for (const Case& c : cases) {
    const PortUser user{c.uid, "someone", c.groups, {}};
    // The file type goes in with the permission bits, as stat reports a device, and must not
    // change the answer.
    EXPECT_EQ(PermitsReadWrite(S_IFCHR | c.mode, kOwner, kGroup, user), c.expected) << c.name;
  }
}

TEST_F(PortListingTest, ASettingIsAPathADeviceNameOrAByIdName) {
  tree_.AddUsbPort("ttyUSB0", "1-2", kCh340, "ch341-uart");
  tree_.AddUsbPort("ttyACM0", "1-3", kArduino, "cdc_acm");
  tree_.AddById("usb-1a86_USB_Serial-if00-port0", "ttyUSB0");
  tree_.AddById("ttyACM0", "ttyUSB0");  // a by-id entry that a device name hides
  const SerialRoots roots = tree_.Roots();
  const std::string usb0 = Canonical(tree_.Node("ttyUSB0"));
  const std::string by_id_path = (roots.dev / "serial/by-id/usb-1a86_USB_Serial-if00-port0").string();

  struct Case {
    std::string setting;
    std::string expected;
  };
  // A device name wins over a by-id entry: ttyACM0 leads to its own node although the link of that
  // name leads to ttyUSB0. A path that exists nowhere and an empty setting come back unchanged.
  const std::vector<Case> cases{
      {"ttyUSB0", usb0},
      {"usb-1a86_USB_Serial-if00-port0", usb0},
      {by_id_path, usb0},
      {"ttyACM0", Canonical(tree_.Node("ttyACM0"))},
      {tree_.Node("ttyACM0").string(), Canonical(tree_.Node("ttyACM0"))},
      {"ttyUSB7", (roots.dev / "ttyUSB7").string()},  // missing: where it was looked for
      {"/sim/com1", "/sim/com1"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePortSetting(c.setting, roots), c.expected) << c.setting;
}

// Root may open every node, so whether the listing tells a user who may not
// is seen only from a process that is not root.
TEST_F(PortListingTest, AnUnprivilegedUserIsToldWhichPortsTheyMayOpen) {
  tree_.AddUsbPort("ttyUSB0", "1-2", kCh340, "ch341-uart", 0060);  // not even to its owner
  tree_.AddUsbPort("ttyUSB1", "1-3", kCh340, "ch341-uart", 0666);
  // The user is asked for inside the lambda, so that it is the one of the unprivileged process and
  // not of the test.
  EXPECT_TRUE(testing::RunUnprivileged(directory_.Path(), [this] {
    const std::vector<SerialPortInfo> ports = ListSerialPorts(tree_.Roots(), CurrentPortUser());
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_FALSE(ports[0].may_open);
    EXPECT_TRUE(ports[1].may_open);
  }));
}

}  // namespace
}  // namespace pelkova
