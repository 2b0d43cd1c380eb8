#pragma once
// Who the program runs as, for the questions a serial port's permissions
// raise: may this user open it, and which group would let them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelkova {

struct GroupEntry {
  std::string name;
  // The group database counts the user in: a member, or the user's own
  // group. A membership added since the user logged in shows here but is
  // not yet among the groups the process has.
  bool lists_user = false;
};

struct PortUser {
  uint32_t uid = 0;              // the effective one, which permissions are checked against
  std::string name;              // empty when the user database does not know the uid
  std::vector<uint32_t> groups;  // the process's groups now, the effective one included
  // A group as the database has it at the time of asking; nothing for an unknown gid.
  std::function<std::optional<GroupEntry>(uint32_t gid)> group;
};

// The user and groups of this process, with the host's group database.
PortUser CurrentPortUser();

}  // namespace pelkova
