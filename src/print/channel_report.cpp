/*
 * Builds the printed report as one string and hands it to the printer queue. ReportWriter appends
 * the printer start string, the general parameters on page 1, the groups, the channels and the
 * printer end string, in that order. Groups and channels each start on a new page and break by the
 * page length, while page_ carries the numbering across both. Parameter entries are laid out by
 * ParameterLine from a message template; channel lines are put together column by column.
 */
#include "print/channel_report.h"

#include <algorithm>

#include "channels/channel_records.h"
#include "channels/frequency_text.h"
#include "params/signalling_codes.h"
#include "params/working_copies.h"
#include "platform/byte_order.h"
#include "platform/num_str.h"
#include "print/control_string.h"
#include "print/report_tables.h"

namespace pelkova {
namespace {

// These are numbers of texts in the message store. Most go out through Message; kEntryTemplate
// becomes the frame of every parameter entry, and kScanModes is handed to ChoiceText.
constexpr int kLinePrefix = 240;
constexpr int kSeparator = 241;
constexpr int kTitle = 242;
constexpr int kGeneralHeading = 243;
constexpr int kGroupHeading = 244;
constexpr int kChannelHeading = 245;
constexpr int kPrintedOn = 246;
constexpr int kEntryTemplate = 249;
constexpr int kScanModes = 174;

// The two columns leave 42 - 30 = 12 characters for a value before the value end string.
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

// Collects the report in text_. frame_ holds views into value_start_ and value_end_, so those two
// must be declared before it, and a copied writer would still point into the original's strings.
class ReportWriter {
 public:
  ReportWriter(const ReportSources& sources, const ReportSettings& settings)
      : sources_(sources),
        settings_(settings),
        lines_(ReportPageLength(settings.page_length)),
        value_start_(DecodeControlString(settings.value_start)),
        value_end_(DecodeControlString(settings.value_end)),
        frame_{sources.messages.MessageText(kEntryTemplate), value_start_, value_end_} {}

  // Good for one call per writer: text_ is moved out and page_ is not set back to 1. Page 1 gets
  // its header here, without a form feed before it.
  std::string Text() {
    Write(DecodeControlString(settings_.printer_start));
    PageHeader();
    GeneralParameters();
    Groups();
    Channels();
    Message(kLinePrefix);
    Write(kLineEnd);
    Write(DecodeControlString(settings_.printer_end));
    return std::move(text_);
  }

 private:
  void Write(std::string_view text) { text_ += text; }
  void Message(int n) { Write(sources_.messages.MessageText(n)); }

  void PageHeader() {
    Message(kLinePrefix);
    Message(kTitle);
    Write(std::string(sources_.version) + " ");
    Message(kPrintedOn);
    Write(FormatDate(sources_.today, true) + ", " + FormatTime(sources_.today) +
          "     Page : " + RightAligned(page_, 3));
    Message(kLinePrefix);
    Write(kLineEnd);
  }

  // The form feed goes out before the new header, and page_ is raised in between so that the
  // header prints the new number.
  void NewPage() {
    Message(kLinePrefix);
    Write(kFormFeed);
    ++page_;
    PageHeader();
  }

  void Entry(bool continued, const ReportEntry& entry, const ReportRecords& records) {
    const MessageStore& messages = sources_.messages;
    Write(ParameterLine(continued, messages.MessageText(entry.label), ReportValue(entry, records, messages), frame_));
  }

  void Row(const ReportRow& row, const ReportRecords& records) {
    Entry(false, row.left, records);
    if (row.right) Entry(true, *row.right, records);
  }

  void GeneralParameters() {
    // No group belongs to the general parameters, so the entries of both tables below must get by
    // with the header alone.
    const ReportRecords records{sources_.image.Bytes().first(kHeaderSize), {}};
    Message(kGeneralHeading);
    Message(kSeparator);
    for (const ReportRow& row : kGeneralParameterTable) Row(row, records);
    Write(kLineEnd);
    Message(kSeparator);
    Write(kLineEnd);
    for (const ReportEntry& entry : kSingleColumnTable) Entry(false, entry, records);
  }

  void Groups() {
    const int per_page = GroupsPerPage(lines_);
    for (int g = 0; g < sources_.image.GroupCount(); ++g) {
      // True for g = 0 as well, so groups never share the page of general parameters, and an image
      // without groups gets no group page. With 60 lines and 5 groups, pages start at g = 0, 2 and
      // 4.
      if (g % per_page == 0) NewPage();
      GroupRecord group{};
      const std::span<const uint8_t> stored = sources_.image.Group(g);
      std::copy(stored.begin(), stored.end(), group.begin());
      Message(kLinePrefix);
      Message(kGroupHeading);
      Write(std::to_string(g + 1));
      Message(kSeparator);
      for (const ReportRow& row : kGroupTable) Row(row, {sources_.image.Bytes().first(kHeaderSize), group});
      Write(kGroupEnd);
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
        Write(kChannelColumns);
        Message(kSeparator);
      }
      // ChannelLine reads the header and the channel from these copies, so they must be loaded for
      // channel c first. They are local to the report.
      LoadWorkingCopies(sources_.image, copies, c);
      ChannelLine(c, copies);
    }
  }

  void ChannelLine(int c, const WorkingCopies& copies) {
    const ChannelRecord& ch = copies.WorkingChannel;
    Write(std::string(kLineEnd) + RightAligned(c + 1, 3) + "  ");
    Write(value_start_);
    // Group indexes are stored from 0 and printed from 1. The scan mode is passed as its whole
    // byte together with the mask, not as the shifted field value: mode 2 under mask 0x30 goes in
    // as 0x20.
    Write(RightAligned(channel::kGroupIndex.Read(ch) + 1, 2) + "  " +
          FormatDisplayDigits(channel::kDisplayDigits.Read(ch)) + "  " +
          FrequencyReportText(sources_.plan, copies.WorkingHeader, ch) + SelcallColumn(ch, channel::kRxAddress) +
          "    " + SelcallColumn(ch, channel::kRxSecondAddress) + "    " + SelcallColumn(ch, channel::kTxAddress) +
          "    " + ReportToneColumns(channel::kTxSat.Read(ch), channel::kRxSat.Read(ch)) +
          sources_.messages.ChoiceText(kScanModes, 8, static_cast<uint8_t>(channel::kScanMode.mask),
                                       ch[channel::kScanMode.offset]));
    Write(value_end_);
    Write(RightAligned(channel::kDefaultStatus.Read(ch), 3));
  }

  const ReportSources& sources_;
  const ReportSettings& settings_;
  const int lines_;
  const std::string value_start_;
  const std::string value_end_;
  const EntryTemplate frame_;
  int page_ = 1;
  std::string text_;
};

}  // namespace

void ChannelReport(const ReportSources& sources, const ReportSettings& settings, PrinterQueue& queue) {
  queue.StartPrinting();
  queue.PrintText(ChannelReportText(sources, settings));
}

std::string ChannelReportText(const ReportSources& sources, const ReportSettings& settings) {
  return ReportWriter(sources, settings).Text();
}

int ReportPageLength(uint16_t page_length) { return page_length >= kShortestPage ? page_length : kDefaultPageLength; }

// 60 lines give (60 - 6) / 20 = 2 groups, 45 give 1. At 20 lines the division yields 0; the lower
// bound of 1 also keeps the modulo in Groups from dividing by zero.
int GroupsPerPage(int lines) { return std::max(1, (lines - kGroupPageLines) / kGroupLines); }

int ChannelsPerPage(int lines) { return std::max(1, lines - kChannelPageLines); }

// Label and value overwrite the template instead of shifting it, so text after the value keeps its
// distance. The value is written second and wins where a long label reaches its column.
std::string ParameterLine(bool continued, std::string_view label, std::string_view value, const EntryTemplate& frame) {
  std::string entry(frame.entry);
  auto write_over = [&entry](size_t at, std::string_view text) {
    if (entry.size() < at + text.size()) entry.resize(at + text.size(), ' ');
    entry.replace(at, text.size(), text);
  };
  write_over(0, label);
  write_over(kValueColumn, value);
  // Both insert positions must exist, since std::string::insert throws when the position is past
  // the end.
  if (entry.size() < kValueEndColumn) entry.resize(kValueEndColumn, ' ');
  // The end string goes in first, because inserting the start string would shift column 42. The
  // position is fixed: a 15-digit value framed by brackets comes out as [123456789012]345.
  entry.insert(kValueEndColumn, frame.value_end);
  entry.insert(kValueColumn, frame.value_start);
  return continued ? entry : std::string(kLineEnd) + entry;
}

}  // namespace pelkova
