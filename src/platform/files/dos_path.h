#pragma once
// DOS path text and its mapping onto host directories. "\" and "/" both
// separate and a drive prefix "X:" is dropped: the host has one tree.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelkova {

struct DosPathParts {
  bool absolute = false;                // began with a separator (after any drive)
  bool trailing_separator = false;      // ended with one, so it names a directory
  std::vector<std::string> components;  // empty ones ("A\\B") are dropped
};

// The upper case of DOS, in which names compare and keys are answered: only
// the letters a to z have one; accented PC characters keep theirs.
inline char DosUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b);

inline bool IsDosSeparator(char c) { return c == '\\' || c == '/'; }

DosPathParts SplitDosPath(std::string_view dos_path);

std::string JoinHostPath(std::string_view directory, std::string_view name);
// The directory a host path lies in ("." for a bare name, "/" at the root),
// and its last component.
std::string HostDirectoryOf(std::string_view host_path);
std::string HostLeafOf(std::string_view host_path);

// The entry of a host directory called name: an exact match first, else the
// case-insensitive match (the lowest in byte order when there are several,
// so the choice does not depend on the order the directory lists them in).
std::optional<std::string> FindEntryIgnoringCase(const std::string& directory, std::string_view name);

// The host path of parts, from base_directory when they are relative. Each
// component takes the name of the entry it matches; from the first one that
// matches nothing on, the components stay as typed, so a new file gets the
// name the user gave it.
std::string ResolveHostPath(std::string_view base_directory, const DosPathParts& parts);

// The full path of parts without looking at the disk: an absolute base (the
// current directory in front of a relative one), "." and ".." folded away,
// "/" between components, a trailing separator kept.
std::string ExpandDosPath(std::string_view base_directory, const DosPathParts& parts);

}  // namespace pelkova
