#include "cli/report_verb.h"

#include <algorithm>

#include "channels/channel_records.h"
#include "cli/exit_status.h"
#include "cli/verb_files.h"
#include "platform/date_time.h"
#include "print/channel_report.h"
#include "shell/configuration.h"
#include "shell/program_files.h"
#include "shell/version.h"

namespace pelkova {

int RunReport(const VerbHost& host, const ReportOptions& options) {
  MessageStore messages(host.files);
  LoadVerbMessages(host, messages);
  ImageFile file = LoadImageFile(host, messages, options.file);

  // F8 prints the image with the working copies of its first channel stored
  // into it, as they stand after the file was loaded.
  FrequencyPlan plan;
  plan.FollowImage(file.image.Bytes().first(kHeaderSize));
  WorkingCopies working;
  LoadWorkingCopies(file.image, working, 0);
  StoreWorkingCopies(file.image, working, plan, 0);

  ConfigRecord config{};
  ReadProgramConfig(host.files, host.program_path, config);
  ReportSettings settings = ReportSettingsOf(config);
  if (options.plain) settings.printer_start = settings.value_start = settings.value_end = settings.printer_end = "";

  std::string report = ChannelReportText({file.image, plan, messages, RecordOf(host.clock.Now()), kVersion}, settings);
  if (options.plain) std::erase(report, '\f');
  WriteOutput(host, options.output, report);
  return exit_status::kDone;
}

}  // namespace pelkova
