/*
 * Checks the diagnosis of a failed open in two ways. A table of cases builds small dev, sys and
 * proc trees in a temporary directory, passes a device path and an error number to
 * DiagnoseOpenFailure, and compares the result field by field, so neither hardware nor real
 * services are needed. Two further tests use a real pseudo terminal: one lets a child process hold
 * it, the other takes its permissions away and tries from an unprivileged process. There the error
 * comes from a real open and is then explained.
 */
#include "link/port_diagnosis.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "link/port_diagnosis_text.h"
#include "messages/message_store.h"
#include "platform/files/dos_files.h"
#include "platform/serial/port_user.h"
#include "platform/serial/serial_port.h"
#include "tests/support/forked_check.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/serial_tree.h"
#include "tests/support/temp_directory.h"

namespace pelkova {

// GoogleTest finds this by argument-dependent lookup in the namespace of PortProcess. Inside the
// unnamed namespace below it would not be found, and a failed holders comparison would not print
// the pid and name this way.
void PrintTo(const PortProcess& process, std::ostream* out) { *out << process.pid << " (" << process.name << ")"; }

namespace {

namespace fs = std::filesystem;
using testing::FakeUsb;
using testing::SerialTree;

// The choice of adapter decides the grabber cases: with brltty running, the CH340, CP2102 and FTDI
// devices are expected to bring up kBrailleDriver, the Prolific one is not.
const FakeUsb kCh340{0x1a86, 0x7523, "", "USB Serial"};
const FakeUsb kCp2102{0x10c4, 0xea60, "Silicon Labs", "CP2102 USB to UART Bridge Controller"};
const FakeUsb kFtdi{0x0403, 0x6001, "FTDI", "FT232R USB UART"};
const FakeUsb kProlific{0x067b, 0x2303, "Prolific Technology Inc.", "USB-Serial Controller"};
const FakeUsb kArduino{0x2341, 0x0043, "Arduino (www.arduino.cc)", ""};

// Must not be 0, because PermitsReadWrite lets uid 0 pass whatever the mode is.
constexpr uint32_t kUid = 1000;

// jo, in group 100 only, and what the group database says of the device's group.
PortUser Jo(const fs::path& node, bool listed_in_its_group, bool in_its_group_now = false) {
  // Zeroed first because several cases name a node that does not exist, and the group number has
  // to be defined even when stat fails.
  struct stat info {};
  stat(node.c_str(), &info);
  PortUser user{kUid, "jo", {100}, {}};
  // This is the membership the running login has, while listed_in_its_group is what the database
  // says. Listed but not held gives kLogInAgain, neither gives kJoinGroup, and both with mode 0660
  // give kNone.
  if (in_its_group_now) user.groups.push_back(info.st_gid);
  const uint32_t device_group = info.st_gid;
  // The callback is stored in the returned user and outlives this call, so it captures its values
  // by copy. It knows a single group, and a question about another one gets no entry.
  user.group = [device_group, listed_in_its_group](uint32_t gid) -> std::optional<GroupEntry> {
    if (gid != device_group) return std::nullopt;
    return GroupEntry{"dialout", listed_in_its_group};
  };
  return user;
}

// The defaults let a case stop at the last field it cares about. The loop compares these fields in
// every case, so one left out still demands an empty list, an empty string or kNone.
struct Expected {
  PortProblem problem;
  std::vector<std::string> ports = {};
  std::vector<PortProcess> holders = {};
  PermissionAdvice advice = PermissionAdvice::kNone;
  std::string permissions = {};
  std::vector<CableGrabber> grabbers = {};
};

// The build function runs on a fresh tree, and only afterwards is the device name turned into a
// path in it. The two flags are handed to Jo unchanged.
struct Case {
  const char* name;
  std::function<void(SerialTree&)> build;
  std::string device;  // under the tree's dev
  int error;
  bool listed_in_its_group = false;
  bool in_its_group_now = false;
  Expected expected;
};

TEST(PortDiagnosisTest, EachReasonIsExplainedFromWhatTheSystemShows) {
  const std::vector<Case> cases{
      {"a missing device lists the ports there are",
       [](SerialTree& t) {
         // Added before ttyS0 but expected after it, which shows that the ports come sorted by
         // name and not in the order of creation.
         t.AddUsbPort("ttyUSB1", "1-2", kProlific, "pl2303");
         t.AddBuiltInPort("ttyS0", 4);
       },
       "ttyUSB0",
       ENOENT,
       false,
       false,
       {PortProblem::kMissing, {"ttyS0", "ttyUSB1"}}},
      {"a missing device on a host without ports",
       [](SerialTree&) {},
       "ttyUSB0",
       ENOENT,
       false,
       false,
       {PortProblem::kMissing}},
      {"a node without a device behind it counts as missing",
       [](SerialTree&) {},
       "ttyS1",
       ENXIO,
       false,
       false,
       {PortProblem::kMissing}},
      {"a built-in port without a UART counts as missing",
       [](SerialTree& t) {
         // The type 0 means no UART, so the port is left out of the list and its EIO counts as
         // kMissing. The FTDI and Prolific cases further down get the same EIO on a USB port and
         // stay kOther.
         t.AddBuiltInPort("ttyS1", 0);
         t.AddBuiltInPort("ttyS4", 4);
       },
       "ttyS1",
       EIO,
       false,
       false,
       {PortProblem::kMissing, {"ttyS4"}}},
      {"brltty running while an adapter it takes has no port",
       [](SerialTree& t) {
         // The adapter is on the bus but has no tty, the state in which a running brltty is a
         // likely cause.
         t.AddUsbDevice("1-2", kCh340);
         t.AddProcess(812, "brltty");
       },
       "ttyUSB0",
       ENOENT,
       false,
       false,
       {PortProblem::kMissing, {}, {}, PermissionAdvice::kNone, {}, {CableGrabber::kBrailleDriver}}},
      {"brltty is no cause when no adapter of its kind is there",
       [](SerialTree& t) {
         t.AddUsbDevice("1-2", kProlific);
         t.AddProcess(812, "brltty");
       },
       "ttyUSB0",
       ENOENT,
       false,
       false,
       {PortProblem::kMissing}},
      {"a lock names the holder, not the others that have it open",
       [](SerialTree& t) {
         t.AddUsbPort("ttyUSB0", "1-2", kProlific, "pl2303");
         t.AddProcess(4321, "minicom", {t.Node("ttyUSB0")});
         t.AddProcess(999, "radio_sim", {t.Node("ttyUSB0")});
         t.AddProcess(5000, "waiting", {});
         // Three processes are connected with the port, but only 4321 is expected. This entry has
         // the extra flag set and its process does not have the node open, and 999 has the node
         // open without a lock.
         t.AddLock(5000, t.Node("ttyUSB0"), true);
         t.AddLock(4321, t.Node("ttyUSB0"));
       },
       "ttyUSB0",
       EBUSY,
       false,
       false,
       {PortProblem::kBusy, {}, {{4321, "minicom"}}}},
      {"without a lock every process that has it open",
       [](SerialTree& t) {
         t.AddUsbPort("ttyUSB0", "1-2", kProlific, "pl2303");
         t.AddUsbPort("ttyUSB1", "1-3", kProlific, "pl2303");
         // The node is the second of two open files, so the search must not stop at the first. The
         // holders are expected by ascending pid, 12 before 77, although 77 is added first.
         t.AddProcess(77, "screen", {"/dev/null", t.Node("ttyUSB0")});
         t.AddProcess(78, "other", {t.Node("ttyUSB1")});
         t.AddProcess(12, "cu", {t.Node("ttyUSB0")});
         // A lock on the neighbouring port must not count for ttyUSB0. If it did, 78 would be
         // named or the search for open files would be skipped.
         t.AddLock(78, t.Node("ttyUSB1"));
       },
       "ttyUSB0",
       EBUSY,
       false,
       false,
       {PortProblem::kBusy, {}, {{12, "cu"}, {77, "screen"}}}},
      {"a holder out of sight",
       [](SerialTree& t) { t.AddUsbPort("ttyUSB0", "1-2", kProlific, "pl2303"); },
       "ttyUSB0",
       EBUSY,
       false,
       false,
       {PortProblem::kBusy}},
      {"ModemManager holding an ACM port",
       [](SerialTree& t) {
         t.AddUsbPort("ttyACM0", "1-2", kArduino, "cdc_acm");
         t.AddProcess(700, "ModemManager", {t.Node("ttyACM0")});
       },
       "ttyACM0",
       EBUSY,
       false,
       false,
       {PortProblem::kBusy, {}, {{700, "ModemManager"}}, PermissionAdvice::kNone, {}, {CableGrabber::kModemManager}}},
      {"the group may open it and the user is not in it",
       [](SerialTree& t) { t.AddUsbPort("ttyUSB0", "1-2", kProlific, "pl2303", 0660); },
       "ttyUSB0",
       EACCES,
       false,
       false,
       {PortProblem::kPermission, {}, {}, PermissionAdvice::kJoinGroup, "-rw-rw----"}},
      {"the user joined the group after logging in",
       [](SerialTree& t) { t.AddUsbPort("ttyUSB0", "1-2", kProlific, "pl2303", 0660); },
       "ttyUSB0",
       EACCES,
       true,
       false,
       {PortProblem::kPermission, {}, {}, PermissionAdvice::kLogInAgain, "-rw-rw----"}},
      {"only the owner may open it",
       [](SerialTree& t) { t.AddUsbPort("ttyUSB0", "1-2", kProlific, "pl2303", 0600); },
       "ttyUSB0",
       EACCES,
       false,
       false,
       {PortProblem::kPermission, {}, {}, PermissionAdvice::kOwnerOnly, "-rw-------"}},
      {"the permissions allow it, so something else refused",
       [](SerialTree& t) { t.AddUsbPort("ttyUSB0", "1-2", kProlific, "pl2303", 0660); },
       "ttyUSB0",
       EPERM,
       true,
       true,
       {PortProblem::kPermission, {}, {}, PermissionAdvice::kNone, "-rw-rw----"}},
      {"brltty beside an FTDI adapter that fails",
       [](SerialTree& t) {
         // Here brltty does not have the port open, yet it is still reported, because the adapter
         // is of a kind it takes.
         t.AddUsbPort("ttyUSB0", "1-2", kFtdi, "ftdi_sio");
         t.AddProcess(812, "brltty");
       },
       "ttyUSB0",
       EIO,
       false,
       false,
       {PortProblem::kOther, {}, {}, PermissionAdvice::kNone, {}, {CableGrabber::kBrailleDriver}}},
      {"brltty and a CP210x adapter that is busy",
       [](SerialTree& t) {
         t.AddUsbPort("ttyUSB0", "1-2", kCp2102, "cp210x");
         t.AddProcess(812, "brltty", {t.Node("ttyUSB0")});
       },
       "ttyUSB0",
       EBUSY,
       false,
       false,
       {PortProblem::kBusy, {}, {{812, "brltty"}}, PermissionAdvice::kNone, {}, {CableGrabber::kBrailleDriver}}},
      {"an error of its own, without grabbers",
       [](SerialTree& t) {
         // Both services run and neither is reported: the Prolific adapter is not one brltty
         // takes, and the port is a ttyUSB, not a ttyACM.
         t.AddUsbPort("ttyUSB0", "1-2", kProlific, "pl2303");
         t.AddProcess(812, "brltty");
         t.AddProcess(700, "ModemManager");
       },
       "ttyUSB0",
       EIO,
       false,
       false,
       {PortProblem::kOther}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the tree so that it is destroyed after it. A new directory for each case
    // keeps ports and processes of one case out of the next.
    const testing::TempDirectory directory;
    SerialTree tree(directory.Path());
    c.build(tree);
    const std::string device = tree.Node(c.device).string();
    const PortDiagnosis d =
        DiagnoseOpenFailure(device, c.error, tree.Roots(), Jo(device, c.listed_in_its_group, c.in_its_group_now));
    EXPECT_EQ(d.problem, c.expected.problem);
    EXPECT_EQ(d.error, c.error);
    EXPECT_EQ(d.device, device);
    std::vector<std::string> ports;
    for (const SerialPortInfo& port : d.ports) ports.push_back(port.name);
    EXPECT_EQ(ports, c.expected.ports);
    EXPECT_EQ(d.holders, c.expected.holders);
    EXPECT_EQ(d.advice, c.expected.advice);
    // The expected strings start with a dash because the nodes of the tree are plain files. The
    // real device further down shows a c instead.
    EXPECT_EQ(d.permissions, c.expected.permissions);
    EXPECT_EQ(d.grabbers, c.expected.grabbers);
    if (c.expected.problem == PortProblem::kPermission) {
      EXPECT_EQ(d.user, "jo");
      // With kOwnerOnly no group can help, so none may be named.
      EXPECT_EQ(d.group, c.expected.advice == PermissionAdvice::kOwnerOnly ? "" : "dialout");
    }
  }
}

// The port held by a process of its own, under a name of its own, which
// has the port open until the test has looked.
class PortHolder {
 public:
  // The child opens the port and reports y or n through ready_, then blocks on done_ until the
  // destructor closes it. The constructor returns only after that report, so a test that sees
  // Holds() knows the port is already taken.
  explicit PortHolder(const std::string& device) {
    if (pipe(ready_) != 0 || pipe(done_) != 0) return;
    // Pending output is written before the fork, so the child has no copy of it that could appear
    // a second time.
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready_[0]);
      // The child must give up its own copy of this writing end. While it kept one, its read from
      // done_ would never see the end of the pipe and the process would not finish.
      close(done_[1]);
      // The kernel keeps at most 15 characters of a command name; this one has 12, so the test can
      // compare it whole.
      prctl(PR_SET_NAME, "radio-holder");
      DeviceSerialPorts ports;
      int error = 0;
      const std::unique_ptr<SerialPort> port = ports.Open(device, error);
      char held = port ? 'y' : 'n';
      const bool told = write(ready_[1], &held, 1) == 1;
      // Nothing is ever written to done_, so the read blocks until the parent closes its end and
      // then returns 0. The port stays open all that time because it is still in scope.
      while (told && read(done_[0], &held, 1) > 0) {
      }
      // Leaves without running the exit handlers and destructors copied from the test process.
      _exit(0);
    }
    // Without this close, the read below would block for good if the child died before reporting,
    // since the parent itself would still hold a writing end.
    close(ready_[1]);
    close(done_[0]);
    char held = 0;
    holds_ = pid_ > 0 && read(ready_[0], &held, 1) == 1 && held == 'y';
  }
  ~PortHolder() {
    // Has to come before waitpid: the child ends only when this end is closed, and waiting first
    // would block both processes.
    close(done_[1]);
    close(ready_[0]);
    // After a failed fork pid_ is -1, which waitpid would take as a request to wait for any child.
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // A copy would close the same descriptors and wait for the same child a second time.
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;

  bool Holds() const { return holds_; }
  int Pid() const { return pid_; }

 private:
  int ready_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holds_ = false;
};

TEST(RealPortDiagnosisTest, APortHeldByAnotherProgramNamesIt) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  // Declared after the terminal, so the child is gone before the terminal itself is closed.
  const PortHolder holder(pty.DevicePath());
  ASSERT_TRUE(holder.Holds());
  DeviceSerialPorts ports;
  int error = 0;
  EXPECT_EQ(ports.Open(pty.DevicePath(), error), nullptr);
  ASSERT_EQ(error, EBUSY);
  const PortDiagnosis d = DiagnoseOpenFailure(pty.DevicePath(), error, SerialRoots{}, CurrentPortUser());
  EXPECT_EQ(d.problem, PortProblem::kBusy);
  EXPECT_EQ(d.holders, (std::vector<PortProcess>{{holder.Pid(), "radio-holder"}}));
}

// Root opens whatever the permissions say, so the refusal is seen from a
// process that is not root. As root the device is handed to a group nobody
// is not in; any other user takes every permission from their own device.
TEST(RealPortDiagnosisTest, AUserWithoutPermissionIsToldWhatWouldLetThemIn) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  // Remembered here because the checks run in a process without root's rights, where asking again
  // would give another answer.
  const bool root = geteuid() == 0;
  std::string group;
  if (root) {
    const struct group* dialout = getgrnam("dialout");
    // The number is copied out before getgrgid is called, as that call may reuse the storage of
    // the record getgrnam returned. Where there is no dialout group, group 0 takes its place.
    const gid_t gid = dialout != nullptr ? dialout->gr_gid : 0;
    group = getgrgid(gid)->gr_name;
    ASSERT_EQ(chown(pty.DevicePath().c_str(), 0, gid), 0);
    ASSERT_EQ(chmod(pty.DevicePath().c_str(), 0660), 0);
  } else {
    // The owner's own bits count even for the owner, so mode 0 refuses a user who is not root on a
    // device of their own.
    ASSERT_EQ(chmod(pty.DevicePath().c_str(), 0), 0);
  }
  const DosFiles files(".");
  MessageStore messages(files);
  ASSERT_EQ(messages.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
  const testing::TempDirectory home;
  EXPECT_TRUE(testing::RunUnprivileged(home.Path(), [&] {
    DeviceSerialPorts ports;
    int error = 0;
    EXPECT_EQ(ports.Open(pty.DevicePath(), error), nullptr);
    ASSERT_EQ(error, EACCES);
    const PortUser user = CurrentPortUser();
    const PortDiagnosis d = DiagnoseOpenFailure(pty.DevicePath(), error, SerialRoots{}, user);
    EXPECT_EQ(d.problem, PortProblem::kPermission);
    EXPECT_EQ(d.user, user.name);
    const std::vector<std::string> rows = OpenFailureRows(d, messages, {.port = 1, .option = {}}, 46);
    ASSERT_FALSE(rows.empty());
    if (root) {
      EXPECT_EQ(d.advice, PermissionAdvice::kJoinGroup);
      EXPECT_EQ(d.group, group);
      EXPECT_EQ(d.permissions, "crw-rw----");
      // The command is a paragraph of its own and comes last when no grabber is reported. It can
      // be compared whole as long as it fits into the 46 columns.
      EXPECT_EQ(rows.back(), "sudo usermod -aG " + group + " " + user.name);
    } else {
      EXPECT_EQ(d.advice, PermissionAdvice::kOwnerOnly);
      EXPECT_EQ(d.permissions, "c---------");
      EXPECT_NE(rows.back().find("c---------"), std::string::npos) << rows.back();
    }
  }));
}

// In 0751 the digits give rwx, r-x and --x in turn, and the file type supplies the first
// character.
TEST(PermissionStringTest, ShowsTheKindAndTheBitsAsLsDoes) {
  EXPECT_EQ(PermissionString(S_IFCHR | 0660), "crw-rw----");
  EXPECT_EQ(PermissionString(S_IFCHR | 0600), "crw-------");
  EXPECT_EQ(PermissionString(S_IFREG | 0751), "-rwxr-x--x");
  EXPECT_EQ(PermissionString(S_IFDIR | 0000), "d---------");
}

}  // namespace
}  // namespace pelkova
