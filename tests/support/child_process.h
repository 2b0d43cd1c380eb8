#pragma once
// A helper program that a test runs beside the code under test (a simulated
// radio, say): started without a shell, its standard output read line by
// line through a pipe, stopped with a signal. The destructor stops it and
// reaps it, however the test ended.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pelkova::testing {

class ChildProcess {
 public:
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kDefaultTimeout{5000};

  // The program and its arguments; standard input is /dev/null, standard
  // error is this process's own, so what the program complains about shows
  // in the test's output.
  explicit ChildProcess(const std::vector<std::string>& command);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False when the program could not be started; Error() says why.
  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }

  // The next line of standard output without its line end; nothing when
  // none is complete within the time, or the output ended first.
  std::optional<std::string> ReadLine(Duration timeout = kDefaultTimeout);

  // Sends the signal and waits for the end; a program still running after
  // the time is killed. The exit status, 128 + n when signal n ended it;
  // nothing when it never started. A program that has ended already is
  // not signalled again: its status is given as it was.
  std::optional<int> Stop(int signal, Duration timeout = kDefaultTimeout);
  // Waits for the program to end by itself; nothing when it still runs.
  std::optional<int> WaitForExit(Duration timeout = kDefaultTimeout);

 private:
  // Reaps the program if it has ended; true once it is reaped.
  bool Reap(bool block);

  bool started_ = false;
  pid_t pid_ = -1;  // while not reaped
  std::optional<int> exit_status_;
  int output_ = -1;
  std::string pending_;  // read from the pipe, not yet handed out as a line
  std::string error_;
};

}  // namespace pelkova::testing
