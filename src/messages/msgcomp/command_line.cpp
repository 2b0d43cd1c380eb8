/*
 * Joins the program's arguments into one line and turns scanned items into file names.
 * MakeFileName takes one item per call from the scanner it is given, so the order of the calls
 * decides which name is which.
 */
#include "messages/msgcomp/command_line.h"

#include "messages/msgcomp/compiler_errors.h"
#include "platform/files/dos_path.h"

namespace pelkova::msgcomp {
namespace {

std::string Cut(std::string name) {
  if (name.size() > kMaxFileName) name.resize(kMaxFileName);
  return name;
}

}  // namespace

std::string JoinArguments(std::span<const std::string_view> arguments) {
  std::string line;
  for (const std::string_view argument : arguments) {
    line += argument;
    line += ' ';
    if (line.size() >= kMaxCommandLine) break;
  }
  if (line.size() > kMaxCommandLine) line.resize(kMaxCommandLine);
  return line;
}

int MakeFileName(CommandLineScanner& scanner, std::string_view default_name, std::string_view extension,
                 std::string& name) {
  const ScannedItem item = scanner.Next();
  // The flags must equal kWord exactly: a word ended by a comma also carries kComma and is
  // refused, as are options and numbers.
  if (item.flags == ScannedItem::kWord) {
    name = Cut(item.word);
    // The second cut can shorten the extension: 18 characters plus ".MSG" make 22, and ".M" is
    // what remains.
    if (name.find('.') == std::string::npos) name = Cut(name + "." + std::string(extension));
  } else if (item.flags == 0) {
    if (default_name.empty()) return kNoSourceName;
    name = Cut(std::string(default_name.substr(0, default_name.find('.'))) + "." + std::string(extension));
  } else {
    return kIllegalFileName;
  }
  // DOS names do not tell case apart, and neither does the host lookup, so
  // "a.msg" and "A.MSG" are one file.
  return EqualIgnoringCase(name, default_name) ? kSameFile : kNoError;
}

}  // namespace pelkova::msgcomp
