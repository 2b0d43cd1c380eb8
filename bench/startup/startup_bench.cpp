// Time from starting pelkova to its first complete screen. The program sends
// nothing until it first waits for a key, and then one frame, so the time of
// the last byte before the output falls quiet is when the screen stood
// complete. Runs it several times on a pseudo-terminal and prints the median.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kQuietMs = 200;

double OneStart(const char* program) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const auto start = Clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  auto last_byte = start;
  size_t total = 0;
  char buffer[65536];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, kQuietMs) <= 0) break;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    total += static_cast<size_t>(got);
    last_byte = Clock::now();
  }
  const char esc = 27;
  (void)!write(master, &esc, 1);
  int status = 0;
  // Esc quits; a program that does not is stopped after half a second.
  for (int i = 0; i < 50 && waitpid(child, &status, WNOHANG) == 0; ++i) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 10) > 0 && read(master, buffer, sizeof buffer) <= 0) break;
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  close(master);
  if (total == 0) {
    std::fprintf(stderr, "pelkova wrote nothing\n");
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(last_byte - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_bench PATH-TO-PELKOVA\n");
    return 2;
  }
  std::vector<double> times;
  for (int run = 0; run < 15; ++run) times.push_back(OneStart(argv[1]));
  std::sort(times.begin(), times.end());
  std::printf("start to first complete screen: median %.1f ms, min %.1f ms, max %.1f ms (%zu runs)\n",
              times[times.size() / 2], times.front(), times.back(), times.size());
  std::printf("goal: under 50 ms — %s\n", times[times.size() / 2] < 50.0 ? "met" : "NOT met");
  return 0;
}
