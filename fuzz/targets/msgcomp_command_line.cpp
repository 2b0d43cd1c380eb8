// msgcomp's command line: the arguments (separated by NUL bytes in the
// input, as the program gets them) joined as DOS hands them over, scanned to
// the end, and the two file names taken from them as a run takes them.
// Links: pelkova_msgcomp

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_target.h"
#include "messages/msgcomp/command_line.h"
#include "messages/msgcomp/compiler_errors.h"

namespace pelkova::fuzz {

int FuzzMsgcompCommandLine(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> arguments;
  for (size_t at = 0; at <= input.size();) {
    const size_t end = std::min(input.find('\0', at), input.size());
    arguments.push_back(input.substr(at, end - at));
    at = end + 1;
  }
  const std::string line = msgcomp::JoinArguments(arguments);
  Expect(line.size() <= msgcomp::kMaxCommandLine, "the joined line is no longer than DOS hands over");

  // Every item takes at least one character, and the end stays the end.
  msgcomp::CommandLineScanner scanner(line);
  size_t items = 0;
  while (scanner.Next().flags != 0) {
    ++items;
    Expect(items <= line.size(), "every item takes a character of the line");
  }
  Expect(scanner.Next().flags == 0, "the end of the line stays its end");

  msgcomp::CommandLineScanner names(line);
  std::string source;
  if (msgcomp::MakeFileName(names, "", "HLP", source) != msgcomp::kNoError) return 0;
  Expect(!source.empty() && source.size() <= msgcomp::kMaxFileName, "a source name is a DOS name");
  std::string destination;
  if (msgcomp::MakeFileName(names, source, "MSG", destination) != msgcomp::kNoError) return 0;
  Expect(!destination.empty() && destination.size() <= msgcomp::kMaxFileName, "a destination name is a DOS name");
  return 0;
}

}  // namespace pelkova::fuzz
