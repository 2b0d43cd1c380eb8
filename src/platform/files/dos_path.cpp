/*
 * Cuts DOS path text into components and builds host paths from them in two ways. SplitDosPath
 * does the cutting; its DosPathParts then go either to ResolveHostPath, which looks in the host
 * directories for the names as they are really spelled, or to ExpandDosPath, which folds the dots
 * by text alone. No state is kept between calls, so a resolved path is only as current as the
 * directories were when they were read.
 */
#include "platform/files/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace pelkova {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ".." above the root stays at the root, as DOS keeps it.
void FoldComponent(std::vector<std::string>& folded, const std::string& component) {
  if (component == ".") return;
  if (component == "..") {
    if (!folded.empty()) folded.pop_back();
    return;
  }
  folded.push_back(component);
}

}  // namespace

// Texts of different lengths are unequal, so a prefix does not pass for the whole name.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return DosUpper(x) == DosUpper(y); });
}

DosPathParts SplitDosPath(std::string_view dos_path) {
  // The drive goes first, so that absolute is judged by what follows it: "C:\X" is absolute, "C:X"
  // relative.
  if (dos_path.size() >= 2 && dos_path[1] == ':' && IsAsciiLetter(dos_path[0])) dos_path.remove_prefix(2);
  DosPathParts parts;
  parts.absolute = !dos_path.empty() && IsDosSeparator(dos_path.front());
  parts.trailing_separator = !dos_path.empty() && IsDosSeparator(dos_path.back());
  size_t start = 0;
  while (start < dos_path.size()) {
    size_t end = start;
    while (end < dos_path.size() && !IsDosSeparator(dos_path[end])) ++end;
    if (end > start) parts.components.emplace_back(dos_path.substr(start, end - start));
    // For "A\B" start goes 0, 2, 4; the last step passes the size of 3 and ends the loop.
    start = end + 1;
  }
  return parts;
}

std::string JoinHostPath(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string HostDirectoryOf(std::string_view host_path) {
  const size_t slash = host_path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(host_path.substr(0, slash));
}

std::string HostLeafOf(std::string_view host_path) {
  const size_t slash = host_path.rfind('/');
  return std::string(slash == std::string_view::npos ? host_path : host_path.substr(slash + 1));
}

std::optional<std::string> FindEntryIgnoringCase(const std::string& directory, std::string_view name) {
  struct stat info;
  std::string exact = JoinHostPath(directory, name);
  // With lstat a symbolic link counts as an entry even when its target is gone.
  if (lstat(exact.c_str(), &info) == 0) return std::string(name);
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(listing)) {
    std::string_view candidate = entry->d_name;
    // Copied into a string, because the next readdir may overwrite the entry that candidate views.
    if (EqualIgnoringCase(candidate, name) && (!found || candidate < *found)) found = std::string(candidate);
  }
  closedir(listing);
  return found;
}

std::string ResolveHostPath(std::string_view base_directory, const DosPathParts& parts) {
  std::string path = parts.absolute ? std::string("/") : std::string(base_directory);
  bool matching = true;
  for (const std::string& component : parts.components) {
    // Dots are passed on for the host to resolve, and do not end the matching.
    if (matching && component != "." && component != "..") {
      std::optional<std::string> entry = FindEntryIgnoringCase(path, component);
      matching = entry.has_value();
      path = JoinHostPath(path, matching ? *entry : component);
    } else {
      path = JoinHostPath(path, component);
    }
  }
  return path;
}

std::string ExpandDosPath(std::string_view base_directory, const DosPathParts& parts) {
  std::vector<std::string> folded;
  if (!parts.absolute) {
    std::string base(base_directory);
    if (base.empty() || base.front() != '/') {
      std::error_code error;
      std::string current = std::filesystem::current_path(error).string();
      if (!error) base = JoinHostPath(current, base);
    }
    size_t start = 0;
    while (start < base.size()) {
      // At the last component find gives npos; without the min, npos + 1 would wrap to 0 and the
      // loop would start over.
      size_t end = std::min(base.find('/', start), base.size());
      if (end > start) FoldComponent(folded, base.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const std::string& component : parts.components) FoldComponent(folded, component);
  std::string expanded;
  for (const std::string& component : folded) expanded += "/" + component;
  // With nothing left after folding, the path is the root, and "C:\" gets one "/" rather than two.
  if (expanded.empty() || parts.trailing_separator) expanded += '/';
  return expanded;
}

}  // namespace pelkova
