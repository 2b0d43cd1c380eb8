/*
 * Turns a diagnosis into the rows of text that explain it. Paragraphs picks the fixed sentences by
 * problem and advice, puts the names in and adds one paragraph for each grabber; WrapToRows then
 * breaks each paragraph at its line ends and to the width. Names from the system go through
 * PrintableText while a paragraph is put together, before any wrapping, so a line end inside a
 * name cannot start a row.
 */
#include "link/port_diagnosis_text.h"

#include <algorithm>

#include "messages/help_viewer.h"

namespace pelkova {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// Names found under by-id follow the port in brackets, as in "ttyUSB0 (usb-x)". A port without
// them stands alone.
std::string PortList(const std::vector<SerialPortInfo>& ports) {
  std::vector<std::string> items;
  for (const SerialPortInfo& port : ports) {
    items.push_back(port.by_id.empty() ? port.name : port.name + " (" + Joined(port.by_id) + ")");
  }
  return PrintableText(Joined(items));
}

// The radio's cable is most likely a USB adapter.
const SerialPortInfo& LikelyCable(const std::vector<SerialPortInfo>& ports) {
  // The list must not be empty, since without a USB port the first entry is taken. The result
  // refers into the list and is valid only as long as it is.
  const auto usb = std::find_if(ports.begin(), ports.end(), [](const SerialPortInfo& p) { return p.usb.has_value(); });
  return usb != ports.end() ? *usb : ports.front();
}

std::string ProcessList(const std::vector<PortProcess>& processes) {
  std::vector<std::string> items;
  for (const PortProcess& process : processes) {
    // A process whose name is not known is shown by its pid alone.
    items.push_back(process.name.empty() ? std::to_string(process.pid)
                                         : std::to_string(process.pid) + " (" + process.name + ")");
  }
  return PrintableText(Joined(items));
}

// The order matters to the reader: first what is wrong, then what to do, then the grabbers.
// kOther, and kPermission with kNone, add nothing of their own, so the result can be empty.
std::vector<std::string> Paragraphs(const PortDiagnosis& diagnosis, const MessageStore& messages,
                                    const PortNaming& naming) {
  auto text = [&messages](int n) { return std::string(messages.MessageText(n)); };
  std::vector<std::string> paragraphs;
  switch (diagnosis.problem) {
    case PortProblem::kMissing:
      if (diagnosis.ports.empty()) {
        paragraphs.push_back(text(port_message::kNoPorts));
      } else {
        paragraphs.push_back(text(port_message::kPortsHere) + " " + PortList(diagnosis.ports) + ".");
        const std::string cable = PrintableText(LikelyCable(diagnosis.ports).name);
        // A device that came from an option is replaced through that option, even though
        // naming.port has a value as well.
        paragraphs.push_back(
            naming.option.empty()
                ? text(port_message::kUseOne) + " PELKOVA_COM" + std::to_string(naming.port) + "=" + cable + "."
                : text(port_message::kUseOption) + " " + std::string(naming.option) + " " + cable + ".");
      }
      break;
    case PortProblem::kPermission: {
      const std::string group = PrintableText(diagnosis.group);
      const std::string group_may_open = text(port_message::kGroupMayOpen) + " " + group + ". ";
      switch (diagnosis.advice) {
        case PermissionAdvice::kJoinGroup:
          paragraphs.push_back(group_may_open + text(port_message::kJoinGroup));
          // Kept apart from the sentence so that the command starts on its own row. With no login
          // name known, $USER is left for the shell to fill in.
          paragraphs.push_back("sudo usermod -aG " + group + " " +
                               (diagnosis.user.empty() ? "$USER" : PrintableText(diagnosis.user)));
          break;
        case PermissionAdvice::kLogInAgain:
          paragraphs.push_back(group_may_open + text(port_message::kLogInAgain));
          break;
        case PermissionAdvice::kOwnerOnly:
          paragraphs.push_back(text(port_message::kOwnerOnly) + " " + diagnosis.permissions + ".");
          break;
        case PermissionAdvice::kNone: break;
      }
      break;
    }
    case PortProblem::kBusy:
      paragraphs.push_back(diagnosis.holders.empty()
                               ? text(port_message::kInUseUnseen)
                               : text(port_message::kInUseBy) + " " + ProcessList(diagnosis.holders) + ".");
      break;
    case PortProblem::kOther: break;
  }
  for (CableGrabber grabber : diagnosis.grabbers) {
    paragraphs.push_back(
        text(grabber == CableGrabber::kBrailleDriver ? port_message::kBrailleDriver : port_message::kModemManager));
  }
  return paragraphs;
}

}  // namespace

std::vector<std::string> WrapToRows(std::string_view text, int columns) {
  std::vector<std::string> rows;
  // For "ab\r\ncd" the passes start at 0 and 4, and the next start, 8, is past the size of 6. The
  // <= gives an empty text, or the empty line after a final line end, a pass of its own.
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find(kLineEnd, at);
    if (end == std::string_view::npos) end = text.size();
    for (std::string& row : LayoutHelpPage(text.substr(at, end - at), columns)) {
      // On a row of nothing but spaces the search gives npos, and npos + 1 is 0, so the whole row
      // is cleared.
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(std::move(row));
    }
    at = end + kLineEnd.size();
  }
  return rows;
}

std::vector<std::string> OpenFailureRows(const PortDiagnosis& diagnosis, const MessageStore& messages,
                                         const PortNaming& naming, int columns) {
  std::vector<std::string> rows;
  // A line end in a message starts a row of its own (a command, say); the
  // names put in have none.
  for (const std::string& paragraph : Paragraphs(diagnosis, messages, naming)) {
    for (std::string& row : WrapToRows(paragraph, columns)) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace pelkova
