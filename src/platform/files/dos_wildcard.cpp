#include "platform/files/dos_wildcard.h"

#include <algorithm>

#include "platform/files/dos_path.h"

namespace pelkova {
namespace {

struct NameParts {
  std::string_view name;
  std::string_view extension;
};

NameParts SplitAtLastDot(std::string_view text) {
  size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

// Both parts are padded with NUL, which no host name holds, the way DOS pads
// them with blanks: "?" matches the padding, any other character does not.
bool PartMatches(std::string_view name, std::string_view mask) {
  size_t length = std::max(name.size(), mask.size());
  for (size_t i = 0; i < length; ++i) {
    char wanted = i < mask.size() ? mask[i] : '\0';
    if (wanted == '*') return true;
    if (wanted == '?') continue;
    char present = i < name.size() ? name[i] : '\0';
    if (DosUpper(wanted) != DosUpper(present)) return false;
  }
  return true;
}

}  // namespace

bool MatchesDosMask(std::string_view name, std::string_view mask) {
  NameParts name_parts = SplitAtLastDot(name);
  NameParts mask_parts = SplitAtLastDot(mask);
  return PartMatches(name_parts.name, mask_parts.name) && PartMatches(name_parts.extension, mask_parts.extension);
}

}  // namespace pelkova
