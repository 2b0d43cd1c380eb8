// What pelkova costs at a terminal: CPU while it sits at a key wait with the
// clock running, and what one key sends to the terminal. Runs the program on
// a pseudo-terminal of 80 x 25.
//
//   terminal_bench PATH-TO-PELKOVA [SECONDS] [KEYS]
//
// KEYS (default a Tab, which steps the status line) are sent once the screen
// is quiet; the bench prints the bytes that came back and in how many reads.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Output {
  size_t bytes = 0;
  int reads = 0;
};

// Reads until nothing has come for quiet_ms.
Output Drain(int fd, int quiet_ms) {
  Output out;
  char buffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, quiet_ms) <= 0) return out;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return out;
    out.bytes += static_cast<size_t>(got);
    ++out.reads;
  }
}

// User plus system CPU time of a process, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  long utime = 0, stime = 0;
  fields >> utime >> stime;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: terminal_bench PATH-TO-PELKOVA [SECONDS] [KEYS]\n");
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  const std::string keys = argc > 3 ? argv[3] : "\t";

  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    execl(argv[1], argv[1], static_cast<char*>(nullptr));
    _exit(127);
  }
  const Output start = Drain(master, 300);
  std::printf("first screen: %zu bytes\n", start.bytes);

  // Idle: the clock redraws once a second; everything else is asleep.
  const double cpu_before = CpuSeconds(child);
  const auto wall_before = std::chrono::steady_clock::now();
  size_t idle_bytes = 0;
  while (std::chrono::steady_clock::now() - wall_before < std::chrono::seconds(seconds)) {
    idle_bytes += Drain(master, 100).bytes;
  }
  const double cpu = CpuSeconds(child) - cpu_before;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
  std::printf("idle: %.3f s CPU in %.1f s = %.2f %% of one core (goal under 1 %%), %zu bytes of clock updates\n", cpu,
              wall, 100.0 * cpu / wall, idle_bytes);

  // One key: wait just past a clock tick so the answer is the key's alone.
  Drain(master, 50);
  if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::perror("write");
  const Output answer = Drain(master, 150);
  std::printf("key %s: %zu bytes in %d read(s)\n", keys == "\t" ? "Tab" : "(given)", answer.bytes, answer.reads);

  const char esc = 27;
  (void)!write(master, &esc, 1);
  for (int i = 0; i < 50; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return 0;
    Drain(master, 10);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return 0;
}
