/*
 * Checks CurrentPortUser against the system's own answers, first for the user running the tests
 * and then inside RunUnprivileged, where the same call has to describe a different user. The group
 * function it returns is asked both for groups that exist and for one that does not.
 */
#include "platform/serial/port_user.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "tests/support/forked_check.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

TEST(PortUserTest, IsTheEffectiveUserWithTheGroupsOfThisProcess) {
  const PortUser user = CurrentPortUser();
  EXPECT_EQ(user.uid, geteuid());
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(user.name, account->pw_name);
  ASSERT_FALSE(user.groups.empty());
  // The effective group is pushed before the supplementary ones, whatever order getgroups reports.
  EXPECT_EQ(user.groups.front(), getegid());
  ASSERT_TRUE(user.group);
  const std::optional<GroupEntry> own = user.group(account->pw_gid);
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->name, getgrgid(account->pw_gid)->gr_name);
  EXPECT_TRUE(own->lists_user) << "the user's own group";
}

// The group database answers for the user the process runs as, so it is
// asked from a process that has become another user.
TEST(PortUserTest, AnotherUserIsInNoneOfRootsGroups) {
  const testing::TempDirectory home;
  const passwd* nobody = getpwuid(testing::kNobody);
  // Stays empty without a database entry, which is also what CurrentPortUser leaves in name then.
  const std::string nobody_name = nobody != nullptr ? nobody->pw_name : "";
  EXPECT_TRUE(testing::RunUnprivileged(home.Path(), [&] {
    const PortUser user = CurrentPortUser();
    EXPECT_NE(user.uid, 0u);
    if (user.uid == testing::kNobody) {
      EXPECT_EQ(user.name, nobody_name);
      // A single entry shows that no supplementary group is left over and that the effective one
      // is not listed twice.
      EXPECT_EQ(user.groups, (std::vector<uint32_t>{testing::kNobody}));
    }
    const std::optional<GroupEntry> root = user.group(0);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->name, getgrgid(0)->gr_name);
    EXPECT_FALSE(root->lists_user);
    EXPECT_FALSE(user.group(4'000'000'000u).has_value()) << "no such group";
  }));
}

}  // namespace
}  // namespace pelkova
