#include "platform/files/atomic_save.h"

#include <fcntl.h>

#include <cerrno>
#include <random>

#include "platform/files/dos_path.h"

namespace pelkova {
namespace {

std::string TemporaryName(const std::string& target_leaf, uint32_t unique) {
  static constexpr size_t kKeptLeaf = 64;  // keeps the name within NAME_MAX
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name(1, '.');
  name.append(target_leaf, 0, kKeptLeaf);
  name += '.';
  for (int shift = 28; shift >= 0; shift -= 4) name += kHex[(unique >> shift) & 0xF];
  name.append(".tmp");
  return name;
}

int Sync(const FileCalls& calls, int fd) {
  while (calls.Sync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that cannot sync (EINVAL) has nothing more to flush.
    return errno == EINVAL ? 0 : errno;
  }
  return 0;
}

// The rename is already done when this runs, so a failure here is not
// reported: the new file is in place either way.
void SyncDirectory(const FileCalls& calls, const std::string& directory) {
  const int fd = calls.Open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  Sync(calls, fd);
  calls.Close(fd);
}

}  // namespace

int CreateTemporary(const FileCalls& calls, const std::string& target, std::string& temporary, int& fd) {
  const std::string directory = HostDirectoryOf(target);
  const std::string leaf = HostLeafOf(target);
  // The kernel's random numbers: the default source asks the processor
  // first, which a virtual machine answers slowly (tens of microseconds).
  std::random_device random("getentropy");
  static constexpr int kNameAttempts = 100;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = JoinHostPath(directory, TemporaryName(leaf, random()));
    fd = calls.Open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return 0;
    if (errno != EEXIST && errno != EINTR) return errno;
  }
  return EEXIST;
}

int WriteAll(const FileCalls& calls, int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = calls.Write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += static_cast<size_t>(put);
  }
  return 0;
}

int CommitTemporary(const FileCalls& calls, int fd, const std::string& temporary, const std::string& target,
                    Durability durability) {
  const bool flushed = durability == Durability::kFlushed;
  int error = flushed ? Sync(calls, fd) : 0;
  // Some file systems (NFS) report a failed write only here; EINTR still
  // closes the descriptor on Linux.
  if (calls.Close(fd) != 0 && errno != EINTR && error == 0) error = errno;
  if (error == 0 && calls.Rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    calls.Unlink(temporary.c_str());
    return error;
  }
  if (flushed) SyncDirectory(calls, HostDirectoryOf(target));
  return 0;
}

void DiscardTemporary(const FileCalls& calls, int fd, const std::string& temporary) {
  calls.Close(fd);
  calls.Unlink(temporary.c_str());
}

}  // namespace pelkova
