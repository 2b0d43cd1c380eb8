/*
 * Runs the verbs that read, program and verify one radio, and lists the serial ports. The radio
 * verbs load the messages first, then pass images between files and a RadioSession, which does the
 * link work and throws when a run fails. RunVerify and LoadSide get the radio's image through the
 * same ReadRadio as RunRead, so the three read alike.
 */
#include "cli/link_verbs.h"

#include <algorithm>

#include "cli/change_text.h"
#include "cli/exit_status.h"
#include "cli/port_table.h"
#include "files/image_diff.h"
#include "files/image_values.h"
#include "params/field_table.h"
#include "platform/date_time.h"
#include "platform/serial/port_user.h"

namespace pelkova {
namespace {

constexpr std::string_view kQuestion = "Program the radio now? (Y/N) ";

// The date every program run stamps into the radio: no file is expected to hold it.
std::string_view ProgrammingDateKey() {
  // Takes the first field of kind kDate in the table; with none there the key is empty.
  for (int field = 0; field <= kLastField; ++field) {
    if (FieldAt(field).kind == FieldKind::kDate) return FieldAt(field).key;
  }
  return {};
}

// Only Y programs, as on the screen; the end of the input is no.
bool AnswersYes(const VerbHost& host) {
  host.err << kQuestion;
  host.err.flush();
  std::string answer;
  if (!std::getline(host.in, answer)) {
    host.err << '\n';
    return false;
  }
  // The whole line must be the one letter, so "yes" counts as no.
  return answer == "Y" || answer == "y";
}

ImageFile ReadRadio(const VerbHost& host, const MessageStore& messages, const LinkOptions& link) {
  RadioSession session(host, messages, link);
  // The session keeps its default of making backups, so a read for verify or diff asks for one
  // just as the read verb does.
  return session.Read(FreshImageFile());
}

}  // namespace

int RunRead(const VerbHost& host, const ReadOptions& options) {
  MessageStore messages(host.files);
  LoadVerbMessages(host, messages);
  ImageFile file = ReadRadio(host, messages, options.link);
  const std::string output =
      options.output.empty() ? "radio-" + FileTimeStamp(host.clock.Now()) + ".DAT" : options.output;
  SaveDataFile(host, output, file);
  // The name is written after the save has returned, so a script that gets it can open the file.
  WriteOutput(host, "", output + "\n");
  return exit_status::kDone;
}

int RunProgram(const VerbHost& host, const ProgramOptions& options) {
  MessageStore messages(host.files);
  LoadVerbMessages(host, messages);
  // Loaded before the question and before a session exists, so a file that fails to load ends the
  // verb with the radio untouched.
  ImageFile file = LoadImageFile(host, messages, options.file);
  if (!options.yes) {
    // Fails here instead of taking a line of piped input for the answer.
    if (!host.in_is_terminal) {
      throw VerbFailure(exit_status::kUsage,
                        "standard input is no terminal to ask on: give --yes to program without the question");
    }
    if (!AnswersYes(host)) return exit_status::kNegative;
  }
  RadioSession session(host, messages, options.link, options.backup);
  session.Program(file, options.choices);
  return exit_status::kDone;
}

int RunVerify(const VerbHost& host, const VerifyOptions& options) {
  MessageStore messages(host.files);
  LoadVerbMessages(host, messages);
  const ImageFile file = LoadImageFile(host, messages, options.file);
  const ImageFile radio = ReadRadio(host, messages, options.link);
  // The template lives in the file alone: both sides are listed with the file's.
  std::vector<ValueChange> changes = CompareImageValues(ListImageValues(file.image, file.mask, messages),
                                                        ListImageValues(radio.image, file.mask, messages));
  // Programming stamps the current date, so without this a radio just programmed could differ from
  // its own file. The place is tested too, so an equal key elsewhere still counts as a change.
  std::erase_if(changes, [](const ValueChange& change) {
    return change.place == ValuePlace::kGeneral && change.key == ProgrammingDateKey();
  });
  // Quiet drops the list of changes only; the exit status still tells whether there were any.
  if (!options.link.quiet) WriteOutput(host, "", ChangesText(changes, options.json));
  return changes.empty() ? exit_status::kDone : exit_status::kNegative;
}

int RunPorts(const VerbHost& host, const PortsOptions& options) {
  const std::vector<SerialPortInfo> ports = ListSerialPorts({}, CurrentPortUser());
  WriteOutput(host, "", options.json ? PortJson(ports) : PortTable(ports));
  return exit_status::kDone;
}

ImageFile LoadSide(const VerbHost& host, const MessageStore& messages, const LinkOptions& link, std::string_view side) {
  return side == kRadioSide ? ReadRadio(host, messages, link) : LoadImageFile(host, messages, side);
}

}  // namespace pelkova
