#include "platform/serial/port_user.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pelkova {
namespace {

// The reentrant lookups want a buffer of a size the system only hints at:
// it grows until the entry fits. The entry's strings live in the buffer.
template <typename Entry, typename Lookup>
bool LookUp(Entry& entry, std::vector<char>& buffer, Lookup lookup) {
  buffer.resize(1024);
  for (;;) {
    Entry* found = nullptr;
    const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return error == 0 && found != nullptr;
  }
}

}  // namespace

PortUser CurrentPortUser() {
  PortUser user;
  user.uid = geteuid();
  std::optional<gid_t> own_group;
  passwd account{};
  std::vector<char> buffer;
  if (LookUp(account, buffer, [&](passwd* entry, char* data, size_t size, passwd** found) {
        return getpwuid_r(user.uid, entry, data, size, found);
      })) {
    user.name = account.pw_name;
    own_group = account.pw_gid;
  }
  user.groups.push_back(getegid());
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  // A size of 0 would ask for the count again instead of the groups.
  const int got = groups.empty() ? 0 : getgroups(static_cast<int>(groups.size()), groups.data());
  groups.resize(static_cast<size_t>(std::max(got, 0)));
  for (gid_t gid : groups) {
    if (std::find(user.groups.begin(), user.groups.end(), gid) == user.groups.end()) user.groups.push_back(gid);
  }
  user.group = [name = user.name, own_group](uint32_t gid) -> std::optional<GroupEntry> {
    group entry{};
    std::vector<char> data;
    if (!LookUp(entry, data, [gid](group* found_entry, char* bytes, size_t size, group** found) {
          return getgrgid_r(gid, found_entry, bytes, size, found);
        })) {
      return std::nullopt;
    }
    GroupEntry result{entry.gr_name, own_group == gid};
    for (char** member = entry.gr_mem; !name.empty() && member != nullptr && *member != nullptr; ++member) {
      if (name == *member) result.lists_user = true;
    }
    return result;
  };
  return user;
}

}  // namespace pelkova
