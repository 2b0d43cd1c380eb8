#pragma once
// A file that several threads and processes append to in turn: each turn
// holds a mutex (a flock does not part the threads of one process) and an
// exclusive flock, reads what is there and appends what it decides
// to, so that what one turn reads no other turn changes before it writes.

#include <functional>
#include <mutex>
#include <string>

namespace pelkova {

class LockedFile {
 public:
  // Opens or creates the file. 0, or the system's reason (errno) it cannot be.
  int Open(const std::string& path);
  ~LockedFile();
  LockedFile() = default;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // One turn: decide gets the whole text and gives what to append. 0, or errno.
  int Turn(const std::function<std::string(const std::string& text)>& decide);

 private:
  std::mutex mutex_;
  int fd_ = -1;
};

}  // namespace pelkova
