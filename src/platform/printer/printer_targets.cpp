#include "platform/printer/printer_targets.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/date_time.h"
#include "platform/files/dos_files.h"
#include "platform/files/dos_path.h"
#include "platform/printer/printer_command.h"

namespace pelkova {
namespace {

enum class TargetKind { kFilePerReport, kAppendFile, kDevice, kCommand, kUnusable };

struct TargetSetting {
  TargetKind kind = TargetKind::kFilePerReport;
  std::string value;  // path, device path or command; for kUnusable the reason
};

constexpr std::string_view kFilePrefix = "file:";
// Suffixes tried after the plain name of a report file is taken.
constexpr int kReportFileAttempts = 1000;

TargetSetting ParseSetting(const std::string& variable, const char* raw) {
  std::string_view value = raw == nullptr ? std::string_view() : std::string_view(raw);
  if (value.empty()) return {};
  if (value.starts_with(kFilePrefix) && value.size() > kFilePrefix.size()) {
    return {TargetKind::kAppendFile, std::string(value.substr(kFilePrefix.size()))};
  }
  if (value.starts_with('/')) return {TargetKind::kDevice, std::string(value)};
  if (value.starts_with('|') && value.find_first_not_of(" \t", 1) != std::string_view::npos) {
    return {TargetKind::kCommand, std::string(value.substr(1))};
  }
  return {TargetKind::kUnusable,
          variable + "=\"" + std::string(value) + "\" is not file:PATH, a device path or |COMMAND"};
}

std::string ReportFileName(std::string_view prefix, const DosDateTime& now, int attempt) {
  std::string name(prefix);
  name += "-" + FileTimeStamp(now);
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".PRN";
}

std::string JoinPath(const std::string& directory, const std::string& path) {
  if (path.starts_with('/') || directory.empty()) return path;
  return directory.ends_with('/') ? directory + path : directory + "/" + path;
}

std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

int OpenFlags(int extra) { return O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extra; }

class PrinterTarget final : public PrinterDevice {
 public:
  PrinterTarget(std::string dos_name, TargetSetting setting, std::string file_prefix, const Clock& clock,
                std::string directory, const PrinterLimits& limits)
      : dos_name_(std::move(dos_name)),
        setting_(std::move(setting)),
        file_prefix_(std::move(file_prefix)),
        clock_(clock),
        directory_(std::move(directory)),
        limits_(limits) {}

  void StartJob() override;
  int Write(uint8_t byte) override;
  void EndJob() override;
  void Dropped(size_t characters) override;
  bool HasBacklog() const override;
  WatchedDescriptor Watch() const override;
  void Drain() override;
  std::string DosName() const override { return dos_name_; }
  std::string Destination() const override;
  std::vector<std::string> Report() const override;

 private:
  struct Output {
    std::unique_ptr<PrinterSink> sink;  // reset once finished and written out
    PrinterCommand command;
    std::string destination;
    size_t job = 0;      // index into jobs_ of the job it was opened for
    bool ended = false;  // written out, and its command's end taken down in its job
  };
  struct Job {
    std::string destination;
    size_t delivered = 0;
    std::string outcome;  // what its command said, and how it ended if it failed
    bool command_failed = false;
    bool command_running = false;
  };

  // Reports that share one destination go out through one descriptor, in
  // order; the others get a destination each.
  bool SharedDestination() const {
    return setting_.kind == TargetKind::kAppendFile || setting_.kind == TargetKind::kDevice;
  }
  int OpenOutput();
  std::string ReportFilePath(const DosDateTime& stamp, int attempt) const;
  int OpenReportFile(std::string& path);
  void Settle();
  std::string Verb() const;

  std::string dos_name_;
  TargetSetting setting_;
  std::string file_prefix_;
  const Clock& clock_;
  std::string directory_;
  PrinterLimits limits_;

  PrinterLosses losses_;
  std::vector<Job> jobs_;
  bool in_job_ = false;
  // A report file is named by the time its report started, not by when its
  // first byte came out, so that the name told at the start is the one written.
  DosDateTime job_started_;
  std::optional<Output> current_;
  // Outputs of ended jobs still passing on their backlog or running their command.
  std::vector<Output> finishing_;
  // An output kept open between reports on a shared destination while its backlog drains.
  bool current_finishing_ = false;
  std::string failure_;  // why the last write failed; empty after a success
};

void PrinterTarget::StartJob() {
  if (in_job_) EndJob();
  in_job_ = true;
  job_started_ = clock_.Now();
  jobs_.emplace_back();
  failure_.clear();
  if (current_) {
    current_finishing_ = false;
    current_->job = jobs_.size() - 1;
  }
}

std::string PrinterTarget::ReportFilePath(const DosDateTime& stamp, int attempt) const {
  return JoinPath(directory_, ReportFileName(file_prefix_, stamp, attempt));
}

int PrinterTarget::OpenReportFile(std::string& path) {
  for (int attempt = 1; attempt <= kReportFileAttempts; ++attempt) {
    path = ReportFilePath(job_started_, attempt);
    int fd = open(path.c_str(), OpenFlags(O_CREAT | O_EXCL), 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

int PrinterTarget::OpenOutput() {
  Output output;
  output.job = jobs_.size() - 1;
  std::string sink_name;
  int fd = -1;
  switch (setting_.kind) {
    case TargetKind::kFilePerReport:
      fd = OpenReportFile(output.destination);
      sink_name = output.destination;
      if (fd < 0) failure_ = "cannot create " + output.destination + ": " + std::strerror(errno);
      break;
    case TargetKind::kAppendFile:
      output.destination = sink_name = JoinPath(directory_, setting_.value);
      do {
        fd = open(output.destination.c_str(), OpenFlags(O_APPEND | O_CREAT), 0666);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) failure_ = "cannot open " + output.destination + ": " + std::strerror(errno);
      break;
    case TargetKind::kDevice:
      // Never created: a mistyped device name must not become a file in /dev.
      output.destination = sink_name = setting_.value;
      do {
        fd = open(output.destination.c_str(), OpenFlags(O_APPEND));
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) failure_ = "cannot open " + output.destination + ": " + std::strerror(errno);
      break;
    case TargetKind::kCommand: {
      output.destination = "`" + setting_.value + "`";
      sink_name = "the command " + output.destination;
      if (int error = output.command.Start(setting_.value, directory_, fd); error != 0) {
        errno = error;
        fd = -1;
        failure_ = "cannot start " + output.destination + ": " + std::strerror(error);
      }
      break;
    }
    case TargetKind::kUnusable:
      failure_ = setting_.value;
      errno = ENODEV;
      break;
  }
  if (fd < 0) return PrinterResultFromErrno(errno);
  output.sink = std::make_unique<PrinterSink>(fd, sink_name, clock_, limits_, losses_);
  current_ = std::move(output);
  current_finishing_ = false;
  return kDosOk;
}

int PrinterTarget::Write(uint8_t byte) {
  if (!in_job_) StartJob();
  if (!current_) {
    if (int result = OpenOutput(); result != kDosOk) {
      losses_.Add(failure_, 1);
      return result;
    }
  }
  Job& job = jobs_.back();
  int result = current_->sink->Write(byte);
  if (result != kDosOk) {
    failure_ = current_->sink->Failure();
    return result;
  }
  failure_.clear();
  if (job.delivered++ == 0) {
    job.destination = current_->destination;
    job.command_running = setting_.kind == TargetKind::kCommand;
  }
  return kDosOk;
}

void PrinterTarget::EndJob() {
  if (!in_job_) return;
  in_job_ = false;
  if (current_) {
    if (SharedDestination()) {
      current_finishing_ = true;
    } else {
      finishing_.push_back(std::move(*current_));
      current_.reset();
    }
  }
  Settle();
}

void PrinterTarget::Dropped(size_t characters) {
  // The queue drops text after a failed write, and when a new report
  // replaces the rest of the one before.
  losses_.Add(failure_.empty() ? "discarded when the next report was started" : failure_, characters);
}

void PrinterTarget::Settle() {
  if (current_ && current_finishing_) {
    current_->sink->Drain();
    if (current_->sink->Backlog() == 0) current_.reset();
  }
  for (Output& output : finishing_) {
    if (output.sink) {
      output.sink->Drain();
      // Closing the input lets a command see the end of its report.
      if (output.sink->Backlog() == 0) output.sink.reset();
    }
    if (output.sink || !output.command.Finished()) continue;
    output.ended = true;
    if (output.job < jobs_.size()) {
      Job& job = jobs_[output.job];
      job.outcome = output.command.Outcome();
      job.command_failed = output.command.Failed();
      job.command_running = false;
    }
  }
  // Asking the command again here could find it ended just now, and its job
  // would never learn how.
  std::erase_if(finishing_, [](const Output& output) { return output.ended; });
}

bool PrinterTarget::HasBacklog() const {
  if (current_ && current_->sink->Backlog() > 0) return true;
  return std::any_of(finishing_.begin(), finishing_.end(),
                     [](const Output& output) { return output.sink && output.sink->Backlog() > 0; });
}

WatchedDescriptor PrinterTarget::Watch() const {
  if (current_ && current_->sink->Backlog() > 0) return {current_->sink->Fd(), POLLOUT};
  for (const Output& output : finishing_) {
    if (output.sink && output.sink->Backlog() > 0) return {output.sink->Fd(), POLLOUT};
  }
  return {};
}

void PrinterTarget::Drain() {
  if (current_) current_->sink->Drain();
  Settle();
}

std::string PrinterTarget::Destination() const {
  switch (setting_.kind) {
    case TargetKind::kFilePerReport: {
      if (in_job_ && current_) return FileNameOf(current_->destination);
      // Not created yet: the first name that is free now, which is the one
      // the report's first byte will take.
      const DosDateTime stamp = in_job_ ? job_started_ : clock_.Now();
      for (int attempt = 1; attempt <= kReportFileAttempts; ++attempt) {
        const std::string path = ReportFilePath(stamp, attempt);
        struct stat taken;
        if (lstat(path.c_str(), &taken) != 0) return FileNameOf(path);
      }
      return {};
    }
    case TargetKind::kAppendFile:
    case TargetKind::kDevice: return setting_.value;
    case TargetKind::kCommand: return "|" + setting_.value;
    case TargetKind::kUnusable: return {};
  }
  return {};
}

std::string PrinterTarget::Verb() const {
  switch (setting_.kind) {
    case TargetKind::kFilePerReport: return "written to ";
    case TargetKind::kAppendFile: return "appended to ";
    case TargetKind::kCommand: return "piped into ";
    default: return "sent to ";
  }
}

std::vector<std::string> PrinterTarget::Report() const {
  std::vector<std::string> lines;
  const std::string prefix = dos_name_ + ": ";
  for (size_t i = 0; i < jobs_.size(); ++i) {
    const Job& job = jobs_[i];
    // A report that reached nothing is told only when its command failed:
    // the losses below count its text, this line says why.
    if (job.delivered == 0 && !job.command_failed) continue;
    std::string line = prefix + "report " + std::to_string(i + 1) + " " + Verb() + job.destination;
    if (job.command_failed) {
      line += "; the command " + job.outcome;
    } else if (!job.outcome.empty()) {
      line += ": " + job.outcome;
    }
    if (job.command_running) line += "; the command had not finished";
    lines.push_back(std::move(line));
  }
  for (const PrinterLosses::Entry& entry : losses_.Entries()) {
    lines.push_back(prefix + std::to_string(entry.bytes) + " bytes could not be printed: " + entry.reason);
  }
  auto waiting = [&](const Output& output) {
    if (output.sink && output.sink->Backlog() > 0) {
      lines.push_back(prefix + std::to_string(output.sink->Backlog()) +
                      " bytes could not be printed: " + output.sink->Name() + " had not taken them yet");
    }
  };
  if (current_) waiting(*current_);
  for (const Output& output : finishing_) waiting(output);
  return lines;
}

}  // namespace

std::unique_ptr<PrinterDevice> OpenPrinterDevice(std::string_view dos_name,
                                                 const std::function<const char*(const char*)>& getenv,
                                                 const Clock& clock, const std::string& current_directory,
                                                 const PrinterLimits& limits) {
  static constexpr std::array<std::string_view, 4> kNames = {"LPT1", "LPT2", "LPT3", "PRN"};
  std::string name(dos_name);
  std::ranges::transform(name, name.begin(), DosUpper);
  if (std::find(kNames.begin(), kNames.end(), name) == kNames.end()) return nullptr;

  // PRN is LPT1 unless it is set apart, so its files are LPT1's too.
  std::string source = name;
  std::string variable = "PELKOVA_" + name;
  const char* value = getenv(variable.c_str());
  if (name == "PRN" && (value == nullptr || *value == '\0')) {
    source = "LPT1";
    variable = "PELKOVA_LPT1";
    value = getenv(variable.c_str());
  }
  return std::make_unique<PrinterTarget>(name, ParseSetting(variable, value), source, clock, current_directory, limits);
}

}  // namespace pelkova
