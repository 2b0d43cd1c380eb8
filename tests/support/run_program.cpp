/*
 * Spawns a program with both outputs on one pipe and reads that pipe until its end or the
 * deadline, then reaps the child and turns its wait status into a CommandResult. A failure to make
 * the pipe or to spawn is returned as text in output, with the status left at -1.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace pelkova {

using namespace std::chrono_literals;

CommandResult RunProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout) {
  CommandResult result;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    result.output = std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The "=" belongs to the comparison, so a variable such as TMUX_TMPDIR is still passed on.
    if (std::strncmp(*entry, "TMUX=", 5) != 0 && std::strncmp(*entry, "TMUX_PANE=", 10) != 0) envp.push_back(*entry);
  }
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int spawn_error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With the write end still open here, the read loop would never see the end of the output.
  close(out[1]);
  if (spawn_error != 0) {
    close(out[0]);
    result.output = std::string(arguments[0]) + ": " + std::strerror(spawn_error);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool timed_out = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // This also keeps a negative time from poll, which would wait without limit.
    if (left <= 0ms) {
      timed_out = true;
      break;
    }
    pollfd fd{out[0], POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timed_out = ready == 0;
      break;
    }
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The end comes when the last holder of the write end closes it, which may be a process the
    // program itself started.
    if (n <= 0) break;
    result.output.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  // A signal can interrupt the wait, so it is repeated; without it the child would stay a zombie.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!timed_out && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  // A program ended by signal 15 gives 143. One killed for its time keeps -1.
  if (!timed_out && WIFSIGNALED(status)) result.exit_status = 128 + WTERMSIG(status);
  result.ok = result.exit_status == 0;
  if (timed_out) result.output += "\n(no answer from " + arguments[0] + ", killed)";
  return result;
}

}  // namespace pelkova
