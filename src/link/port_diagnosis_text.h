#pragma once
// The explanation of a serial port that could not be opened, as rows for
// the link window: the fixed sentences come from the message file, the
// names (ports, groups, processes) and the commands are put in here.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "link/port_diagnosis.h"
#include "messages/message_store.h"
#include "windows/text_rows.h"

namespace pelkova {

namespace port_message {
inline constexpr int kPortsHere = 228;  // followed by the ports
inline constexpr int kNoPorts = 229;
inline constexpr int kUseOne = 230;        // followed by a setting that names one
inline constexpr int kUseOption = 850;     // followed by an option of the command line that names one
inline constexpr int kGroupMayOpen = 231;  // followed by the group
inline constexpr int kJoinGroup = 232;     // followed by the command on a row of its own
inline constexpr int kLogInAgain = 233;
inline constexpr int kOwnerOnly = 234;  // followed by the permissions
inline constexpr int kInUseBy = 235;    // followed by the processes
inline constexpr int kInUseUnseen = 236;
inline constexpr int kBrailleDriver = 237;  // with its command on the last line
inline constexpr int kModemManager = 238;   // with its command on the last line
}  // namespace port_message

inline constexpr std::array<int, 12> kPortDiagnosisMessages{
    port_message::kPortsHere,    port_message::kNoPorts,     port_message::kUseOne,        port_message::kUseOption,
    port_message::kGroupMayOpen, port_message::kJoinGroup,   port_message::kLogInAgain,    port_message::kOwnerOnly,
    port_message::kInUseBy,      port_message::kInUseUnseen, port_message::kBrailleDriver, port_message::kModemManager};

// How the device that could not be opened was named, so that the advice
// names another the same way: by the setting of a COM port, or by an
// option of the command line that gave the device itself.
struct PortNaming {
  int port = 1;             // COM1 to COM4, whose setting PELKOVA_COMn names the device
  std::string_view option;  // the option ("--port") where that gave the device instead
};

// Rows of at most columns characters, words kept whole where they fit.
std::vector<std::string> OpenFailureRows(const PortDiagnosis& diagnosis, const MessageStore& messages,
                                         const PortNaming& naming, int columns);

// Text laid out in rows of at most columns characters: words are kept
// whole where they fit, and each line of the text starts a row.
std::vector<std::string> WrapToRows(std::string_view text, int columns);

}  // namespace pelkova
