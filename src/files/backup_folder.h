#pragma once
// Where the automatic backups of radio memory go: PELKOVA_BACKUPS when set
// ("off" turns backups off), else the user's state folder of the XDG base
// directories, $XDG_STATE_HOME/pelkova/backups or
// ~/.local/state/pelkova/backups.

#include <string>

namespace pelkova {

struct BackupFolder {
  enum class State {
    kOff,      // PELKOVA_BACKUPS=off
    kFolder,   // path
    kUnknown,  // none of the settings names a place
  };
  State state = State::kUnknown;
  std::string path;
};

// The three settings as the environment holds them; nullptr when unset. An
// empty value counts as unset, and so does an XDG_STATE_HOME that is not an
// absolute path, as the XDG base directories have it.
BackupFolder FindBackupFolder(const char* backups, const char* state_home, const char* home);

}  // namespace pelkova
