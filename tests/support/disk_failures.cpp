/*
 * Makes the armed step of a save fail with the chosen errno and passes other calls on to the
 * system. Open marks each descriptor opened with O_CREAT as one being saved; Write, Sync and Close
 * fail only on marked descriptors, and Close takes the mark away. Rename has no descriptor to look
 * up, so it fails for any path while armed.
 */
#include "tests/support/disk_failures.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace pelkova::testing {
namespace {

std::string_view StepName(SaveStep step) {
  switch (step) {
    case SaveStep::kCreate: return "create";
    case SaveStep::kWrite: return "write";
    case SaveStep::kShortWrite: return "short write";
    case SaveStep::kFlush: return "flush";
    case SaveStep::kClose: return "close";
    case SaveStep::kRename: return "rename";
  }
  return "";
}

}  // namespace

// Six steps with five errors give 30 cases, grouped by step.
std::vector<DiskFailure> EveryDiskFailure() {
  std::vector<DiskFailure> failures;
  for (SaveStep step : kSaveSteps) {
    for (int error : kDiskErrors) failures.push_back({step, error});
  }
  return failures;
}

std::string Describe(const DiskFailure& failure) {
  return std::string(StepName(failure.step)) + ": " + std::strerror(failure.error);
}

void FailingFileCalls::Arm(DiskFailure failure) {
  failure_ = failure;
  armed_ = true;
}

bool FailingFileCalls::Fails(SaveStep step) const {
  if (!armed_ || failure_.step != step) return false;
  ++failures_;
  errno = failure_.error;
  return true;
}

int FailingFileCalls::Open(const char* path, int flags, mode_t mode) const {
  const bool saving = (flags & O_CREAT) != 0;
  if (saving && Fails(SaveStep::kCreate)) return -1;
  const int fd = SystemFileCalls().Open(path, flags, mode);
  if (saving && fd >= 0) saving_.insert(fd);
  return fd;
}

ssize_t FailingFileCalls::Write(int fd, const void* data, size_t size) const {
  if (saving_.count(fd) != 0) {
    // A descriptor cut short fails every later write until it is closed; these failures are not
    // counted, as the short write was.
    if (cut_short_.count(fd) != 0 || (size > 0 && Fails(SaveStep::kWrite))) {
      errno = failure_.error;
      return -1;
    }
    // One byte cannot be cut, since 1 / 2 is 0, and goes through whole; of 100 bytes, 50 are
    // passed on.
    if (size > 1 && armed_ && failure_.step == SaveStep::kShortWrite) {
      cut_short_.insert(fd);
      ++failures_;
      return SystemFileCalls().Write(fd, data, size / 2);
    }
  }
  return SystemFileCalls().Write(fd, data, size);
}

int FailingFileCalls::Sync(int fd) const {
  if (saving_.count(fd) != 0 && Fails(SaveStep::kFlush)) return -1;
  return SystemFileCalls().Sync(fd);
}

int FailingFileCalls::Close(int fd) const {
  // The marks go before the real close, as the system may give the same number to the next file
  // opened.
  const bool saving = saving_.erase(fd) != 0;
  cut_short_.erase(fd);
  const int result = SystemFileCalls().Close(fd);
  if (saving && result == 0 && Fails(SaveStep::kClose)) return -1;
  return result;
}

int FailingFileCalls::Rename(const char* from, const char* to) const {
  if (Fails(SaveStep::kRename)) return -1;
  return SystemFileCalls().Rename(from, to);
}

std::vector<std::string> DirectoryListing(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order; sorted names can be compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pelkova::testing
