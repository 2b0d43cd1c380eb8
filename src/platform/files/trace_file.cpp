#include "platform/files/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pelkova {

bool TraceIsDevice(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

std::unique_ptr<TraceFile> TraceFile::Open(const std::string& path, int& error) {
  // Non-blocking, so that a FIFO without a reader fails at once instead of
  // waiting for one, and a terminal that is not reading drops lines.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    error = ENOTSUP;
    close(fd);
    return nullptr;
  }
  error = 0;
  return std::make_unique<TraceFile>(fd);
}

TraceFile::~TraceFile() { close(fd_); }

void TraceFile::Append(std::string_view text) {
  while (!failed_ && !text.empty()) {
    const ssize_t n = write(fd_, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      failed_ = true;
    }
  }
}

}  // namespace pelkova
