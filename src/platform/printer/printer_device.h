#pragma once
// The host in place of the DOS printer devices. The printer queue hands it
// one byte at a time; a report is one job, so that a target can give every
// report its own file or command.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/console.h"

namespace pelkova {

// The result of a write when no device is assigned: the printer stream was
// never opened.
inline constexpr int kPrinterNotOpen = 103;

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;

  virtual void StartJob() = 0;
  // 0, or a DOS result code when the byte could not be printed.
  virtual int Write(uint8_t byte) = 0;
  // Everything of the job has been written; the target may finish it (close
  // its file, end its command's input) once its backlog is out.
  virtual void EndJob() = 0;
  // Characters of the current job that the queue gave up before they reached
  // the device, so that the report at exit can count them.
  virtual void Dropped(size_t characters) = 0;

  // Bytes accepted by Write that the target has not passed on yet.
  virtual bool HasBacklog() const = 0;
  // What a wait should watch while there is a backlog (fd -1 otherwise).
  virtual WatchedDescriptor Watch() const = 0;
  // Passes on what the backlog holds, as far as the target takes it now.
  virtual void Drain() = 0;

  // The DOS device this stands for, "LPT1" say.
  virtual std::string DosName() const = 0;
  // Where the report under way goes (without one, where the next would go),
  // for the user: the file it creates, the path or device it writes to, or
  // the command it runs; empty when the setting names no usable target.
  virtual std::string Destination() const = 0;
  // Lines for standard error at exit: where each report went and what could
  // not be printed.
  virtual std::vector<std::string> Report() const = 0;
};

}  // namespace pelkova
