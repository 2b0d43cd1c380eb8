/*
 * Checks which folder ResolveBackupsFolder picks from a setting, a state home and a home, and that
 * BackupsFolderFromEnvironment feeds it from a look-up function passed in, so the tests do not
 * depend on the real environment.
 */
#include "platform/files/backups_folder.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

// Each row gives the three inputs, the folder expected and whether backups are off. "off" counts
// in either case but only as the whole word: "offline" is taken as a relative path. A state home
// with a trailing slash gives the same path as one without, with no doubled separator.
TEST(BackupsFolderTest, TheSettingWinsThenTheStateHomeThenHome) {
  struct Case {
    const char* setting;
    const char* state_home;
    const char* home;
    const char* path;
    bool off;
  };
  const Case cases[] = {
      {"/srv/radio/backups", "/home/tech/.state", "/home/tech", "/srv/radio/backups", false},
      {"backups", "", "/home/tech", "backups", false},  // relative: from the current directory
      {"", "/home/tech/.state", "/home/tech", "/home/tech/.state/pelkova/backups", false},
      {"", "/home/tech/.state/", "/home/tech", "/home/tech/.state/pelkova/backups", false},
      {"", "", "/home/tech", "/home/tech/.local/state/pelkova/backups", false},
      // A relative state home is no state home.
      {"", "state", "/home/tech", "/home/tech/.local/state/pelkova/backups", false},
      {"", "", "", "", false},
      // Off keeps the folder the backups would have gone to.
      {"off", "/home/tech/.state", "/home/tech", "/home/tech/.state/pelkova/backups", true},
      {"OFF", "", "/home/tech", "/home/tech/.local/state/pelkova/backups", true},
      {"off", "", "", "", true},
      {"offline", "", "/home/tech", "offline", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " | " + c.state_home + " | " + c.home);
    const BackupsFolder folder = ResolveBackupsFolder(c.setting, c.state_home, c.home);
    EXPECT_EQ(folder.path, c.path);
    EXPECT_EQ(folder.off, c.off);
  }
}

// The look-up answers nullptr for a variable that is not set, as getenv does, so this also covers
// unset names next to the two that have values.
TEST(BackupsFolderTest, TheEnvironmentIsReadThroughTheGivenLookUp) {
  const auto environment = [](const char* name) -> const char* {
    if (std::string_view(name) == "XDG_STATE_HOME") return "/home/tech/.state";
    if (std::string_view(name) == "HOME") return "/home/tech";
    return nullptr;
  };
  EXPECT_EQ(BackupsFolderFromEnvironment(environment).path, "/home/tech/.state/pelkova/backups");
}

}  // namespace
}  // namespace pelkova
