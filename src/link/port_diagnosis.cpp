/*
 * Finds out why a serial device could not be opened and collects what helps the user put it right.
 * DiagnoseOpenFailure sorts the error into a problem and gathers the facts for that problem: the
 * ports there are, the device's permissions and group, or the processes that hold it. Whatever the
 * problem, it then looks for running programs known to take such cables. The facts come from the
 * device node and from the proc and sys trees named by SerialRoots.
 */
#include "link/port_diagnosis.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "link/system_files.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;

// The vendors of the adapters brltty takes for braille displays: QinHeng
// (CH34x), Silicon Labs (CP210x) and FTDI.
constexpr std::array<uint16_t, 3> kBrailleClaimedVendors{0x1a86, 0x10c4, 0x0403};
// This name and the next are compared with the whole of a process's comm, which Linux cuts to 15
// characters; a longer name here would not match.
constexpr std::string_view kBrailleDriverName = "brltty";
constexpr std::string_view kModemManagerName = "ModemManager";
constexpr std::string_view kAcmPrefix = "ttyACM";
constexpr std::string_view kAcmDriver = "cdc_acm";

// ENODEV and ENXIO count as missing although the device's file may exist: there is no hardware
// behind it.
PortProblem ProblemOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO: return PortProblem::kMissing;
    case EACCES:
    case EPERM: return PortProblem::kPermission;
    case EBUSY: return PortProblem::kBusy;
    default: return PortProblem::kOther;
  }
}

// The whole name must be a positive number, since proc also holds entries such as "locks". "12ab"
// is refused because parsing stops before its end, and a number too large for int because
// from_chars reports an error.
std::optional<int> ProcessId(const fs::path& entry) {
  const std::string name = entry.filename().string();
  int pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc{} || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

std::string ProcessName(const fs::path& proc, int pid) { return FirstLine(proc / std::to_string(pid) / "comm"); }

// The processes holding a lock on the device, from the kernel's list of
// locks: "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF", where the device
// is the file system's major and minor number in hex and the inode. Lines
// of processes waiting for a lock ("1: -> FLOCK ...") hold nothing.
std::vector<int> LockHolders(const struct stat& node, const fs::path& proc) {
  std::vector<int> pids;
  std::ifstream locks(proc / "locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    // The size is tested first, so that words[1], words[4] and words[5] exist when they are read.
    if (words.size() < 6 || words[1] == "->") continue;
    unsigned major_number = 0;
    unsigned minor_number = 0;
    unsigned long long inode = 0;
    char colon1 = 0;
    char colon2 = 0;
    std::istringstream file(words[5]);
    // The base changes halfway: "08:1a:87" is read as major 8, minor 26 and inode 87.
    file >> std::hex >> major_number >> colon1 >> minor_number >> colon2 >> std::dec >> inode;
    if (!file || colon1 != ':' || colon2 != ':') continue;
    // Compares st_dev, the file system that holds the device's file, not st_rdev, the device
    // itself, because the kernel lists locks by file system and inode.
    if (major_number != major(node.st_dev) || minor_number != minor(node.st_dev) || inode != node.st_ino) continue;
    int pid = 0;
    const std::string& pid_text = words[4];
    const auto [end, error] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
    // Linux lists -1 for a lock that belongs to an open file description and not to a process;
    // such a lock names nobody and is left out.
    if (error == std::errc{} && pid > 0) pids.push_back(pid);
  }
  return pids;
}

// The processes with the device among their open files. Only the links
// are read, never followed, so a hung file system elsewhere cannot stop the
// search; processes of other users are out of sight without privileges.
std::vector<int> OpenedBy(const fs::path& device, const fs::path& proc) {
  std::vector<int> pids;
  for (const fs::path& entry : Entries(proc)) {
    const std::optional<int> pid = ProcessId(entry);
    if (!pid) continue;
    for (const fs::path& fd : Entries(entry / "fd")) {
      std::error_code error;
      if (fs::read_symlink(fd, error) == device && !error) {
        pids.push_back(*pid);
        // One match is enough; a process with the device open twice is still listed once.
        break;
      }
    }
  }
  return pids;
}

std::vector<PortProcess> Holders(const fs::path& device, const fs::path& proc) {
  struct stat node {};
  if (stat(device.c_str(), &node) != 0) return {};
  std::vector<int> pids = LockHolders(node, proc);
  // A program may hold the port in exclusive mode without a lock.
  if (pids.empty()) pids = OpenedBy(device, proc);
  std::sort(pids.begin(), pids.end());
  // unique removes only neighbours that are equal, so the sort must come first: 40, 7, 40 becomes
  // 7, 40, 40 and then 7, 40.
  pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
  std::vector<PortProcess> holders;
  for (int pid : pids) holders.push_back({pid, ProcessName(proc, pid)});
  return holders;
}

bool Running(std::string_view name, const fs::path& proc) {
  for (const fs::path& entry : Entries(proc)) {
    if (ProcessId(entry) && FirstLine(entry / "comm") == name) return true;
  }
  return false;
}

bool BrailleClaimed(uint16_t vendor) {
  return std::find(kBrailleClaimedVendors.begin(), kBrailleClaimedVendors.end(), vendor) !=
         kBrailleClaimedVendors.end();
}

// An adapter that brltty has taken has no serial port left, so the USB
// devices themselves are looked at.
bool BrailleClaimedAdapterConnected(const fs::path& sys) {
  for (const fs::path& device : Entries(sys / "bus" / "usb" / "devices")) {
    const std::optional<uint16_t> vendor = HexNumber(FirstLine(device / "idVendor"));
    if (vendor && BrailleClaimed(*vendor)) return true;
  }
  return false;
}

std::vector<CableGrabber> Grabbers(const PortDiagnosis& diagnosis, const std::optional<SerialPortInfo>& port,
                                   const SerialRoots& roots) {
  std::vector<CableGrabber> grabbers;
  // A port that is found is judged by its own USB vendor. With no port found, the USB bus is
  // searched, but only when the device is missing; another problem does not point to an adapter
  // that was taken.
  const bool braille_adapter =
      port ? port->usb && BrailleClaimed(port->usb->vendor)
           : diagnosis.problem == PortProblem::kMissing && BrailleClaimedAdapterConnected(roots.sys);
  if (braille_adapter && Running(kBrailleDriverName, roots.proc)) grabbers.push_back(CableGrabber::kBrailleDriver);
  const bool acm =
      fs::path(diagnosis.device).filename().string().starts_with(kAcmPrefix) || (port && port->driver == kAcmDriver);
  if (acm && Running(kModemManagerName, roots.proc)) grabbers.push_back(CableGrabber::kModemManager);
  return grabbers;
}

void ExplainPermission(PortDiagnosis& diagnosis, const PortUser& user) {
  // Set before the device is examined, so the name is there even when stat fails and the rest
  // stays at its defaults.
  diagnosis.user = user.name;
  struct stat node {};
  if (stat(diagnosis.device.c_str(), &node) != 0) return;
  diagnosis.permissions = PermissionString(node.st_mode);
  constexpr uint32_t kGroupReadWrite = 060;
  // Both bits are required: mode 0660 passes, while 0640 leaves only 040 and counts as owner only,
  // since joining the group would not give write access.
  if ((node.st_mode & kGroupReadWrite) != kGroupReadWrite) {
    diagnosis.advice = PermissionAdvice::kOwnerOnly;
    return;
  }
  // An empty function would throw when called, so it is tested first. Without an entry the group
  // is shown by its number.
  const std::optional<GroupEntry> entry = user.group ? user.group(node.st_gid) : std::nullopt;
  diagnosis.group = entry ? entry->name : std::to_string(node.st_gid);
  const bool member_now = std::find(user.groups.begin(), user.groups.end(), node.st_gid) != user.groups.end();
  if (member_now || user.uid == 0) {
    diagnosis.advice = PermissionAdvice::kNone;
  } else {
    // user.groups is what counts now, while the entry shows what the group's list says. Someone
    // listed but not yet a member has to log in again, as a login is what takes up new groups.
    diagnosis.advice = entry && entry->lists_user ? PermissionAdvice::kLogInAgain : PermissionAdvice::kJoinGroup;
  }
}

}  // namespace

// The file type's letter, then three letters each for owner, group and others: a character device
// with mode 0660 gives "crw-rw----".
std::string PermissionString(uint32_t mode) {
  std::string text = S_ISCHR(mode)    ? "c"
                     : S_ISBLK(mode)  ? "b"
                     : S_ISDIR(mode)  ? "d"
                     : S_ISLNK(mode)  ? "l"
                     : S_ISFIFO(mode) ? "p"
                     : S_ISSOCK(mode) ? "s"
                                      : "-";
  for (int shift = 6; shift >= 0; shift -= 3) {
    text += (mode >> shift) & 4 ? 'r' : '-';
    text += (mode >> shift) & 2 ? 'w' : '-';
    text += (mode >> shift) & 1 ? 'x' : '-';
  }
  return text;
}

PortDiagnosis DiagnoseOpenFailure(const std::string& device, int error, const SerialRoots& roots,
                                  const PortUser& user) {
  PortDiagnosis diagnosis;
  const std::optional<SerialPortInfo> port = DescribeSerialPort(fs::path(device).filename().string(), roots, user);
  // An I/O error from a port without a UART behind it counts as missing, so the user gets the list
  // of ports; any other EIO falls to kOther.
  diagnosis.problem = error == EIO && port && port->without_uart ? PortProblem::kMissing : ProblemOf(error);
  diagnosis.error = error;
  diagnosis.device = device;
  switch (diagnosis.problem) {
    case PortProblem::kMissing: diagnosis.ports = ListSerialPorts(roots, user); break;
    case PortProblem::kPermission: ExplainPermission(diagnosis, user); break;
    case PortProblem::kBusy: diagnosis.holders = Holders(device, roots.proc); break;
    case PortProblem::kOther: break;
  }
  // Must come after the problem and the device are set, because Grabbers reads both from the
  // diagnosis.
  diagnosis.grabbers = Grabbers(diagnosis, port, roots);
  return diagnosis;
}

}  // namespace pelkova
