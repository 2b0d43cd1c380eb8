/*
 * Turns the running executable's path into the places where the program's files are looked for.
 * ProgramPath gives a recognised file name the one spelling that PlacesBesideProgram compares
 * with, capitals included, so the path should pass through the first before it reaches the second.
 * Nothing is stored between the two calls.
 */
#include "shell/program_path.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <filesystem>

namespace pelkova {

namespace {

std::string Lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
  return result;
}

std::string RunningExecutable(std::string_view argv0) {
  std::array<char, PATH_MAX> buffer{};
  // readlink writes no ending zero, so the string is built from the returned length. argv0 matters
  // only when this link cannot be read.
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length > 0) return std::string(buffer.data(), static_cast<size_t>(length));
  char resolved[PATH_MAX];
  if (realpath(std::string(argv0).c_str(), resolved) != nullptr) return resolved;
  return std::string(argv0);
}

size_t FileNameStart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string ProgramPath(std::string_view argv0) {
  std::string path = RunningExecutable(argv0);
  const size_t name_start = FileNameStart(path);
  const std::string name = Lower(std::string_view(path).substr(name_start));
  if (name == "pelkova" || name == "pelkova.exe") path.replace(name_start, std::string::npos, kProgramFileName);
  return path;
}

std::vector<std::string> PlacesBesideProgram(std::string_view program_path, std::string_view name) {
  // Only the file name counts: a directory of that name is no reason to look there.
  const size_t name_start = FileNameStart(program_path);
  if (program_path.substr(name_start) != kProgramFileName) return {std::string(name)};
  const std::string directory(program_path.substr(0, name_start));
  // For /opt/bin/PELKOVA.EXE and X.DAT this gives /opt/share/pelkova/X.DAT; the ".." is resolved
  // in the text alone, without looking at the disk.
  const std::filesystem::path installed(directory + std::string(kInstalledDataFolder) + std::string(name));
  return {directory + std::string(name), installed.lexically_normal().string()};
}

}  // namespace pelkova
