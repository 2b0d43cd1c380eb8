#pragma once
// What the verbs run on: the file system, the clock, the serial ports, the
// settings of the environment, where the program lives, and the standard
// streams. A verb writes its result to out and everything else (notes,
// warnings, errors, progress) to err.

#include <functional>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/files/dos_files.h"
#include "platform/serial/serial_port.h"

namespace pelkova {

struct VerbHost {
  const DosFiles& files;
  const Clock& clock;
  std::function<const char*(const char*)> getenv;
  std::string program_path;  // as ProgramPath gives it
  std::ostream& out;
  std::ostream& err;
  SerialPorts& serial_ports;
  std::istream& in;
  bool in_is_terminal = false;   // a question may be asked
  bool err_is_terminal = false;  // progress as a bar rather than lines
};

// Ends a verb: the reason goes to standard error, status is the exit status.
class VerbFailure : public std::runtime_error {
 public:
  VerbFailure(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

}  // namespace pelkova
