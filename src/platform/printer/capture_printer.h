#pragma once
// A printer device that keeps every job's bytes: where a report is wanted
// as bytes rather than on paper, and for tests, which can also tell it to
// fail writes or to hold a backlog.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/printer/printer_device.h"

namespace pelkova {

class CapturePrinter final : public PrinterDevice {
 public:
  struct Job {
    std::string bytes;
    bool ended = false;
    size_t failed = 0;   // writes refused with a result code
    size_t dropped = 0;  // characters the queue gave up
  };

  void StartJob() override;
  int Write(uint8_t byte) override;
  void EndJob() override;
  void Dropped(size_t characters) override;
  bool HasBacklog() const override { return backlog_; }
  WatchedDescriptor Watch() const override { return {}; }
  void Drain() override { ++drain_calls_; }
  std::string DosName() const override { return "LPT1"; }
  std::string Destination() const override { return "capture"; }
  std::vector<std::string> Report() const override;

  // The next count writes fail with code.
  void FailNextWrites(int code, size_t count);
  void SetBacklog(bool backlog) { backlog_ = backlog; }

  const std::vector<Job>& Jobs() const { return jobs_; }
  // Every byte that was printed, over all jobs.
  std::string Printed() const;
  size_t DrainCalls() const { return drain_calls_; }

 private:
  Job& CurrentJob();

  std::vector<Job> jobs_;
  bool in_job_ = false;
  int fail_code_ = 0;
  size_t fail_count_ = 0;
  bool backlog_ = false;
  size_t drain_calls_ = 0;
};

}  // namespace pelkova
