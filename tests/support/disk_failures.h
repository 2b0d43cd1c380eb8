#pragma once
// Disk failures at each step of a save, for any code that saves through
// the file calls (DosFiles, the backups): the steps, the errors a disk
// gives, and file calls that fail the step they are armed with on a file
// being saved and make every other call as the system does. A save's table test runs EveryDiskFailure, each with
// the old file in place, and checks what is left.

#include <array>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_calls.h"

namespace pelkova::testing {

enum class SaveStep {
  kCreate,      // the temporary file cannot be made
  kWrite,       // a write writes nothing
  kShortWrite,  // a write writes half of what it is given, the next one nothing
  kFlush,       // the flush to the disk
  kClose,       // the close, after which the descriptor is gone all the same
  kRename,      // putting the new file in place of the old one
};
inline constexpr std::array<SaveStep, 6> kSaveSteps{SaveStep::kCreate, SaveStep::kWrite, SaveStep::kShortWrite,
                                                    SaveStep::kFlush,  SaveStep::kClose, SaveStep::kRename};
// No space, I/O error, read-only file system, permission, file too large.
inline constexpr std::array<int, 5> kDiskErrors{ENOSPC, EIO, EROFS, EACCES, EFBIG};

struct DiskFailure {
  SaveStep step;
  int error;
};

// Each step with each error.
std::vector<DiskFailure> EveryDiskFailure();
// "short write: No space left on device"
std::string Describe(const DiskFailure& failure);

class FailingFileCalls final : public FileCalls {
 public:
  // From now on the step fails on every file being saved, until Disarm.
  void Arm(DiskFailure failure);
  void Disarm() { armed_ = false; }
  // How often the armed step has failed.
  int Failures() const { return failures_; }

  int Open(const char* path, int flags, mode_t mode) const override;
  ssize_t Write(int fd, const void* data, size_t size) const override;
  int Sync(int fd) const override;
  int Close(int fd) const override;
  int Rename(const char* from, const char* to) const override;
  int Unlink(const char* path) const override { return SystemFileCalls().Unlink(path); }

 private:
  // Fails the call when the step is armed; false when the call is to go ahead.
  bool Fails(SaveStep step) const;

  bool armed_ = false;
  DiskFailure failure_{SaveStep::kCreate, 0};
  mutable int failures_ = 0;
  mutable std::set<int> saving_;     // descriptors of files made to be saved
  mutable std::set<int> cut_short_;  // those whose next write fails
};

// Every entry of the directory, hidden ones too, so that a temporary left
// behind shows.
std::vector<std::string> DirectoryListing(const std::filesystem::path& directory);

}  // namespace pelkova::testing
