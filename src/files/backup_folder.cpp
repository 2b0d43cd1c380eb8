/*
 * Picks the backup folder from three settings in order of rank, without touching the disk. The
 * first setting is taken as it stands, even when relative; a state_home that does not qualify
 * passes the choice on to home.
 */
#include "files/backup_folder.h"

#include <string_view>

#include "platform/files/dos_path.h"

namespace pelkova {

BackupFolder FindBackupFolder(const char* backups, const char* state_home, const char* home) {
  const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  if (set(backups)) {
    if (EqualIgnoringCase(backups, "off")) return {BackupFolder::State::kOff, {}};
    return {BackupFolder::State::kFolder, backups};
  }
  if (set(state_home) && *state_home == '/') {
    return {BackupFolder::State::kFolder, JoinHostPath(state_home, "pelkova/backups")};
  }
  if (set(home)) return {BackupFolder::State::kFolder, JoinHostPath(home, ".local/state/pelkova/backups")};
  return {};
}

}  // namespace pelkova
