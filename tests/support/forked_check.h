#pragma once
// Runs part of a test in a forked copy of the test process, so that what it
// changes for the whole process (its user, its resource limits, its signal
// actions) ends with it. Assertions inside work as usual: the child prints
// their failures, and the result given to the parent fails as well.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

namespace pelkova::testing {

// User and group of the unprivileged checks: nobody, who owns nothing else
// the tests touch.
inline constexpr uid_t kNobody = 65534;

namespace forked_check_detail {

enum ChildStatus : int { kPassed = 0, kFailed = 1, kNotPrepared = 2 };

inline int FailedParts() {
  const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int failed = 0;
  for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed() ? 1 : 0;
  return failed;
}

// prepare runs first in the child and gives why it could not, or nothing.
inline ::testing::AssertionResult RunForked(const std::function<std::string()>& prepare,
                                            const std::function<void()>& check) {
  // What is still buffered would be written by both processes.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) return ::testing::AssertionFailure() << "fork: " << std::strerror(errno);
  if (pid == 0) {
    int status = kPassed;
    if (const std::string problem = prepare ? prepare() : std::string(); !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      status = kNotPrepared;
    } else {
      const int failed_before = FailedParts();
      try {
        check();
      } catch (const std::exception& error) {
        std::fprintf(stderr, "exception: %s\n", error.what());
        status = kFailed;
      } catch (...) {
        std::fprintf(stderr, "an exception of unknown type\n");
        status = kFailed;
      }
      if (FailedParts() != failed_before) status = kFailed;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing of the parent's is torn down or flushed a second time.
    _exit(status);
  }
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) return ::testing::AssertionFailure() << "waitpid: " << std::strerror(errno);
  }
  if (WIFSIGNALED(wait_status)) {
    return ::testing::AssertionFailure() << "the child process was ended by signal " << WTERMSIG(wait_status) << " ("
                                         << strsignal(WTERMSIG(wait_status)) << ")";
  }
  switch (WEXITSTATUS(wait_status)) {
    case kPassed: return ::testing::AssertionSuccess();
    case kFailed: return ::testing::AssertionFailure() << "the check failed in the child process (see above)";
    case kNotPrepared: return ::testing::AssertionFailure() << "the child process could not be prepared (see above)";
    default: return ::testing::AssertionFailure() << "the child process ended with status " << WEXITSTATUS(wait_status);
  }
}

}  // namespace forked_check_detail

inline ::testing::AssertionResult RunInChildProcess(const std::function<void()>& check) {
  return forked_check_detail::RunForked({}, check);
}

// For checks of what a user may not do: root may read and write every file,
// so as root the child first hands directory, with all in it, to nobody and
// becomes nobody. Any other user runs the check as itself.
inline ::testing::AssertionResult RunUnprivileged(const std::filesystem::path& directory,
                                                  const std::function<void()>& check) {
  auto prepare = [&directory]() -> std::string {
    if (geteuid() == 0) {
      if (lchown(directory.c_str(), kNobody, kNobody) != 0) {
        return "cannot hand " + directory.string() + " to nobody: " + std::strerror(errno);
      }
      std::error_code error;
      for (auto it = std::filesystem::recursive_directory_iterator(directory, error);
           !error && it != std::filesystem::end(it); it.increment(error)) {
        if (lchown(it->path().c_str(), kNobody, kNobody) != 0) {
          return "cannot hand " + it->path().string() + " to nobody: " + std::strerror(errno);
        }
      }
      if (error) return "cannot list " + directory.string() + ": " + error.message();
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
        return std::string("cannot become nobody: ") + std::strerror(errno);
      }
    }
    if (access(directory.c_str(), R_OK | W_OK | X_OK) != 0) {
      return directory.string() + " is out of reach of user " + std::to_string(geteuid()) + ": " +
             std::strerror(errno) + " (is TMPDIR a directory only its owner may enter?)";
    }
    return {};
  };
  return forked_check_detail::RunForked(prepare, check);
}

}  // namespace pelkova::testing
