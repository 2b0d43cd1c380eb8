#include "platform/printer/capture_printer.h"

namespace pelkova {

void CapturePrinter::StartJob() {
  jobs_.emplace_back();
  in_job_ = true;
}

CapturePrinter::Job& CapturePrinter::CurrentJob() {
  // A write outside a job is recorded as a job of its own, so a caller that
  // forgets StartJob shows up in the jobs instead of being folded into the last.
  if (!in_job_) StartJob();
  return jobs_.back();
}

int CapturePrinter::Write(uint8_t byte) {
  Job& job = CurrentJob();
  if (fail_count_ > 0) {
    --fail_count_;
    ++job.failed;
    return fail_code_;
  }
  job.bytes.push_back(static_cast<char>(byte));
  return 0;
}

void CapturePrinter::EndJob() {
  if (in_job_) jobs_.back().ended = true;
  in_job_ = false;
}

void CapturePrinter::Dropped(size_t characters) {
  if (!jobs_.empty()) jobs_.back().dropped += characters;
}

void CapturePrinter::FailNextWrites(int code, size_t count) {
  fail_code_ = code;
  fail_count_ = count;
}

std::string CapturePrinter::Printed() const {
  std::string all;
  for (const Job& job : jobs_) all += job.bytes;
  return all;
}

std::vector<std::string> CapturePrinter::Report() const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < jobs_.size(); ++i) {
    const Job& job = jobs_[i];
    lines.push_back("CAPTURE: report " + std::to_string(i + 1) + ": " + std::to_string(job.bytes.size()) +
                    " bytes printed, " + std::to_string(job.failed + job.dropped) + " not printed");
  }
  return lines;
}

}  // namespace pelkova
