/*
 * Picks the backups folder from three settings, the first usable one winning, and reports apart
 * from the path whether backups are off. The environment comes in through a function the caller
 * passes.
 */
#include "platform/files/backups_folder.h"

#include "platform/files/dos_path.h"

namespace pelkova {

BackupsFolder ResolveBackupsFolder(std::string_view backups_setting, std::string_view state_home,
                                   std::string_view home) {
  BackupsFolder folder;
  folder.off = EqualIgnoringCase(backups_setting, "off");
  // The word off is not a path, so it goes on to the default folders below.
  if (!backups_setting.empty() && !folder.off) {
    folder.path = backups_setting;
    return folder;
  }
  // A relative XDG_STATE_HOME is invalid and to be ignored, as the base
  // directory rules say.
  if (state_home.starts_with('/')) {
    folder.path = JoinHostPath(state_home, "pelkova/backups");
  } else if (!home.empty()) {
    folder.path = JoinHostPath(home, ".local/state/pelkova/backups");
  }
  return folder;
}

BackupsFolder BackupsFolderFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  const auto setting = [&getenv](const char* name) {
    const char* value = getenv(name);
    // A string_view must not be built from a null pointer.
    return std::string_view(value != nullptr ? value : "");
  };
  return ResolveBackupsFolder(setting(kBackupsSetting), setting("XDG_STATE_HOME"), setting("HOME"));
}

}  // namespace pelkova
