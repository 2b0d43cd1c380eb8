/*
 * Appends to a shared file in turns, each a read of the whole text, a decision and a write under
 * one lock. Open must succeed before Turn is called; otherwise the descriptor is negative and Turn
 * returns the error of flock.
 */
#include "platform/files/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace pelkova {
namespace {

// Releases the lock however the turn ends.
class Lock {
 public:
  explicit Lock(int fd) : fd_(fd) {
    // Waits until the lock is free, and starts again when a signal interrupts the wait.
    while ((error_ = flock(fd_, LOCK_EX) == 0 ? 0 : errno) == EINTR) {
    }
  }
  ~Lock() {
    if (error_ == 0) flock(fd_, LOCK_UN);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  int Error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

int ReadAll(int fd, std::string& text) {
  char buffer[8192];
  for (off_t at = 0;;) {
    // Reads by explicit offset, since an earlier turn's write has left the file position at the
    // end.
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
}

int WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    // A write may take only part of the text; the next round goes on from there.
    done += static_cast<size_t>(put);
  }
  // Flushed while the lock is still held, so a turn that returns 0 has its text on the disk.
  return fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

int LockedFile::Open(const std::string& path) {
  if (fd_ >= 0) close(fd_);
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  return fd_ >= 0 ? 0 : errno;
}

LockedFile::~LockedFile() {
  if (fd_ >= 0) close(fd_);
}

int LockedFile::Turn(const std::function<std::string(const std::string& text)>& decide) {
  const std::lock_guard turn(mutex_);
  // Declared after the mutex guard and so released before it.
  const Lock lock(fd_);
  if (lock.Error() != 0) return lock.Error();
  std::string text;
  if (const int error = ReadAll(fd_, text); error != 0) return error;
  // Runs with both locks held, so decide must not call Turn on the same object: the mutex is not
  // recursive.
  const std::string appended = decide(text);
  return appended.empty() ? 0 : WriteAll(fd_, appended);
}

}  // namespace pelkova
