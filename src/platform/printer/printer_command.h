#pragma once
// A print command run for one report through "sh -c": its input is a pipe
// from the program, and what it prints is kept aside (the terminal belongs to
// the program's screen) so the report at exit can tell how it went.

#include <sys/types.h>

#include <string>

namespace pelkova {

class PrinterCommand {
 public:
  PrinterCommand() = default;
  PrinterCommand(PrinterCommand&& other) noexcept;
  PrinterCommand& operator=(PrinterCommand&& other) noexcept;
  PrinterCommand(const PrinterCommand&) = delete;
  PrinterCommand& operator=(const PrinterCommand&) = delete;
  // A command still running is left to finish on its own; it has all its input.
  ~PrinterCommand();

  // Runs command in directory; input_fd receives the write end of its input.
  // 0, or the errno value of the failure.
  int Start(const std::string& command, const std::string& directory, int& input_fd);
  // Whether the command has ended, looked at without waiting.
  bool Finished();
  // Whether it ended with a status other than 0, or by a signal.
  bool Failed() const;
  // How it went: the first line it printed, after how it ended when it
  // failed ("exited with status 1: lp: printer not found").
  std::string Outcome() const;

 private:
  void Release();
  std::string FirstOutputLine() const;

  pid_t pid_ = -1;
  int output_fd_ = -1;
  bool finished_ = false;
  int status_ = 0;
};

}  // namespace pelkova
