/*
 * Starts a program with posix_spawn and follows it by two handles, the read end of its output pipe
 * and its process id. ReadLine moves bytes from the pipe into pending_ and hands out whole lines
 * from there. WaitForExit and Stop both go through Reap, the one place that collects the exit
 * status. Either handle at -1 means that side is over, and later calls return without using it.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace pelkova::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kReapInterval = 10ms;

int StatusOf(int wait_status) {
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return WEXITSTATUS(wait_status);
}

int MillisecondsLeft(Clock::time_point deadline) {
  // Rounded down, and never below 0: poll takes a negative timeout as no limit at all.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command) {
  if (command.empty()) {
    error_ = "no program given";
    return;
  }
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int spawn_error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Only the child may hold the write end now; with a copy open here, read would never report the
  // end of the output.
  close(out[1]);
  if (spawn_error != 0) {
    close(out[0]);
    // kill with -1 would signal every process it may; Reap takes -1 as nothing left to do, so Stop
    // sends nothing.
    pid_ = -1;
    error_ = command[0] + ": " + std::strerror(spawn_error);
    return;
  }
  output_ = out[0];
  started_ = true;
}

ChildProcess::~ChildProcess() {
  Stop(SIGTERM);
  if (output_ >= 0) close(output_);
}

std::optional<std::string> ChildProcess::ReadLine(Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (const size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    if (output_ < 0) return std::nullopt;
    pollfd fd{output_, POLLIN, 0};
    const int ready = poll(&fd, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // At the end of the output the loop goes round once more and returns nothing; an unfinished
    // last line stays in pending_.
    if (n <= 0) {
      close(output_);
      output_ = -1;
      continue;
    }
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

bool ChildProcess::Reap(bool block) {
  if (pid_ <= 0) return true;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return false;
  if (got == pid_) exit_status_ = StatusOf(status);
  pid_ = -1;
  return true;
}

std::optional<int> ChildProcess::WaitForExit(Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!Reap(false)) {
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kReapInterval);
  }
  return exit_status_;
}

std::optional<int> ChildProcess::Stop(int signal, Duration timeout) {
  // Until it is reaped, an ended child keeps its process id, so a signal sent after a false Reap
  // cannot reach an unrelated process.
  if (!Reap(false)) {
    kill(pid_, signal);
    if (!WaitForExit(timeout)) {
      kill(pid_, SIGKILL);
      Reap(true);
    }
  }
  return exit_status_;
}

}  // namespace pelkova::testing
