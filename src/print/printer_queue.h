#pragma once
// The printer output queue: a report hands over its whole text at once, and
// the characters go to the printer device one at a time from the idle step,
// so printing goes on while the user works.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/printer/printer_device.h"
#include "platform/terminal/console.h"

namespace pelkova {

class PrinterQueue {
 public:
  // Positions 0 .. kLastPosition: one more than 24 KiB.
  static constexpr uint16_t kLastPosition = 24576;
  static constexpr int kIdleCountLimit = 1000;
  // PrinterIdle needs more consecutive empty turns than this.
  static constexpr int kIdleThreshold = 250;
  // Printed at once when the write position wraps.
  static constexpr int kWrapPrintCount = 100;

  // device may be nullptr: writes then fail with kPrinterNotOpen.
  explicit PrinterQueue(PrinterDevice* device = nullptr) : device_(device) {}

  // The configuration assigns the device of the chosen printer port. A job
  // under way moves over to the new device with the text still queued.
  void SetDevice(PrinterDevice* device);
  PrinterDevice* Device() const { return device_; }

  void ResetPrinter();
  // Starts a report: text still queued from an earlier report is dropped.
  void StartPrinting();
  void PrintText(std::string_view text);
  void PrintNextChar();
  bool PrinterIdle() const;
  int PrinterError() const { return printer_error_; }

  // For the wait function: true while further idle steps make progress
  // without waiting for the device (text to hand over, or the idle count
  // still to run up), so the wait should not block.
  bool NeedsIdleSteps() const;
  // The device's descriptor while it has a backlog to pass on.
  WatchedDescriptor Watch() const;

 private:
  bool Empty() const { return head_ == tail_; }
  void Clear();
  void EndJob();
  void TakeNextChar();

  std::array<uint8_t, kLastPosition + 1> buffer_{};
  uint16_t head_ = 0;  // write position
  uint16_t tail_ = 0;  // read position
  int printer_error_ = 0;
  int idle_count_ = 0;
  PrinterDevice* device_;
  bool job_open_ = false;
  bool job_wrote_ = false;
};

}  // namespace pelkova
