#pragma once
// The system calls that create, write, flush, close, rename and remove a
// file, as one small interface that DosFiles makes them through: the
// system's own by default, and in tests one that fails them the way a disk
// fails, or keeps a test's files in its own directory. Each returns what its
// system call returns and leaves errno as that call would.

#include <sys/types.h>

#include <cstddef>

namespace pelkova {

class FileCalls {
 public:
  virtual ~FileCalls() = default;

  virtual int Open(const char* path, int flags, mode_t mode) const = 0;
  virtual ssize_t Write(int fd, const void* data, size_t size) const = 0;
  virtual int Sync(int fd) const = 0;
  virtual int Close(int fd) const = 0;
  virtual int Rename(const char* from, const char* to) const = 0;
  virtual int Unlink(const char* path) const = 0;
};

// open(2), write(2), fsync(2), close(2), rename(2) and unlink(2) themselves.
const FileCalls& SystemFileCalls();

}  // namespace pelkova
