#pragma once
// The backups folder: every backup a new file named by the time it was made
// and what it holds, never written over another, and only the newest
// kBackupsKept of them kept.
//
//   YYYYMMDD-HHMMSS-read.DAT            an image as a read brought it in
//   YYYYMMDD-HHMMSS-before-program.DAT  the radio's image before a program run
//   YYYYMMDD-HHMMSS-before-program.BIN  its raw memory, when it held no image
//
// A second backup within the same second gets "-2" before the kind, a third
// "-3", and so on. A backup made for a labelled radio (a fleet's unit) has
// the label before the kind, after the number:
//
//   YYYYMMDD-HHMMSS[-N]-TAXI7-before-program.DAT

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files/file_calls.h"

namespace pelkova {

inline constexpr size_t kBackupsKept = 200;

inline constexpr std::string_view kReadBackup = "read";
inline constexpr std::string_view kBeforeProgramBackup = "before-program";
inline constexpr std::string_view kImageBackup = "DAT";   // a data file
inline constexpr std::string_view kMemoryBackup = "BIN";  // raw bytes

// number 1 is the first backup of its second and has no "-n"; label: empty for none.
std::string BackupName(const DosDateTime& time, int number, std::string_view kind, std::string_view extension,
                       std::string_view label = {});

// Where a backup stands among the others: its time stamp, then its number,
// then its label, so that backups of several radios in one second each
// have their place.
struct BackupOrder {
  std::string stamp;
  int number = 1;
  std::string label;
  auto operator<=>(const BackupOrder&) const = default;
};
// Nothing for a name that is no backup's: other files in the folder are
// left alone. A label of digits alone, as in "-7-read.DAT", reads as a
// number from 2 on: the order of one second may then be off, but the
// backup is still one.
std::optional<BackupOrder> ParseBackupName(std::string_view name);

// The number the next backup of stamp with label takes among names: the
// backups of other labels are numbered apart.
int NextBackupNumber(const std::vector<std::string>& names, std::string_view stamp, std::string_view label = {});
// The backups among names beyond the newest kept, oldest last.
std::vector<std::string> BackupsBeyond(const std::vector<std::string>& names, size_t kept);

class Backups {
 public:
  // Backups are written and removed through calls.
  Backups(std::string folder, const Clock& clock, const FileCalls& calls = SystemFileCalls())
      : folder_(std::move(folder)), clock_(&clock), calls_(&calls) {}

  const std::string& Folder() const { return folder_; }
  // Makes the folder as needed. 0 when backups can be written there, else
  // the system's reason (errno).
  int Prepare() const;
  // Writes bytes as a new backup, then removes the oldest beyond
  // kBackupsKept. 0 and the backup's path, or the system's reason.
  int Save(std::string_view kind, std::string_view extension, std::span<const uint8_t> bytes, std::string& path,
           std::string_view label = {}) const;

 private:
  std::string folder_;
  const Clock* clock_;
  const FileCalls* calls_;
};

}  // namespace pelkova
