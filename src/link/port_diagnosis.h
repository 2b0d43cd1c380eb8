#pragma once
// Why a serial port could not be opened, and what the user can do about
// it, from the system's reason and what /dev, /sys and /proc show: the
// ports there are when the device is missing, the group that may open it
// when permission is denied, the process that holds it when it is busy, and
// the services known to take USB serial adapters away from programs.

#include <string>
#include <vector>

#include "link/port_listing.h"
#include "platform/serial/port_user.h"

namespace pelkova {

enum class PortProblem {
  kMissing,     // no such device, or no hardware behind its node
  kPermission,  // the user may not open it
  kBusy,        // another program holds it
  kOther,       // only the system's reason is known
};

struct PortProcess {
  int pid = 0;
  std::string name;  // the command name the process runs under
  bool operator==(const PortProcess&) const = default;
};

// Services that take USB serial adapters for their own purposes.
enum class CableGrabber {
  kBrailleDriver,  // brltty claims some CH34x, CP210x and FTDI adapters as braille displays
  kModemManager,   // probes every new ttyACM port for a modem and holds it meanwhile
};

// What would let the user open a device that permission was denied for.
enum class PermissionAdvice {
  kJoinGroup,   // the device's group may open it: the user joins it and logs in again
  kLogInAgain,  // the user has joined that group, but this login was before
  kOwnerOnly,   // only the owner may open it
  kNone,        // the permissions allow it: something else refuses (a confinement, say)
};

struct PortDiagnosis {
  PortProblem problem = PortProblem::kOther;
  int error = 0;       // the system's reason
  std::string device;  // the device the open was for
  // kMissing: the ports there are.
  std::vector<SerialPortInfo> ports;
  // kPermission: the advice, the group whose members may open the device
  // (its name, else its number), the user's login name and the device's
  // mode in the form ls shows it.
  PermissionAdvice advice = PermissionAdvice::kNone;
  std::string group;
  std::string user;
  std::string permissions;
  // kBusy: the processes that hold the device (empty when none can be seen).
  std::vector<PortProcess> holders;
  // Any problem: grabbers that run and may be the cause.
  std::vector<CableGrabber> grabbers;
};

// device: the path that was opened (a setting already resolved); error: the
// reason the open gave (EBUSY for a port that another program holds).
PortDiagnosis DiagnoseOpenFailure(const std::string& device, int error, const SerialRoots& roots, const PortUser& user);

// The mode of a file as ls shows it: "crw-rw----".
std::string PermissionString(uint32_t mode);

}  // namespace pelkova
