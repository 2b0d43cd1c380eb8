#include "print/channel_report.h"

#include <algorithm>

#include "channels/channel_records.h"
#include "channels/frequency_text.h"
#include "params/signalling_codes.h"
#include "params/working_copies.h"
#include "platform/byte_order.h"
#include "platform/num_str.h"
#include "platform/printer/capture_printer.h"
#include "print/control_string.h"
#include "print/report_tables.h"

namespace pelkova {
namespace {

constexpr int kLinePrefix = 240;
constexpr int kSeparator = 241;
constexpr int kTitle = 242;
constexpr int kGeneralHeading = 243;
constexpr int kGroupHeading = 244;
constexpr int kChannelHeading = 245;
constexpr int kPrintedOn = 246;
constexpr int kEntryTemplate = 249;
constexpr int kScanModes = 174;

constexpr size_t kValueColumn = 30;     // 0-based: column 31
constexpr size_t kValueEndColumn = 42;  // 0-based: column 43
// A page holds (lines - 6) / 20 groups, or lines - 11 channels.
constexpr int kGroupPageLines = 6;
constexpr int kGroupLines = 20;
constexpr int kChannelPageLines = 11;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFormFeed = "\f";
// Ends the group's last line and leaves a blank one.
constexpr std::string_view kGroupEnd = "\n\r\n\r";
constexpr std::string_view kChannelColumns =
    "\r\n ch  gr  di  transmit   receive    selcall  selcall  selcall  SAT     SAT     scan default"
    "\r\n             frequency  frequency  rx prim  rx sec.  tx def.  tx      rx      mode status ";

std::string RightAligned(int n, int width) { return NumStr(static_cast<uint16_t>(n), width); }

// An address that is off keeps the width of one that is set, so the columns
// after it stay under their headings.
std::string SelcallColumn(std::span<const uint8_t> record, const BitField& address) {
  std::string text = FormatSelcall(address.Read(record));
  text.resize(kSelcallLength, ' ');
  return text;
}

class ReportWriter {
 public:
  ReportWriter(const ReportSources& sources, const ReportSettings& settings, PrinterQueue& queue)
      : sources_(sources),
        settings_(settings),
        queue_(queue),
        lines_(ReportPageLength(settings.page_length)),
        value_start_(DecodeControlString(settings.value_start)),
        value_end_(DecodeControlString(settings.value_end)),
        frame_{sources.messages.MessageText(kEntryTemplate), value_start_, value_end_} {}

  void Print() {
    queue_.StartPrinting();
    Queue(DecodeControlString(settings_.printer_start));
    PageHeader();
    GeneralParameters();
    Groups();
    Channels();
    Message(kLinePrefix);
    Queue(kLineEnd);
    Queue(DecodeControlString(settings_.printer_end));
  }

 private:
  void Queue(std::string_view text) { queue_.PrintText(text); }
  void Message(int n) { Queue(sources_.messages.MessageText(n)); }

  void PageHeader() {
    Message(kLinePrefix);
    Message(kTitle);
    Queue(std::string(sources_.version) + " ");
    Message(kPrintedOn);
    Queue(FormatDate(sources_.today, true) + ", " + FormatTime(sources_.today) +
          "     Page : " + RightAligned(page_, 3));
    Message(kLinePrefix);
    Queue(kLineEnd);
  }

  void NewPage() {
    Message(kLinePrefix);
    Queue(kFormFeed);
    ++page_;
    PageHeader();
  }

  void Entry(bool continued, const ReportEntry& entry, const ReportRecords& records) {
    const MessageStore& messages = sources_.messages;
    Queue(ParameterLine(continued, messages.MessageText(entry.label), ReportValue(entry, records, messages), frame_));
  }

  void Row(const ReportRow& row, const ReportRecords& records) {
    Entry(false, row.left, records);
    if (row.right) Entry(true, *row.right, records);
  }

  void GeneralParameters() {
    const ReportRecords records{sources_.image.Bytes().first(kHeaderSize), {}};
    Message(kGeneralHeading);
    Message(kSeparator);
    for (const ReportRow& row : kGeneralParameterTable) Row(row, records);
    Queue(kLineEnd);
    Message(kSeparator);
    Queue(kLineEnd);
    for (const ReportEntry& entry : kSingleColumnTable) Entry(false, entry, records);
  }

  void Groups() {
    const int per_page = GroupsPerPage(lines_);
    for (int g = 0; g < sources_.image.GroupCount(); ++g) {
      if (g % per_page == 0) NewPage();
      GroupRecord group{};
      const std::span<const uint8_t> stored = sources_.image.Group(g);
      std::copy(stored.begin(), stored.end(), group.begin());
      Message(kLinePrefix);
      Message(kGroupHeading);
      Queue(std::to_string(g + 1));
      Message(kSeparator);
      for (const ReportRow& row : kGroupTable) Row(row, {sources_.image.Bytes().first(kHeaderSize), group});
      Queue(kGroupEnd);
    }
  }

  void Channels() {
    const int per_page = ChannelsPerPage(lines_);
    WorkingCopies copies;
    for (int c = 0; c < sources_.image.ChannelCount(); ++c) {
      if (c % per_page == 0) {
        NewPage();
        Message(kLinePrefix);
        Message(kChannelHeading);
        Queue(kChannelColumns);
        Message(kSeparator);
      }
      LoadWorkingCopies(sources_.image, copies, c);
      ChannelLine(c, copies);
    }
  }

  void ChannelLine(int c, const WorkingCopies& copies) {
    const ChannelRecord& ch = copies.WorkingChannel;
    Queue(std::string(kLineEnd) + RightAligned(c + 1, 3) + "  ");
    Queue(value_start_);
    Queue(RightAligned(channel::kGroupIndex.Read(ch) + 1, 2) + "  " +
          FormatDisplayDigits(channel::kDisplayDigits.Read(ch)) + "  " +
          FrequencyReportText(sources_.plan, copies.WorkingHeader, ch) + SelcallColumn(ch, channel::kRxAddress) +
          "    " + SelcallColumn(ch, channel::kRxSecondAddress) + "    " + SelcallColumn(ch, channel::kTxAddress) +
          "    " + ReportToneColumns(channel::kTxSat.Read(ch), channel::kRxSat.Read(ch)) +
          sources_.messages.ChoiceText(kScanModes, 8, static_cast<uint8_t>(channel::kScanMode.mask),
                                       ch[channel::kScanMode.offset]));
    Queue(value_end_);
    Queue(RightAligned(channel::kDefaultStatus.Read(ch), 3));
  }

  const ReportSources& sources_;
  const ReportSettings& settings_;
  PrinterQueue& queue_;
  const int lines_;
  const std::string value_start_;
  const std::string value_end_;
  const EntryTemplate frame_;
  int page_ = 1;
};

}  // namespace

void ChannelReport(const ReportSources& sources, const ReportSettings& settings, PrinterQueue& queue) {
  ReportWriter(sources, settings, queue).Print();
}

std::string ChannelReportBytes(const ReportSources& sources, const ReportSettings& settings) {
  CapturePrinter printer;
  PrinterQueue queue(&printer);
  ChannelReport(sources, settings, queue);
  while (!queue.PrinterIdle()) queue.PrintNextChar();
  return printer.Printed();
}

int ReportPageLength(uint16_t page_length) { return page_length >= kShortestPage ? page_length : kDefaultPageLength; }

int GroupsPerPage(int lines) { return std::max(1, (lines - kGroupPageLines) / kGroupLines); }

int ChannelsPerPage(int lines) { return std::max(1, lines - kChannelPageLines); }

std::string ParameterLine(bool continued, std::string_view label, std::string_view value, const EntryTemplate& frame) {
  std::string entry(frame.entry);
  auto write_over = [&entry](size_t at, std::string_view text) {
    if (entry.size() < at + text.size()) entry.resize(at + text.size(), ' ');
    entry.replace(at, text.size(), text);
  };
  write_over(0, label);
  write_over(kValueColumn, value);
  if (entry.size() < kValueEndColumn) entry.resize(kValueEndColumn, ' ');
  entry.insert(kValueEndColumn, frame.value_end);
  entry.insert(kValueColumn, frame.value_start);
  return continued ? entry : std::string(kLineEnd) + entry;
}

}  // namespace pelkova
