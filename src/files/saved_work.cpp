/*
 * Writes unsaved work on the way out and finds it again at the next start. WriteSavedWork tries
 * the current directory and then the backups folder, and keeps each try with its result in a
 * SavedWorkOutcome. SavedWorkReport turns that outcome into lines of text and touches no file.
 * FindSavedWork looks in the same two places in the same order, so the two functions must agree on
 * the file's name and on how the folder's path is joined.
 */
#include "files/saved_work.h"

#include "platform/files/backups_folder.h"
#include "platform/files/dos_path.h"

namespace pelkova {
namespace {

constexpr std::string_view kReportPrefix = "pelkova: ";

// Each step runs only when the one before it worked, so the code returned is that of the first
// step to fail.
int WriteFile(const DosFiles& files, std::string_view name, std::span<const uint8_t> bytes) {
  DosFile file;
  int result = files.Create(name, file);
  if (result == kDosOk) result = file.Write(bytes);
  // Only a successful close puts the new file in place of an old one.
  if (result == kDosOk) result = file.Close();
  return result;
}

// Listed as a regular file: one that cannot be read is found all the same,
// and the attempt to load it tells the user why it fails.
bool Present(const DosFiles& files, std::string_view name) {
  std::vector<DosDirectoryEntry> entries;
  return files.FindFiles(name, entries) == kDosOk && !entries.empty();
}

}  // namespace

SavedWorkOutcome WriteSavedWork(const DosFiles& files, std::span<const uint8_t> data_file,
                                std::string_view backups_folder) {
  SavedWorkOutcome outcome;
  // The attempt is recorded whether it worked or not: the report needs the path and the reason of
  // a failure even when the second place takes the work.
  outcome.attempts.push_back({files.ExpandPath(kSavedWorkName), WriteFile(files, kSavedWorkName, data_file)});
  if (outcome.Saved() || backups_folder.empty()) return outcome;

  const std::string name = JoinHostPath(backups_folder, kSavedWorkName);
  int result = files.CreateDirectories(backups_folder);
  if (result == kDosOk) result = WriteFile(files, name, data_file);
  // A folder that cannot be made is recorded under the path of the file it was to hold, so the
  // report names PELKOVA.SAV and not the folder.
  outcome.attempts.push_back({files.ExpandPath(name), result});
  return outcome;
}

std::vector<std::string> SavedWorkReport(const SavedWorkOutcome& outcome) {
  std::vector<std::string> lines;
  const auto line = [&lines](const std::string& text) { lines.push_back(std::string(kReportPrefix) + text); };
  for (const SaveAttempt& attempt : outcome.attempts) {
    if (attempt.result != kDosOk) line("cannot write " + attempt.path + ": " + DosResultText(attempt.result));
  }
  if (outcome.Saved()) {
    // Saved() looks at the last attempt only, so back() is the place that took the work.
    line("the unsaved work is saved in " + outcome.attempts.back().path + "; the next start offers to load it");
  } else if (outcome.attempts.size() < 2) {
    // A single failed attempt means that the folder's name was empty; two mean that the folder was
    // tried as well.
    line(std::string("the unsaved work is lost: there is no backups folder to take it (set ") + kBackupsSetting + ")");
  } else {
    line("the unsaved work is lost");
  }
  return lines;
}

std::string FindSavedWork(const DosFiles& files, std::string_view backups_folder) {
  // Returned as the bare name, which files resolves against its current directory; the other
  // result carries the folder's path.
  if (Present(files, kSavedWorkName)) return kSavedWorkName;
  if (backups_folder.empty()) return {};
  std::string name = JoinHostPath(backups_folder, kSavedWorkName);
  return Present(files, name) ? name : std::string();
}

}  // namespace pelkova
