/*
 * Runs FindBackupFolder over a table of settings and compares both the state and the path. The
 * settings are passed as plain arguments, so the test neither reads nor changes the environment.
 */
#include "files/backup_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelkova {
namespace {

using State = BackupFolder::State;

TEST(BackupFolderTest, TheSettingFirstThenTheUsersStateFolder) {
  struct Case {
    const char* backups;
    const char* state_home;
    const char* home;
    State state;
    std::string path;
  };
  // The rows go down the ranks: a set first value hides the other two, "" and nullptr both pass to
  // the next, and a trailing slash in "/x/state/" is not doubled in the path.
  const std::vector<Case> cases{
      {"/srv/radio-backups", "/x/state", "/home/tech", State::kFolder, "/srv/radio-backups"},
      {"backups", nullptr, nullptr, State::kFolder, "backups"},  // from the current directory
      {"off", "/x/state", "/home/tech", State::kOff, ""},
      {"OFF", nullptr, nullptr, State::kOff, ""},
      {"", "/x/state", "/home/tech", State::kFolder, "/x/state/pelkova/backups"},
      {nullptr, "/x/state/", "/home/tech", State::kFolder, "/x/state/pelkova/backups"},
      {nullptr, "relative/state", "/home/tech", State::kFolder, "/home/tech/.local/state/pelkova/backups"},
      {nullptr, "", "/home/tech", State::kFolder, "/home/tech/.local/state/pelkova/backups"},
      {nullptr, nullptr, "/root", State::kFolder, "/root/.local/state/pelkova/backups"},
      {nullptr, nullptr, nullptr, State::kUnknown, ""},
      {"", "", "", State::kUnknown, ""},
  };
  for (const Case& c : cases) {
    // A null pointer must not reach std::string or be added to one, so an unset value is shown as
    // "(unset)".
    SCOPED_TRACE(std::string(c.backups ? c.backups : "(unset)") + " " + (c.state_home ? c.state_home : "(unset)") +
                 " " + (c.home ? c.home : "(unset)"));
    const BackupFolder folder = FindBackupFolder(c.backups, c.state_home, c.home);
    EXPECT_EQ(folder.state, c.state);
    EXPECT_EQ(folder.path, c.path);
  }
}

}  // namespace
}  // namespace pelkova
