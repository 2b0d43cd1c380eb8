/*
 * Passes each operation straight to its system call, with no retry or check added, so callers must
 * handle EINTR and short writes themselves. One shared object, made on first use, serves them all,
 * as it holds no state.
 */
#include "platform/files/file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace pelkova {
namespace {

class SystemCalls final : public FileCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) const override { return open(path, flags, mode); }
  ssize_t Write(int fd, const void* data, size_t size) const override { return write(fd, data, size); }
  int Sync(int fd) const override { return fsync(fd); }
  int Close(int fd) const override { return close(fd); }
  int Rename(const char* from, const char* to) const override { return rename(from, to); }
  int Unlink(const char* path) const override { return unlink(path); }
};

}  // namespace

const FileCalls& SystemFileCalls() {
  static const SystemCalls calls;
  return calls;
}

}  // namespace pelkova
