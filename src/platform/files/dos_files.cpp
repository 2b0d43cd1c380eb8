/*
 * Carries out DOS file operations with POSIX calls and turns each errno into a DOS result code. A
 * DOS path is split, resolved against the base directory to a host path, and then opened, created,
 * erased, listed or made as a directory. OpenRead and Create fill in a DosFile, and a non-empty
 * temporary path is what marks it as a created one. Writes go to that temporary; Close then
 * commits it over the target, or discards it if a write failed. A DosFile dropped without Close
 * discards its temporary, so the target changes only through a successful Close.
 */
#include "platform/files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/files/atomic_save.h"
#include "platform/files/dos_path.h"
#include "platform/files/dos_wildcard.h"

namespace pelkova {
namespace {

// A missing entry is reported as "file not found"; callers that know the
// path tell a missing directory apart (MissingEntryResult).
int ResultFromErrno(int error) {
  // Zero maps to kDosOk, so the errno-style results of WriteAll and CommitTemporary, and the errno
  // left by readdir, can be passed in without a separate test for success.
  switch (error) {
    case 0: return kDosOk;
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EROFS: return kDosReadOnlyFileSystem;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDosDiskFull;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ETIMEDOUT:
    case ESTALE: return kDosDeviceNotReady;
    default:  // EACCES, EPERM, EISDIR, EBUSY, ETXTBSY, EMFILE, ...
      return kDosAccessDenied;
  }
}

// stat follows links, so a link to a directory counts as one. A path that cannot be examined for
// whatever reason counts as no directory.
bool IsHostDirectory(const std::string& host_path) {
  struct stat info;
  return stat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The error comes in as an argument because the stat in IsHostDirectory may overwrite errno. With
// ENOENT for sub/x.dat the answer is 2 if sub is a directory and 3 if it is not; other errors keep
// the code ResultFromErrno gives them.
int MissingEntryResult(int error, const std::string& host_path) {
  int result = ResultFromErrno(error);
  if (result == kDosFileNotFound && !IsHostDirectory(HostDirectoryOf(host_path))) return kDosPathNotFound;
  return result;
}

// DOS refuses to overwrite or erase a read-only file; on the host that is a
// file the user may not write, even where the directory would allow a rename
// or an unlink over it.
int WriteProtection(int directory_fd, const char* path) {
  // AT_EACCESS asks with the effective user and group, which are the ones a real open is judged
  // by; plain access checks use the real ones. A relative path is taken from directory_fd.
  if (faccessat(directory_fd, path, W_OK, AT_EACCESS) == 0) return kDosOk;
  return errno == EROFS ? kDosReadOnlyFileSystem : kDosAccessDenied;
}

}  // namespace

// A code without words of its own still gives a usable text: 7 becomes "DOS error 7". kDosOk is
// not listed either, so callers should ask only about failures.
std::string DosResultText(int result) {
  switch (result) {
    case kDosFileNotFound: return "file not found";
    case kDosPathNotFound: return "path not found";
    case kDosAccessDenied: return "access denied";
    case kDosInvalidHandle: return "invalid handle";
    case kDosDiskFull: return "disk full";
    case kDosReadOnlyFileSystem: return "read-only file system";
    case kDosDeviceNotReady: return "device not ready (input/output error)";
    default: return "DOS error " + std::to_string(result);
  }
}

// The source is left as a closed file with no temporary path, so its destructor does nothing. If
// it kept either value, both objects would close the same descriptor or discard the same
// temporary.
DosFile::DosFile(DosFile&& other) noexcept
    : calls_(std::exchange(other.calls_, nullptr)),
      fd_(std::exchange(other.fd_, -1)),
      temporary_path_(std::exchange(other.temporary_path_, {})),
      target_path_(std::exchange(other.target_path_, {})),
      write_error_(std::exchange(other.write_error_, kDosOk)),
      durability_(std::exchange(other.durability_, Durability::kFlushed)) {}

// The file held so far is discarded before the new one is taken over; this is how "file =
// DosFile()" in OpenRead and Create drops an earlier file. The self-check is needed because
// Discard would otherwise throw away the very file being assigned.
DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    Discard();
    calls_ = std::exchange(other.calls_, nullptr);
    fd_ = std::exchange(other.fd_, -1);
    temporary_path_ = std::exchange(other.temporary_path_, {});
    target_path_ = std::exchange(other.target_path_, {});
    write_error_ = std::exchange(other.write_error_, kDosOk);
    durability_ = std::exchange(other.durability_, Durability::kFlushed);
  }
  return *this;
}

DosFile::~DosFile() { Discard(); }

// Must run before calls_ is cleared, since both branches go through it. On a closed file neither
// branch is taken, so the null calls_ is not touched and calling this again is harmless.
void DosFile::Discard() {
  if (!temporary_path_.empty()) {
    DiscardTemporary(*calls_, fd_, temporary_path_);
  } else if (fd_ >= 0) {
    calls_->Close(fd_);
  }
  calls_ = nullptr;
  fd_ = -1;
  temporary_path_.clear();
  target_path_.clear();
  write_error_ = kDosOk;
  durability_ = Durability::kFlushed;
}

int DosFile::Read(std::span<uint8_t> into, size_t& count) {
  count = 0;
  if (!IsOpen()) return kDosInvalidHandle;
  // One read may return less than asked for before the end of the file, so the loop goes on until
  // the span is full or read returns 0. After an error, count still tells how many bytes arrived
  // before it.
  while (count < into.size()) {
    ssize_t got = read(fd_, into.data() + count, into.size() - count);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ResultFromErrno(errno);
    }
    if (got == 0) break;
    count += static_cast<size_t>(got);
  }
  return kDosOk;
}

int DosFile::Write(std::span<const uint8_t> bytes) {
  if (!IsOpen()) return kDosInvalidHandle;
  if (temporary_path_.empty()) return kDosAccessDenied;  // opened for reading
  // The first failure sticks: later writes return it without touching the file, because bytes
  // added after a lost piece would make a damaged image. Close looks at the same field to decide
  // against committing.
  if (write_error_ != kDosOk) return write_error_;
  write_error_ = ResultFromErrno(WriteAll(*calls_, fd_, bytes));
  return write_error_;
}

int DosFile::Seek(uint64_t position) {
  if (!IsOpen()) return kDosInvalidHandle;
  // A larger value would turn negative in the cast to off_t. Seeking past the end is allowed; the
  // next Read then returns kDosOk with a count of 0.
  if (position > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return kDosAccessDenied;
  if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return ResultFromErrno(errno);
  return kDosOk;
}

// For a created file this is the size of the temporary so far, not that of the target it will
// replace.
int DosFile::Size(uint64_t& size) const {
  size = 0;
  if (!IsOpen()) return kDosInvalidHandle;
  struct stat info;
  if (fstat(fd_, &info) != 0) return ResultFromErrno(errno);
  size = static_cast<uint64_t>(info.st_size);
  return kDosOk;
}

int DosFile::Close() {
  if (!IsOpen()) return kDosInvalidHandle;
  // All state moves into locals first, so the object is closed whatever the outcome. A second
  // Close gets kDosInvalidHandle, and the destructor finds no temporary left to discard.
  const FileCalls& calls = *std::exchange(calls_, nullptr);
  int fd = std::exchange(fd_, -1);
  std::string temporary = std::exchange(temporary_path_, {});
  std::string target = std::exchange(target_path_, {});
  const int write_error = std::exchange(write_error_, kDosOk);
  const Durability durability = std::exchange(durability_, Durability::kFlushed);
  if (temporary.empty()) {
    calls.Close(fd);
    return kDosOk;
  }
  if (write_error != kDosOk) {
    DiscardTemporary(calls, fd, temporary);
    return write_error;
  }
  return ResultFromErrno(CommitTemporary(calls, fd, temporary, target, durability));
}

DosFiles::DosFiles(std::string base_directory, const FileCalls& calls)
    : base_directory_(std::move(base_directory)), calls_(calls) {}

int DosFiles::OpenRead(std::string_view dos_path, DosFile& file) const {
  // Whatever the caller's object held is dropped even if this open fails, and it stays closed on
  // each early return because the fields are set last.
  file = DosFile();
  DosPathParts parts = SplitDosPath(dos_path);
  if (parts.components.empty()) return kDosPathNotFound;
  std::string path = ResolveHostPath(base_directory_, parts);
  // O_NONBLOCK keeps a FIFO from stalling the open until it is refused
  // below; it does not change reads of a regular file.
  int fd;
  do {
    fd = calls_.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return MissingEntryResult(errno, path);
  struct stat info;
  // The check is made on the open descriptor, so it concerns the same file that will be read. A
  // directory can be opened with O_RDONLY and is turned away here with kDosAccessDenied.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    calls_.Close(fd);
    return kDosAccessDenied;
  }
  file.calls_ = &calls_;
  file.fd_ = fd;
  return kDosOk;
}

int DosFiles::Create(std::string_view dos_path, DosFile& file, Durability durability) const {
  file = DosFile();
  DosPathParts parts = SplitDosPath(dos_path);
  if (parts.components.empty()) return kDosPathNotFound;
  // A mask is no name: DOS made no file called "*.DAT".
  if (parts.components.back().find_first_of("*?") != std::string::npos) return kDosPathNotFound;
  std::string target = ResolveHostPath(base_directory_, parts);

  struct stat existing;
  bool exists = stat(target.c_str(), &existing) == 0;
  // ENOENT is let through, since it may just mean a new name. If the directory is what is missing,
  // CreateTemporary fails below and MissingEntryResult tells the two apart.
  if (!exists && errno != ENOENT) return MissingEntryResult(errno, target);
  if (exists) {
    if (!S_ISREG(existing.st_mode)) return kDosAccessDenied;
    if (int protection = WriteProtection(AT_FDCWD, target.c_str()); protection != kDosOk) return protection;
    // A link to the user's file is kept as a link: the file it names is
    // the one replaced.
    struct stat link;
    if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      // The link must be resolved before the temporary is made: the temporary then lies beside the
      // real file, and rename works only within one file system. realpath allocates its result
      // with malloc, hence the free.
      if (char* real = realpath(target.c_str(), nullptr)) {
        target = real;
        free(real);
      }
    }
  }

  std::string temporary;
  int fd = -1;
  if (const int error = CreateTemporary(calls_, target, temporary, fd); error != 0) {
    return MissingEntryResult(error, target);
  }
  // Best effort: a mode that cannot be kept is no reason to refuse the save.
  if (exists) fchmod(fd, existing.st_mode & 0777);
  file.calls_ = &calls_;
  file.fd_ = fd;
  file.temporary_path_ = std::move(temporary);
  file.target_path_ = std::move(target);
  file.durability_ = durability;
  return kDosOk;
}

int DosFiles::Erase(std::string_view dos_path) const {
  DosPathParts parts = SplitDosPath(dos_path);
  if (parts.components.empty()) return kDosPathNotFound;
  std::string path = ResolveHostPath(base_directory_, parts);
  struct stat info;
  // lstat looks at the entry itself, so a link to a directory is not mistaken for a directory, and
  // Unlink removes the link rather than what it names.
  if (lstat(path.c_str(), &info) != 0) return MissingEntryResult(errno, path);
  if (S_ISDIR(info.st_mode)) return kDosAccessDenied;
  if (int protection = WriteProtection(AT_FDCWD, path.c_str()); protection != kDosOk) return protection;
  if (calls_.Unlink(path.c_str()) != 0) return MissingEntryResult(errno, path);
  return kDosOk;
}

int DosFiles::FindFiles(std::string_view dos_mask, std::vector<DosDirectoryEntry>& entries) const {
  entries.clear();
  DosPathParts parts = SplitDosPath(dos_mask);
  std::string mask;
  // A path ending in a separator names only a directory, so the mask stays empty and matches no
  // entry: "SUB\" succeeds with an empty list if the directory exists.
  if (!parts.trailing_separator && !parts.components.empty()) {
    mask = std::move(parts.components.back());
    parts.components.pop_back();
  }
  std::string directory = ResolveHostPath(base_directory_, parts);
  DIR* listing = opendir(directory.c_str());
  // Here the missing thing is the directory itself, so ENOENT means path not found, not file not
  // found.
  if (listing == nullptr) return errno == ENOENT ? kDosPathNotFound : ResultFromErrno(errno);
  int directory_fd = dirfd(listing);
  int result = kDosOk;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells which. It has to
    // be cleared each round because the calls below may have set it. On an error the entries found
    // so far remain in the list.
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) {
      result = ResultFromErrno(errno);
      break;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' || !MatchesDosMask(name, mask)) continue;
    struct stat info;
    // Links are followed: a link to a regular file is listed with that file's size, while a broken
    // link, or an entry removed since it was read, is skipped.
    if (fstatat(directory_fd, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    entries.push_back({name, static_cast<uint64_t>(info.st_size), WriteProtection(directory_fd, name) != kDosOk});
  }
  // This also closes directory_fd, which belongs to the listing and must not be closed separately.
  closedir(listing);
  return result;
}

std::string DosFiles::HostPath(std::string_view dos_path) const {
  return ResolveHostPath(base_directory_, SplitDosPath(dos_path));
}

std::string DosFiles::ExpandPath(std::string_view dos_path) const {
  return ExpandDosPath(base_directory_, SplitDosPath(dos_path));
}

bool DosFiles::IsDirectory(std::string_view dos_path) const { return IsHostDirectory(HostPath(dos_path)); }

int DosFiles::CreateDirectories(std::string_view dos_path) const {
  static constexpr mode_t kPrivateDirectory = 0700;
  const std::string path = HostPath(dos_path);
  // Every prefix that ends before a separator, then the whole path; those
  // that exist already answer EEXIST, even on a read-only file system.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    // For "/a/b" the prefixes are "/a" and then "/a/b"; the search starts at 1 so that the leading
    // "/" is not tried as an empty name. EEXIST also lets a plain file pass: a component below it
    // then fails with ENOTDIR, and as the last component it is caught by the final check.
    const std::string prefix = path.substr(0, end);
    if (mkdir(prefix.c_str(), kPrivateDirectory) != 0 && errno != EEXIST) return MissingEntryResult(errno, prefix);
    if (end == std::string::npos) break;
  }
  // A file of that name is in the way.
  return IsHostDirectory(path) ? kDosOk : kDosAccessDenied;
}

}  // namespace pelkova
