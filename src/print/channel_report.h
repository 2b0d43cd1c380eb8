#pragma once
// The channel list report: the whole radio image on paper, a page of general
// parameters, pages of group parameters and pages of one line per channel.
// The report hands all its text to the printer queue and returns; the queue
// prints it while the user goes on working.

#include <cstdint>
#include <string>
#include <string_view>

#include "channels/frequency_plan.h"
#include "messages/message_store.h"
#include "params/radio_image.h"
#include "platform/date_time.h"
#include "print/printer_queue.h"

namespace pelkova {

// The printer settings of the configuration. The strings are as typed there,
// escapes included.
struct ReportSettings {
  std::string printer_start;  // sent before the report
  std::string value_start;    // around every value
  std::string value_end;
  std::string printer_end;   // sent after the report
  uint16_t page_length = 0;  // lines per page; below the shortest page, the default
};

// What the report prints. The image must hold the working copies: the
// caller stores them first.
struct ReportSources {
  const RadioImage& image;
  const FrequencyPlan& plan;
  const MessageStore& messages;
  DateTimeRecord today;  // printed in every page header
  std::string_view version;
};

// Drops whatever an earlier report left in the queue and queues this one.
void ChannelReport(const ReportSources& sources, const ReportSettings& settings, PrinterQueue& queue);
// The report as the printer gets it, printer strings and all.
std::string ChannelReportText(const ReportSources& sources, const ReportSettings& settings);

inline constexpr int kShortestPage = 20;
inline constexpr int kDefaultPageLength = 60;

// The lines per page that a configured page length gives.
int ReportPageLength(uint16_t page_length);
// On a page too short for one whole group, every group still gets a page of its own.
int GroupsPerPage(int lines);
int ChannelsPerPage(int lines);

// One parameter entry: the entry template with the label over its start and
// the value from column 31, the value framed by the two value strings
// (decoded already). A continued entry follows on the same line, any other
// starts a new one.
struct EntryTemplate {
  std::string_view entry;
  std::string_view value_start;
  std::string_view value_end;
};
std::string ParameterLine(bool continued, std::string_view label, std::string_view value, const EntryTemplate& frame);

}  // namespace pelkova
