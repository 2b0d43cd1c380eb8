/*
 * Checks the wording and the wrapping of the explanation without touching a device. The fixture
 * loads short sentences of its own in place of the real message file, so the expected rows can be
 * written out in full. Each test fills in a PortDiagnosis by hand and compares the rows that
 * OpenFailureRows makes of it, including how the advice names another port and how long names are
 * broken.
 */
#include "link/port_diagnosis_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

class OpenFailureRowsTest : public ::testing::Test {
 protected:
  OpenFailureRowsTest() {
    // The last two sentences contain a line end, as a message that brings its own command does.
    // They show that the command gets a row of its own.
    messages_.Load({{port_message::kPortsHere, "Ports here:"},
                    {port_message::kNoPorts, "No ports."},
                    {port_message::kUseOne, "Set"},
                    {port_message::kUseOption, "Give"},
                    {port_message::kGroupMayOpen, "Open to group"},
                    {port_message::kJoinGroup, "Join it:"},
                    {port_message::kLogInAgain, "Log in again."},
                    {port_message::kOwnerOnly, "Owner only:"},
                    {port_message::kInUseBy, "Held by process"},
                    {port_message::kInUseUnseen, "Held by another."},
                    {port_message::kBrailleDriver, "A braille service takes adapters:\r\nsudo apt remove brltty"},
                    {port_message::kModemManager, "ModemManager probes:\r\nsudo systemctl stop ModemManager"}});
  }

  // The option stays empty here, so the advice takes the form of a PELKOVA_COM setting.
  std::vector<std::string> Rows(const PortDiagnosis& diagnosis, int port = 2, int columns = 46) {
    return OpenFailureRows(diagnosis, messages_.Store(), {.port = port, .option = {}}, columns);
  }

  testing::MessageFileFixture messages_;
};

PortDiagnosis Of(PortProblem problem) {
  PortDiagnosis diagnosis;
  diagnosis.problem = problem;
  return diagnosis;
}

// Only the presence of the usb value matters to the choice of the suggested port; its contents do
// not appear in the rows.
SerialPortInfo Port(std::string name, std::vector<std::string> by_id = {}, bool usb = false) {
  SerialPortInfo port;
  port.name = std::move(name);
  port.by_id = std::move(by_id);
  if (usb) port.usb = UsbIdentity{0x1a86, 0x7523, "", ""};
  return port;
}

TEST_F(OpenFailureRowsTest, EachDiagnosisGivesItsSentencesWithTheNamesPutIn) {
  struct Case {
    const char* name;
    PortDiagnosis diagnosis;
    std::vector<std::string> rows;
  };
  PortDiagnosis missing = Of(PortProblem::kMissing);
  PortDiagnosis ports = missing;
  // The USB port stands second on purpose: a suggestion that simply took the first port would name
  // ttyS0.
  ports.ports = {Port("ttyS0"), Port("ttyUSB0", {"usb-1a86_USB_Serial-if00-port0"}, true)};
  PortDiagnosis join = Of(PortProblem::kPermission);
  join.advice = PermissionAdvice::kJoinGroup;
  join.group = "dialout";
  join.user = "jo";
  PortDiagnosis unknown_user = join;
  unknown_user.user = "";
  PortDiagnosis again = join;
  again.advice = PermissionAdvice::kLogInAgain;
  PortDiagnosis owner = join;
  owner.advice = PermissionAdvice::kOwnerOnly;
  owner.permissions = "crw-------";
  // The group and user are still filled in from join, and yet no row may come out, because the
  // advice alone decides.
  PortDiagnosis confined = join;
  confined.advice = PermissionAdvice::kNone;
  PortDiagnosis busy = Of(PortProblem::kBusy);
  busy.holders = {{4321, "minicom"}, {77, ""}};
  PortDiagnosis unseen = Of(PortProblem::kBusy);
  PortDiagnosis grabbed = Of(PortProblem::kOther);
  grabbed.grabbers = {CableGrabber::kBrailleDriver, CableGrabber::kModemManager};
  PortDiagnosis odd_names = busy;
  // Escape, carriage return and line feed each become a question mark, and the rest of the name
  // stays. The line end in the name therefore does not split the row.
  odd_names.holders = {{5, "a\x1b[2Jb\r\nc"}};

  const std::vector<Case> cases{
      {"no ports", missing, {"No ports."}},
      {"the ports, a USB one suggested",
       ports,
       {"Ports here: ttyS0, ttyUSB0", "(usb-1a86_USB_Serial-if00-port0).", "Set PELKOVA_COM2=ttyUSB0."}},
      {"join the group", join, {"Open to group dialout. Join it:", "sudo usermod -aG dialout jo"}},
      {"join the group, user unknown",
       unknown_user,
       {"Open to group dialout. Join it:", "sudo usermod -aG dialout $USER"}},
      {"log in again", again, {"Open to group dialout. Log in again."}},
      {"owner only", owner, {"Owner only: crw-------."}},
      {"nothing to advise", confined, {}},
      {"the holders", busy, {"Held by process 4321 (minicom), 77."}},
      {"a holder out of sight", unseen, {"Held by another."}},
      {"grabbers, each command on a row of its own",
       grabbed,
       {"A braille service takes adapters:", "sudo apt remove brltty",
        "ModemManager probes:", "sudo systemctl stop ModemManager"}},
      {"control characters in a name are shown, not obeyed", odd_names, {"Held by process 5 (a?[2Jb??c)."}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(c.diagnosis), c.rows) << c.name;
}

// A device given by an option of the command line is replaced the same way,
// not by a setting the option would override.
TEST_F(OpenFailureRowsTest, TheAdviceNamesAnotherPortAsThisOneWasNamed) {
  // One diagnosis is used for both checks, so the difference in the last row comes from the naming
  // alone.
  PortDiagnosis missing = Of(PortProblem::kMissing);
  missing.ports = {Port("ttyS0"), Port("ttyUSB1", {}, true)};
  EXPECT_EQ(OpenFailureRows(missing, messages_.Store(), {.port = 3, .option = {}}, 46).back(),
            "Set PELKOVA_COM3=ttyUSB1.");
  EXPECT_EQ(OpenFailureRows(missing, messages_.Store(), {.port = 1, .option = "--port"}, 46).back(),
            "Give --port ttyUSB1.");
}

TEST_F(OpenFailureRowsTest, RowsKeepWithinTheColumnsGiven) {
  PortDiagnosis missing = Of(PortProblem::kMissing);
  // The by-id name has 69 characters and no space, so with 30 columns it has to be cut inside the
  // word.
  missing.ports = {Port("ttyUSB0", {"usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0"}, true),
                   Port("ttyUSB1"), Port("ttyACM0")};
  const std::vector<std::string> rows = Rows(missing, 1, 30);
  ASSERT_GE(rows.size(), 4u);
  for (const std::string& row : rows) EXPECT_LE(row.size(), 30u) << row;
  // The suggestion has 25 characters and fits on one row, and it uses the short name of the first
  // USB port, not the long one.
  EXPECT_EQ(rows.back(), "Set PELKOVA_COM1=ttyUSB0.");
}

}  // namespace
}  // namespace pelkova
