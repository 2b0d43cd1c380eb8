#pragma once
// The folder that holds what the program keeps for the user on its own:
// PELKOVA_BACKUPS when set, else $XDG_STATE_HOME/pelkova/backups, else
// ~/.local/state/pelkova/backups. Unset and empty settings are the same.

#include <functional>
#include <string>
#include <string_view>

namespace pelkova {

inline constexpr char kBackupsSetting[] = "PELKOVA_BACKUPS";

struct BackupsFolder {
  // Empty when there is no place for it (no setting, no state home, no HOME).
  std::string path;
  // PELKOVA_BACKUPS=off (in any case): no automatic backups. path is then the
  // folder they would have gone to without the setting.
  bool off = false;
};

BackupsFolder ResolveBackupsFolder(std::string_view backups_setting, std::string_view state_home,
                                   std::string_view home);
// The same with the settings read through getenv (nullptr: unset).
BackupsFolder BackupsFolderFromEnvironment(const std::function<const char*(const char*)>& getenv);

}  // namespace pelkova
