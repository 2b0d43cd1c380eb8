/*
 * Makes, checks, lists and fills a host folder, and hands back errno values. The order of steps
 * matters most in WriteNewFile: it claims the name with an empty file, fills a temporary and
 * commits that over the claim, and removes the claim if a later step fails.
 */
#include "platform/files/host_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/atomic_save.h"
#include "platform/files/dos_path.h"

namespace pelkova {
namespace {

constexpr mode_t kPrivateFolder = 0700;

}  // namespace

int MakeFolder(const std::string& path) {
  if (path.empty()) return ENOENT;
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  // For "/a/b" this makes "/a", then "/a/b": the search starts at 1 to pass over a leading "/",
  // and the final npos makes substr take the whole path.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    // EEXIST is no failure, as the upper folders may be there already or another process may have
    // just made one.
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
  // Creating or removing an entry needs search permission on the folder as well as write
  // permission.
  return access(path.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int ListFolder(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  DIR* listing = opendir(path.c_str());
  if (listing == nullptr) return errno;
  int error = 0;
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    struct stat info;
    // Links are not followed, so a link to a regular file is not listed; an entry that has
    // vanished since is skipped.
    if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(listing);
  return error;
}

int WriteNewFile(const FileCalls& calls, const std::string& folder, const std::string& name,
                 std::span<const uint8_t> bytes) {
  const std::string target = JoinHostPath(folder, name);
  int fd;
  do {
    // O_EXCL makes the check and the creation one step, so of two writers only one gets the name.
    fd = calls.Open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  // Empty, and about to be replaced: nothing of it needs to reach the disk.
  calls.Close(fd);
  std::string temporary;
  int error = CreateTemporary(calls, target, temporary, fd);
  if (error == 0) {
    error = WriteAll(calls, fd, bytes);
    if (error == 0) {
      error = CommitTemporary(calls, fd, temporary, target);
    } else {
      DiscardTemporary(calls, fd, temporary);
    }
  }
  // Reached only after this call created the target itself, so a file that was there before is not
  // removed.
  if (error != 0) calls.Unlink(target.c_str());
  return error;
}

int RemoveFile(const FileCalls& calls, const std::string& folder, const std::string& name) {
  return calls.Unlink(JoinHostPath(folder, name).c_str()) == 0 ? 0 : errno;
}

}  // namespace pelkova
