/*
 * Names backups, reads those names back into an order, and uses that order both to number a new
 * backup and to choose the old ones to remove. The folder's file names are the only record: Save
 * lists them, takes the next free number, writes the file, then lists again and prunes. Names that
 * ParseBackupName does not accept count for neither step, which keeps other files in the folder
 * out of reach.
 */
#include "files/backups.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "platform/date_time.h"
#include "platform/files/dos_path.h"
#include "platform/files/host_folder.h"

namespace pelkova {
namespace {

constexpr size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
constexpr std::string_view kKinds[] = {kReadBackup, kBeforeProgramBackup};
constexpr std::string_view kExtensions[] = {kImageBackup, kMemoryBackup};
// Names tried after the first when other programs take them at the same moment.
constexpr int kNameAttempts = 1000;

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsStamp(std::string_view text) {
  // The length is tested first, so text[8] is in range. "2026030-0705040" has the right length but
  // a digit at index 8, and fails.
  return text.size() == kStampLength && Digits(text.substr(0, 8)) && text[8] == '-' && Digits(text.substr(9));
}

template <size_t N>
bool OneOf(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

std::string BackupName(const DosDateTime& time, int number, std::string_view kind, std::string_view extension,
                       std::string_view label) {
  std::string name = FileTimeStamp(time);
  if (number > 1) name += "-" + std::to_string(number);
  if (!label.empty()) {
    name += "-";
    name += label;
  }
  name += "-";
  name += kind;
  name += ".";
  name += extension;
  return name;
}

std::optional<BackupOrder> ParseBackupName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !OneOf(kExtensions, name.substr(dot + 1))) return std::nullopt;
  // The size test comes before name[kStampLength], which would otherwise lie past the end of a
  // bare stamp.
  if (!IsStamp(name.substr(0, kStampLength)) || name.size() <= kStampLength || name[kStampLength] != '-') {
    return std::nullopt;
  }
  BackupOrder order{std::string(name.substr(0, kStampLength)), 1, ""};
  // Cannot underflow: the stamp and the dash after it hold no dot, so the last dot is at index 16
  // or later.
  const std::string_view rest = name.substr(kStampLength + 1, dot - kStampLength - 1);
  // The kind ends the name, alone or after a dash.
  const auto ends_with_kind = [rest](std::string_view kind) {
    // When rest ends with kind without being equal to it, rest is longer, so the index of the
    // character before kind is valid.
    return rest == kind || (rest.ends_with(kind) && rest[rest.size() - kind.size() - 1] == '-');
  };
  const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), ends_with_kind);
  if (kind == std::end(kKinds)) return std::nullopt;
  if (rest == *kind) return order;
  std::string_view before = rest.substr(0, rest.size() - kind->size() - 1);
  // From "2-U-2-before-program" before is "2-U-2": first is "2", which becomes the number, and
  // "U-2" is left as the label. Without a dash first is the whole of before.
  const size_t dash = before.find('-');
  const std::string_view first = before.substr(0, dash);
  int number = 0;
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), number);
  // Digits is needed because from_chars would take the 7 of "7a" and stop. A 1, which BackupName
  // never writes, and a number too large for int stay part of the label.
  if (Digits(first) && error == std::errc() && number >= 2) {
    order.number = number;
    if (dash == std::string_view::npos) return order;
    before.remove_prefix(dash + 1);
  }
  // Two dashes in a row, as in "--read" or "-2--read", leave nothing here, and such a name is no
  // backup's.
  if (before.empty()) return std::nullopt;
  order.label = std::string(before);
  return order;
}

int NextBackupNumber(const std::vector<std::string>& names, std::string_view stamp, std::string_view label) {
  int next = 1;
  for (const std::string& name : names) {
    const std::optional<BackupOrder> order = ParseBackupName(name);
    // One above the highest number, so gaps stay unfilled: 1 and 3 give 4. The kind and the
    // extension play no part.
    if (order && order->stamp == stamp && order->label == label) next = std::max(next, order->number + 1);
  }
  return next;
}

std::vector<std::string> BackupsBeyond(const std::vector<std::string>& names, size_t kept) {
  std::vector<std::pair<BackupOrder, std::string>> backups;
  for (const std::string& name : names) {
    if (const std::optional<BackupOrder> order = ParseBackupName(name)) backups.emplace_back(*order, name);
  }
  if (backups.size() <= kept) return {};
  // Newest first. Backups of equal order are sorted by their full names, so the outcome does not
  // hang on how the folder was listed.
  std::sort(backups.begin(), backups.end(), std::greater<>());
  std::vector<std::string> beyond;
  for (size_t i = kept; i < backups.size(); ++i) beyond.push_back(backups[i].second);
  return beyond;
}

int Backups::Prepare() const {
  if (const int error = MakeFolder(folder_); error != 0) return error;
  return CheckFolderWritable(folder_);
}

int Backups::Save(std::string_view kind, std::string_view extension, std::span<const uint8_t> bytes, std::string& path,
                  std::string_view label) const {
  if (const int error = Prepare(); error != 0) return error;
  std::vector<std::string> names;
  if (const int error = ListFolder(folder_, names); error != 0) return error;
  // The time is read once, so the number sought and the name written belong to the same second.
  const DosDateTime now = clock_->Now();
  int number = NextBackupNumber(names, FileTimeStamp(now), label);
  // Starts as EEXIST to let the loop begin; any other result, success included, ends it. If every
  // attempt finds its name taken, EEXIST is what the caller gets.
  int error = EEXIST;
  std::string name;
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt, ++number) {
    name = BackupName(now, number, kind, extension, label);
    error = WriteNewFile(*calls_, folder_, name, bytes);
  }
  if (error != 0) return error;
  // Set only after a successful write, so path keeps its old value on failure.
  path = JoinHostPath(folder_, name);
  // The backup is safe by now: an old one that cannot be removed stays.
  if (ListFolder(folder_, names) == 0) {
    for (const std::string& old : BackupsBeyond(names, kBackupsKept)) RemoveFile(*calls_, folder_, old);
  }
  return 0;
}

}  // namespace pelkova
