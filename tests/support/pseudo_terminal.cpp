/*
 * Opens the master end of a pseudo-terminal and moves bytes through it while other code uses the
 * device end by its path. A master of -1 marks a failed or hung-up terminal: sending then does
 * nothing and receiving returns nothing.
 */
#include "tests/support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>

namespace pelkova::testing {

PseudoTerminal::PseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  std::array<char, 128> name{};
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
      ptsname_r(master_, name.data(), name.size()) != 0) {
    HangUp();
    return;
  }
  path_ = name.data();
}

PseudoTerminal::~PseudoTerminal() { HangUp(); }

void PseudoTerminal::HangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

bool PseudoTerminal::DeviceClosed() const {
  pollfd state{master_, POLLIN, 0};
  return master_ >= 0 && poll(&state, 1, 0) == 1 && (state.revents & POLLHUP) != 0;
}

void PseudoTerminal::Send(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (master_ >= 0 && done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    // A write may take only part of the bytes, so the next one goes on from there.
    done += static_cast<size_t>(n);
  }
}

std::vector<uint8_t> PseudoTerminal::Receive(int quiet_ms) {
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 512> chunk{};
  for (;;) {
    pollfd readable{master_, POLLIN, 0};
    // The quiet time starts afresh after each chunk, so quiet_ms limits the gaps, not the whole
    // wait.
    if (master_ < 0 || poll(&readable, 1, quiet_ms) <= 0 || (readable.revents & POLLIN) == 0) return bytes;
    const ssize_t n = read(master_, chunk.data(), chunk.size());
    if (n <= 0) return bytes;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
}

}  // namespace pelkova::testing
