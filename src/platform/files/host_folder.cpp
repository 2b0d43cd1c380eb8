#include "platform/files/host_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/files/dos_path.h"

namespace pelkova {
namespace {

constexpr mode_t kPrivateFolder = 0700;

int WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += static_cast<size_t>(put);
  }
  return 0;
}

int Sync(int fd) {
  while (fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that cannot sync has nothing more to flush.
    return errno == EINVAL ? 0 : errno;
  }
  return 0;
}

// The bytes in a new file of their own, flushed to the disk; its path on success.
int WriteTemporary(const std::string& folder, const std::string& name, std::span<const uint8_t> bytes,
                   std::string& temporary) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Dotted, so a temporary left by a crash is no backup to anyone who lists the folder.
    temporary = JoinHostPath(folder, "." + name + "." + std::to_string(random()) + ".tmp");
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EEXIST || errno == EINTR)) continue;
    if (fd < 0) return errno;
    int error = WriteAll(fd, bytes);
    if (error == 0) error = Sync(fd);
    if (close(fd) != 0 && errno != EINTR && error == 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    return error;
  }
  return EEXIST;
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Sync(fd);
  close(fd);
}

}  // namespace

int MakeFolder(const std::string& path) {
  if (path.empty()) return ENOENT;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  if (stat(path.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

int CheckFolderWritable(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  return access(path.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int ListFolder(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* listing = opendir(path.c_str());
  if (listing == nullptr) return errno;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    struct stat info;
    if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(listing);
  return error;
}

int WriteNewFile(const std::string& folder, const std::string& name, std::span<const uint8_t> bytes) {
  const std::string target = JoinHostPath(folder, name);
  int fd;
  do {
    fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  close(fd);
  std::string temporary;
  int error = WriteTemporary(folder, name, bytes, temporary);
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    unlink(temporary.c_str());
  }
  if (error != 0) {
    unlink(target.c_str());
    return error;
  }
  SyncFolder(folder);
  return 0;
}

int RemoveFile(const std::string& folder, const std::string& name) {
  return unlink(JoinHostPath(folder, name).c_str()) == 0 ? 0 : errno;
}

}  // namespace pelkova
