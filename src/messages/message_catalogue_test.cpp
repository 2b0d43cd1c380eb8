// The message file as built from texts/PELKOVA.HLP, checked against the
// places that show its texts: every number the program asks for has text of
// the right kind, and each text fits its title bar, label column, choice
// field, status row, box, help window or report line. The numbers come from
// the tables of the code wherever the code publishes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_table.h"
#include "channels/frequency_field.h"
#include "channels/frequency_plan.h"
#include "channels/image_checks.h"
#include "channels/templates.h"
#include "channels/working_copies_store.h"
#include "files/data_file_dialog.h"
#include "files/saved_work_offer.h"
#include "forms/message_box.h"
#include "link/link_failure.h"
#include "link/port_diagnosis_text.h"
#include "link/radio_link.h"
#include "messages/help_viewer.h"
#include "messages/message_file_format.h"
#include "messages/message_store.h"
#include "params/field_codecs.h"
#include "params/field_table.h"
#include "params/radio_image.h"
#include "params/signalling_codes.h"
#include "params/signalling_editors.h"
#include "platform/byte_order.h"
#include "platform/files/dos_files.h"
#include "shell/config_record.h"
#include "shell/config_screen.h"
#include "shell/configuration.h"
#include "shell/program_question.h"
#include "shell/version.h"
#include "shell/window_layout.h"
#include "shell/workspace.h"
#include "windows/text_rows.h"

namespace pelkova {
namespace {

namespace mf = message_file;

// ---- Where the texts are shown ---------------------------------------------

// Window text starts two columns in from the window's left edge (the frame
// and the left margin), so a separator at column c leaves c - 2 columns.
constexpr int kTextInset = 2;
// The title bar runs between the two top corners; the title starts in its
// second cell, and WriteTitleAt column c is the title's own column c.
constexpr int kTitleBarFrame = 3;
// Text area of a window: Width - 4 columns, Height - 3 rows.
constexpr int kWindowColumnsFrame = 4;
constexpr int kWindowRowsFrame = 3;

constexpr int kProgramTitle = 10;
constexpr int kProgramTitleRoom = 31;  // top-line columns 1 to 31, between two bars
constexpr int kControlHeadingColumn = 20;
constexpr int kGroupNumberColumn = 31;
constexpr int kChannelNumberColumn = 30;
// What the field runner writes into the page title bars; 0: nothing.
constexpr std::array<int, kPageCount> kTitleBarTaken{kControlHeadingColumn - 1,  // a blank before "(Control=C)"
                                                     0,
                                                     0,
                                                     kGroupNumberColumn,
                                                     kGroupNumberColumn,
                                                     kChannelNumberColumn};

// The label messages of the parameter screen, by field. Page 5 has one
// message for all its labels; field 63 has a fixed text on the screen and
// message 339 only in the report.
struct LabelRun {
  int first_field;
  int last_field;
  int first_message;
};
constexpr std::array<LabelRun, 5> kLabelRuns{{
    {0, 33, 260},
    {34, 47, 316},
    {48, 55, 294},
    {56, 62, 332},
    {64, 77, 302},
}};
constexpr int kFixedLabelField = 63;
constexpr std::string_view kFixedLabel = "Secondary TX Address";
constexpr int kFixedFieldReportLabel = 339;
constexpr int kChannelPageLabels = 58;
constexpr int kConfigLabels = 39;

// Field 77 takes six repeat counts, each with and without the R flag.
constexpr int kChoicePairItems = 12;
constexpr int kSerialPortItems = 21;
constexpr int kPrinterPortItems = 22;
constexpr int kPortItemWidth = 4;
constexpr int kSerialPorts = 4;   // COM number = (choice and 3) + 1
constexpr int kPrinterPorts = 3;  // LPT1 to LPT3; PRN has no item

constexpr int kFieldHelpBase = 399;

constexpr int kStatusCells = 80;
constexpr size_t kStatusBytes = 100;  // the status line reads no further
constexpr char kHighlight = 16;
constexpr char kSecondHighlight = 17;

constexpr size_t kBoxTextLimit = 120;
constexpr int kFileNameFieldColumn = 10;
constexpr std::string_view kSampleFileName = "RADIO001.DAT";  // as the file list shows names
constexpr size_t kFileNameFieldWidth = 40;                    // a name as long as it can be typed

// Where backups go for a user of a typical name, and one of them.
constexpr std::string_view kSampleBackupFolder = "/home/technician/.local/state/pelkova/backups";
constexpr std::string_view kSampleBackup =
    "/home/technician/.local/state/pelkova/backups/20261225-133212-2-before-program.DAT";

constexpr int kConnecting = 100;
constexpr int kReading = 101;
constexpr int kProgramming = 102;
constexpr int kProgress = 104;
constexpr int kReadDone = 133;
constexpr int kProgramDone = 134;
constexpr int kLinkFailure = 141;   // 140 + LinkAbort 1
constexpr int kProgressFigure = 4;  // CR and the percent, "nnn%"

constexpr int kLinePrefix = 240;
constexpr int kReportSeparator = 241;
constexpr int kReportTitle = 242;
constexpr int kPrintedOn = 246;
constexpr int kEntryTemplate = 249;
constexpr int kReportValueColumn = 31;     // 1-based, as the report counts
constexpr int kReportValueEndColumn = 43;  // where the value end string goes in
constexpr std::string_view kLineEnd = "\r\n";

// ---- The catalogue ---------------------------------------------------------

enum class Kind { kResident, kPage };

// The label message of a field; 0 for the fields of page 5, whose labels
// share one message.
int LabelMessage(int field) {
  if (field == kFixedLabelField) return kFixedFieldReportLabel;
  for (const LabelRun& run : kLabelRuns) {
    if (field >= run.first_field && field <= run.last_field) return run.first_message + field - run.first_field;
  }
  return 0;
}

std::vector<int> HelpTopics() {
  std::vector<int> topics;
  for (int f = 0; f < kFieldCount; ++f) topics.push_back(kFieldHelpBase + f);
  for (int c = 0; c < ConfigScreen::kFieldCount; ++c) topics.push_back(ConfigScreen::kHelpTopicBase + c);
  topics.push_back(kChannelTableHelp);
  topics.push_back(kSavedWorkHelp);
  topics.push_back(kProgramQuestionHelp);
  return topics;
}

std::vector<WindowLayout> FixedTitleWindows() {
  return {kHelpWindowLayout, kMessageBoxLayout, kChannelTableLayout, kConfigLayout,
          kFileNameLayout,   kFileListLayout,   kDeleteConfirmLayout};
}

std::vector<int> ConfigSaveErrors() {
  std::set<int> messages;
  constexpr int kDosInvalidUnit = 151;
  for (int code : {int{kDosAccessDenied}, int{kDosReadOnlyFileSystem}, kDosInvalidUnit, int{kDosDeviceNotReady},
                   int{kDosFileNotFound}}) {
    messages.insert(ConfigSaveErrorMessage(code));
  }
  return {messages.begin(), messages.end()};
}

// The causes and steps of a failed link run.
std::vector<int> LinkFailureMessages() {
  std::vector<int> messages{kAccessExampleMessage,       kNoBackupMessage,    kBackupSettingMessage,
                            kNothingWrittenMessage,      kOldContentsMessage, kNoAnswerByCommandMessage,
                            kNoRadioDataByCommandMessage};
  for (int n : kFailureCauseMessages) {
    if (n != 0) messages.push_back(n);
  }
  for (int n : kLinkStepMessages) {
    if (n != 0) messages.push_back(n);
  }
  return messages;
}

// The question before programming and the texts of the checks' findings.
std::vector<int> ProgramCheckMessages() {
  std::set<int> messages{kFindingsHeadingMessage, kMoreFindingsMessage, kMoreFindingsEndMessage,
                         kProgramQuestionMessage};
  messages.insert(kCheckCodeMessages.begin(), kCheckCodeMessages.end());
  return {messages.begin(), messages.end()};
}

// Every message number the program can ask the file for.
std::map<int, Kind> Catalogue() {
  std::map<int, Kind> numbers;
  auto resident = [&](int n) { numbers[n] = Kind::kResident; };
  resident(kProgramTitle);
  for (const WindowLayout& w : FixedTitleWindows()) resident(w.title_message);
  for (const WindowLayout& w : kPageLayouts) resident(w.title_message);
  for (int f = 0; f < kFieldCount; ++f) {
    if (LabelMessage(f) != 0) resident(LabelMessage(f));
    if (FieldAt(f).message != 0) resident(FieldAt(f).message);
  }
  for (int n : {kChannelPageLabels, kConfigLabels, kSerialPortItems, kPrinterPortItems}) resident(n);
  for (int n : {80, 81, 84, 85, kBoxStatusMessage, 87, 88, 90, kTemplateStatus, kChannelTableStatus, 93}) resident(n);
  for (int n : {kSavedNoticeMessage, kLoadedNoticeMessage, kConfigSavedNoticeMessage, kReportQueuedNoticeMessage,
                kReportTargetNoticeMessage}) {
    resident(n);
  }
  for (int n : ConfigSaveErrors()) resident(n);
  // The file selector and the data file dialog.
  for (int n : {33, 34, 35, 71, 74, 95, 110, 111, 112}) resident(n);
  // Questions, entry errors and the radio link.
  for (int n : {73,
                108,
                109,
                kInvalidToneCodeMessage,
                kInvalidFrequencyMessage,
                kClearFrequenciesQuestion,
                kContinuePromptMessage,
                kLinkFailure,
                kImageTooLargeMessage,
                kTooManyGroupsMessage,
                151,
                kDiscardChangesMessage,
                kConnecting,
                kReading,
                kProgramming,
                kProgress,
                kReadDone,
                kProgramDone,
                kBlocksWrittenMessage,
                kBackupMessage}) {
    resident(n);
  }
  for (int n : LinkFailureMessages()) resident(n);
  for (int n : {kSavedWorkStatusMessage, kSavedWorkFoundMessage, kSavedWorkQuestionMessage, kSavedWorkRefusedMessage,
                kSavedWorkKeptMessage}) {
    resident(n);
  }
  for (int n : kPortDiagnosisMessages) resident(n);
  resident(kTraceUnwritableMessage);
  for (int n : ProgramCheckMessages()) resident(n);
  for (int n = kLinePrefix; n <= kPrintedOn; ++n) resident(n);
  resident(kEntryTemplate);
  for (int t : HelpTopics()) {
    numbers[t] = Kind::kPage;
    numbers[t + kHelpFooterOffset] = Kind::kPage;
  }
  return numbers;
}

// ---- Text helpers ----------------------------------------------------------

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find(kLineEnd, at)) != std::string_view::npos; at = end + kLineEnd.size()) {
    lines.emplace_back(text.substr(at, end - at));
  }
  lines.emplace_back(text.substr(at));
  return lines;
}

bool Plain(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) >= ' '; });
}

bool PlainLines(std::string_view text) {
  const std::vector<std::string> lines = Lines(text);
  return std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return Plain(l); });
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != ' '; });
  return out;
}

std::vector<std::string> Words(std::string_view text) {
  std::istringstream in{std::string(text)};
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The rows of a window's text area after writing text from its top-left
// corner: CR returns to the line start, LF moves down and keeps the column,
// as window text output does. Characters are counted where they land, so a
// row longer than the text area shows as such.
std::vector<std::string> WindowRows(std::string_view text) {
  std::vector<std::string> rows(1);
  size_t row = 0;
  size_t col = 0;
  for (char c : text) {
    if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      if (++row == rows.size()) rows.emplace_back();
    } else {
      std::string& r = rows[row];
      if (r.size() <= col) r.resize(col + 1, ' ');
      r[col++] = c;
    }
  }
  return rows;
}

// The key names of a status text: the stretches between highlight toggles,
// split at "/".
std::set<std::string> HighlightedKeys(std::string_view text) {
  std::set<std::string> keys;
  std::string stretch;
  bool on = false;
  for (char c : text) {
    if (c != kHighlight) {
      if (on) stretch += c;
      continue;
    }
    if (on) {
      for (size_t at = 0, slash;; at = slash + 1) {
        slash = stretch.find('/', at);
        keys.insert(stretch.substr(at, slash - at));
        if (slash == std::string::npos) break;
      }
      stretch.clear();
    }
    on = !on;
  }
  return keys;
}

// A value as help pages write it: whole numbers without decimals, the
// tenths editor's values with one.
std::string Number(double value, bool tenths) {
  char text[32];
  std::snprintf(text, sizeof text, tenths ? "%.1f" : "%.0f", value);
  return text;
}

std::string UnitWord(std::string_view unit) {
  const std::string u = Trimmed(unit);
  return u == "sec" ? "seconds" : u;
}

class MessageCatalogueTest : public ::testing::Test {
 protected:
  // Every cause at the step that makes its text longest.
  std::vector<std::string> LinkFailureTexts() const {
    constexpr size_t kLinkColumns = kMessageBoxLayout.width - kWindowColumnsFrame;
    std::vector<std::string> texts;
    for (size_t cause = 1; cause < kFailureCauseMessages.size(); ++cause) {
      for (size_t step = 0; step < kLinkStepMessages.size(); ++step) {
        LinkFailure failure;
        failure.cause = static_cast<FailureCause>(cause);
        failure.step = {static_cast<LinkStep::Kind>(step), 63, 63};
        failure.code = failure.cause == FailureCause::kPortNotOpened ? EACCES : 17;
        failure.port = 4;
        failure.device = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
        failure.path = failure.cause == FailureCause::kMemoryDiffers ? std::string(kSampleBackup) : kSampleBackupFolder;
        texts.push_back(LinkFailureText(failure, store_, kLinkColumns));
      }
    }
    return texts;
  }

  void SetUp() override {
    ASSERT_EQ(store_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded)
        << PELKOVA_MESSAGE_FILE;
  }

  std::string_view Text(int n) const { return store_.MessageText(n); }

  std::string Page(int n) {
    store_.ReadPage(n);
    std::string page(store_.Page());
    store_.ReleasePage();
    return page;
  }

  // The item of value v of choice message n, as choice fields cut it.
  std::string Item(int n, int width, int v) const { return store_.ChoiceText(n, width, 0xFF, static_cast<uint8_t>(v)); }

  DosFiles files_;
  MessageStore store_{files_};
};

// ---- The file and the catalogue --------------------------------------------

TEST_F(MessageCatalogueTest, EveryNumberTheProgramAsksForHasTextOfItsKind) {
  for (const auto& [n, kind] : Catalogue()) {
    if (kind == Kind::kResident) {
      EXPECT_FALSE(Text(n).empty()) << "resident message " << n;
    } else {
      EXPECT_FALSE(Page(n).empty()) << "page message " << n;
    }
  }
}

TEST_F(MessageCatalogueTest, TheFileHoldsNoTextTheProgramNeverAsksFor) {
  std::ifstream in(PELKOVA_MESSAGE_FILE, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GE(file.size(), mf::kRecordSize);
  const uint32_t entries = mf::HeaderIndexRecords(ReadLittle32(file, 0)) * mf::kEntriesPerRecord;
  const std::map<int, Kind> catalogue = Catalogue();
  std::set<int> in_file;
  for (uint32_t n = 1; n < entries; ++n) {
    const uint32_t entry = ReadLittle32(file, n * mf::kEntrySize);
    if (entry == mf::kEndMark) break;
    if (entry == mf::kNoMessage) continue;
    in_file.insert(static_cast<int>(n));
    EXPECT_TRUE(catalogue.count(static_cast<int>(n))) << "message " << n << " is never asked for";
    if (mf::EntryKind(entry) == mf::kResident) {
      // A resident text is read as a short string.
      EXPECT_LE(ReadBig16(file, mf::EntryOffset(entry)), 255) << "resident message " << n;
    }
  }
  for (const auto& [n, kind] : catalogue) EXPECT_TRUE(in_file.count(n)) << "message " << n << " is missing";
}

// ---- Titles, labels and choice lists ---------------------------------------

TEST_F(MessageCatalogueTest, TitlesFitTheirTitleBars) {
  struct Title {
    int message;
    int room;
  };
  std::vector<Title> titles{{kProgramTitle, kProgramTitleRoom}};
  for (const WindowLayout& w : FixedTitleWindows()) titles.push_back({w.title_message, w.width - kTitleBarFrame});
  for (int page = 0; page < kPageCount; ++page) {
    const WindowLayout& w = kPageLayouts[page];
    const int taken = kTitleBarTaken[page];
    titles.push_back({w.title_message, taken != 0 ? taken : w.width - kTitleBarFrame});
  }
  for (const Title& t : titles) {
    EXPECT_TRUE(Plain(Text(t.message))) << t.message;
    EXPECT_LE(static_cast<int>(Text(t.message).size()), t.room) << "title " << t.message << ": " << Text(t.message);
  }
}

TEST_F(MessageCatalogueTest, LabelsEndBeforeTheSeparatorAndAreDistinct) {
  std::set<std::string> seen;
  auto label = [&](std::string_view text, int room, const std::string& where) {
    EXPECT_FALSE(Trimmed(text).empty()) << where;
    EXPECT_TRUE(Plain(text)) << where << " carries a control code; the report prints labels";
    EXPECT_LE(static_cast<int>(text.size()), room) << where << ": " << text;
    EXPECT_TRUE(seen.insert(Lower(text)).second) << where << " repeats another label: " << text;
  };

  for (int page = 0; page < kPageCount - 1; ++page) {
    const int room = kPageLayouts[page].separators[0] - kTextInset;
    for (int f = kPages[page].first_field; f <= kPages[page].last_field; ++f) {
      if (f == kFixedLabelField) {
        label(kFixedLabel, room, "field 63");
      } else {
        label(Text(LabelMessage(f)), room, "label " + std::to_string(LabelMessage(f)));
      }
    }
  }
  const PageDescription& channel_page = kPages[kPageCount - 1];
  const std::vector<std::string> channel_labels = Lines(Text(kChannelPageLabels));
  ASSERT_EQ(static_cast<int>(channel_labels.size()), channel_page.last_field - channel_page.first_field + 1)
      << "one label per row, no line end after the last";
  for (const std::string& l : channel_labels) {
    label(l, kPageLayouts[kPageCount - 1].separators[0] - kTextInset, "message 58");
  }

  const std::vector<std::string> config_labels = Lines(Text(kConfigLabels));
  ASSERT_EQ(static_cast<int>(config_labels.size()), ConfigScreen::kFieldCount)
      << "one label per row, no line end after the last";
  for (const std::string& l : config_labels) label(l, kConfigLayout.separators[0] - kTextInset, "message 39");

  // In the report a label goes over the start of the entry template and the
  // value starts at column 31: one template character keeps them apart.
  const int report_room = kReportValueColumn - 2;
  for (int f = 0; f < kFieldCount; ++f) {
    if (const int n = LabelMessage(f); n != 0) {
      EXPECT_LE(static_cast<int>(Text(n).size()), report_room) << "report label " << n;
    }
  }
  EXPECT_TRUE(Plain(Text(kFixedFieldReportLabel)));
  EXPECT_EQ(Lower(Text(kFixedFieldReportLabel)), Lower(kFixedLabel)) << "field 63 reads the same on paper";
}

TEST_F(MessageCatalogueTest, ChoiceListsHaveOneItemOfTheFieldWidthForEachValue) {
  struct List {
    int message;
    int width;
    int items;
    std::string where;
  };
  std::vector<List> lists{{kSerialPortItems, kPortItemWidth, kSerialPorts, "serial ports"},
                          {kPrinterPortItems, kPortItemWidth, kPrinterPorts, "printer ports"}};
  for (int f = 0; f < kFieldCount; ++f) {
    const FieldDescription& d = FieldAt(f);
    if (d.message == 0) continue;
    const int items = d.kind == FieldKind::kChoicePair ? kChoicePairItems : 1 << d.value.Width();
    lists.push_back({d.message, d.width, items, "field " + std::to_string(f)});
  }

  std::map<int, int> width_of;
  for (const List& l : lists) {
    SCOPED_TRACE(l.where + ", message " + std::to_string(l.message));
    const auto [it, added] = width_of.emplace(l.message, l.width);
    EXPECT_EQ(it->second, l.width) << "fields that share a list share its width";
    const std::string_view text = Text(l.message);
    ASSERT_TRUE(Plain(text));
    ASSERT_EQ(text.size(), static_cast<size_t>(l.items * l.width)) << "\"" << text << "\"";
    std::set<std::string> named;
    for (int v = 0; v < l.items; ++v) {
      const std::string item = Item(l.message, l.width, v);
      if (Trimmed(item).empty()) {
        EXPECT_NE(v, 0) << "the first value always has a meaning";
        continue;
      }
      EXPECT_NE(item.front(), ' ') << "items are left-aligned: \"" << item << "\"";
      EXPECT_TRUE(named.insert(item).second) << "two values read \"" << item << "\"";
    }
  }
  // The report prints fields 31 and 33 with the items of field 32.
  EXPECT_EQ(Text(FieldAt(31).message), Text(FieldAt(32).message));
}

// ---- Status lines, boxes and the link window -------------------------------

TEST_F(MessageCatalogueTest, StatusLinesNameTheirKeysWithinOneRow) {
  struct Status {
    std::vector<int> messages;
    std::vector<std::string_view> keys;
  };
  const std::vector<Status> screens{
      {{80, 81}, {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Alt-W", "Esc", "Tab"}},
      {{84}, {"Up", "Down", "Space", "F1", "F2", "F3", "Esc"}},
      {{85}, {}},  // no key is read while the link runs
      {{kBoxStatusMessage}, {"Y", "N", "Space", "Esc"}},
      {{87}, {"Enter", "F3", "Esc"}},
      {{88}, {"Arrows", "PgUp", "PgDn", "Home", "End", "Enter", "Del", "Esc"}},
      {{90}, {"Esc", "Space"}},
      {{kTemplateStatus}, {"Arrows", "F4", "F5", "F6", "F9", "Esc"}},
      {{kChannelTableStatus}, {"Arrows", "PgUp", "PgDn", "Home", "End", "Ins", "Del", "F8", "Esc"}},
      {{93}, {"Y", "N", "Esc"}},
      {{kSavedWorkStatusMessage}, {"Y", "N", "Esc", "F1"}},
  };
  for (const Status& s : screens) {
    std::set<std::string> named;
    for (int n : s.messages) {
      const std::string_view text = Text(n);
      SCOPED_TRACE("status " + std::to_string(n) + ": " + std::string(text));
      EXPECT_LE(text.size(), kStatusBytes);
      EXPECT_LE(std::count_if(text.begin(), text.end(), [](char c) { return c != kHighlight; }), kStatusCells);
      EXPECT_EQ(std::count(text.begin(), text.end(), kHighlight) % 2, 0) << "a highlight is left on";
      EXPECT_EQ(std::count(text.begin(), text.end(), kSecondHighlight), 0);
      EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                              [](char c) { return c == kHighlight || static_cast<uint8_t>(c) >= ' '; }));
      const std::set<std::string> keys = HighlightedKeys(text);
      named.insert(keys.begin(), keys.end());
    }
    for (std::string_view key : s.keys) {
      EXPECT_TRUE(named.count(std::string(key))) << "status " << s.messages.front() << " does not name " << key;
    }
    if (s.keys.empty()) {
      EXPECT_TRUE(named.empty()) << "status " << s.messages.front() << " names keys that do nothing";
    }
  }
}

TEST_F(MessageCatalogueTest, NoticesFitTheStatusLineWithWhatFollowsThem) {
  auto text = [&](int n) { return std::string(Text(n)); };
  const std::string typed_name(kFileNameFieldWidth, 'N');
  const std::vector<std::string> shown{
      text(kSavedNoticeMessage) + typed_name,
      text(kLoadedNoticeMessage) + typed_name,
      text(kConfigSavedNoticeMessage) + std::string(kConfigFileName),
      text(kReportQueuedNoticeMessage) + "LPT1" + text(kReportTargetNoticeMessage) + "LPT1-20261225-133212-2.PRN",
  };
  constexpr char kArrow = 26;  // the code page's right arrow
  for (const std::string& notice : shown) {
    SCOPED_TRACE(notice);
    EXPECT_LE(notice.size(), kStatusBytes);
    EXPECT_LE(std::count_if(notice.begin(), notice.end(), [](char c) { return c != kHighlight; }), kStatusCells);
    EXPECT_EQ(std::count(notice.begin(), notice.end(), kHighlight) % 2, 0) << "a highlight is left on";
    EXPECT_TRUE(std::all_of(notice.begin(), notice.end(),
                            [](char c) { return c == kHighlight || c == kArrow || static_cast<uint8_t>(c) >= ' '; }));
  }
}

TEST_F(MessageCatalogueTest, BoxAndLinkTextsFitTheirWindows) {
  const std::string continue_prompt(Text(kContinuePromptMessage));
  auto text = [&](int n) { return std::string(Text(n)); };
  const std::string name(kSampleFileName);
  const int box_columns = kMessageBoxLayout.width - kWindowColumnsFrame;
  // Saved work in a backups folder under a long home directory.
  const std::string saved_work_path =
      LiteralRows("/home/technician/.local/state/pelkova/backups/PELKOVA.SAV", static_cast<size_t>(box_columns));
  const std::string backup(kSampleBackup);
  constexpr size_t link_columns = kMessageBoxLayout.width - kWindowColumnsFrame;

  // Each alone within the box's limit, each line within its text area.
  std::vector<int> boxes = {35,
                            71,
                            73,
                            74,
                            108,
                            109,
                            110,
                            111,
                            112,
                            kInvalidToneCodeMessage,
                            kInvalidFrequencyMessage,
                            kClearFrequenciesQuestion,
                            kImageTooLargeMessage,
                            kTooManyGroupsMessage,
                            151,
                            kDiscardChangesMessage,
                            kSavedWorkFoundMessage,
                            kSavedWorkQuestionMessage,
                            kSavedWorkRefusedMessage,
                            kSavedWorkKeptMessage};
  for (int n : ConfigSaveErrors()) boxes.push_back(n);
  for (int n : boxes) {
    EXPECT_LE(Text(n).size(), kBoxTextLimit) << "box text " << n;
    EXPECT_TRUE(PlainLines(Text(n))) << "box text " << n;
  }
  EXPECT_LE(Text(111).size() + kFileNameFieldWidth, kBoxTextLimit) << "the failed save with the name it gives";
  EXPECT_NE(Text(kImageTooLargeMessage).find(std::to_string(kProgramSizeLimit)), std::string_view::npos)
      << "the limit that programming enforces";

  // Texts that follow another one in the window start on a line of their own.
  std::vector<int> following{kReading,      kProgramming,          kProgress,
                             kReadDone,     kProgramDone,          kContinuePromptMessage,
                             kLinkFailure,  kImageTooLargeMessage, kBlocksWrittenMessage,
                             kBackupMessage};
  for (int n : LinkFailureMessages()) following.push_back(n);
  for (int n : following) {
    EXPECT_TRUE(Text(n).starts_with(kLineEnd)) << "message " << n;
    EXPECT_TRUE(PlainLines(Text(n))) << "message " << n;
  }
  // The percent figure is written over the start of the progress line.
  const std::string progress = Lines(Text(kProgress)).back();
  const size_t progress_text = progress.find_first_not_of(' ');
  EXPECT_NE(progress_text, std::string::npos);
  EXPECT_GT(progress_text, static_cast<size_t>(kProgressFigure)) << "\"" << progress << "\"";

  // What the box and the link window show at once.
  std::vector<std::string> shown{
      text(35) + name,
      text(111) + std::string(kFileNameFieldWidth, 'N'),
      text(73) + "\n\rreceived : 12AB\n\rexpected : 34CD",
      text(kInvalidToneCodeMessage) + continue_prompt,
      text(kInvalidFrequencyMessage) + continue_prompt,
      text(kTooManyGroupsMessage) + text(kImageTooLargeMessage),
      text(kConnecting) + text(kReading) + text(kProgress) + "\r100%" + text(kReadDone) + continue_prompt,
      text(kConnecting) + text(kProgramming) + text(kProgress) + "\r100%" + text(kProgramDone) + continue_prompt,
      text(kConnecting) + text(kReading) + text(kProgress) + "\r 33%" + text(kLinkFailure) + continue_prompt,
      text(kConnecting) + text(kImageTooLargeMessage) + continue_prompt,
      text(kConnecting) + text(kProgramming) + text(kProgress) + "\r100%" + text(kProgramDone) +
          text(kBlocksWrittenMessage) + "63 of 63." + text(kBackupMessage) + LiteralRows(backup, link_columns) +
          continue_prompt,
      text(kConnecting) + text(kReading) + text(kProgress) + "\r100%" + text(kReadDone) + text(kBackupMessage) +
          LiteralRows(backup, link_columns) + continue_prompt,
      text(kConnecting) + text(kReading) + text(kProgress) + "\r100%" + text(kReadDone) +
          BackupFailureText(std::string(kSampleBackupFolder), EACCES, store_, link_columns) + continue_prompt,
  };
  for (const std::string& cause : LinkFailureTexts()) {
    shown.push_back(text(kConnecting) + text(kReading) + text(kProgress) + "\r 33%" + text(kLinkFailure) + cause +
                    continue_prompt);
  }
  const int box_rows = kMessageBoxLayout.height - kWindowRowsFrame;
  std::vector<std::string> each;
  for (int n : boxes) each.push_back(text(n));
  for (const std::string& s : shown) each.push_back(s);
  for (const std::string& s : each) {
    const std::vector<std::string> rows = WindowRows(s);
    EXPECT_LE(static_cast<int>(rows.size()), box_rows) << s;
    for (const std::string& row : rows) EXPECT_LE(static_cast<int>(row.size()), box_columns) << row;
  }

  // The explanations of a port that could not be opened are wrapped to the
  // window by the program, except where a line of their own is a command.
  for (int n : kPortDiagnosisMessages) {
    EXPECT_TRUE(PlainLines(Text(n))) << "message " << n;
    const std::vector<std::string> lines = Lines(Text(n));
    for (size_t i = 1; i < lines.size(); ++i) {
      EXPECT_LE(static_cast<int>(lines[i].size()), box_columns) << "the command of message " << n;
    }
  }

  const std::vector<std::string> question = WindowRows(text(33) + name + text(34));
  EXPECT_LE(static_cast<int>(question.size()), kDeleteConfirmLayout.height - kWindowRowsFrame);
  for (const std::string& row : question) {
    EXPECT_LE(static_cast<int>(row.size()), kDeleteConfirmLayout.width - kWindowColumnsFrame) << row;
  }
  EXPECT_LT(static_cast<int>(Text(95).size()), kFileNameFieldColumn) << "the file name label runs into its field";
  EXPECT_TRUE(Plain(Text(95)));
}

// The question box lays out the findings itself, so their texts are one
// plain line each. At their longest (the longest key, the largest figures)
// every row fits the box, and the heading, such a finding, the count of
// those left out, a blank row and the question fit its rows together, as
// such a finding and the prompt do when errors refuse the run.
TEST_F(MessageCatalogueTest, TheQuestionBeforeProgrammingFitsTheBoxWithItsLongestFindings) {
  const size_t box_columns = kMessageBoxLayout.width - kWindowColumnsFrame;
  const size_t box_rows = kMessageBoxLayout.height - kWindowRowsFrame;
  for (int n : ProgramCheckMessages()) EXPECT_TRUE(Plain(Text(n))) << "message " << n;
  for (int n : {kFindingsHeadingMessage, kProgramQuestionMessage}) {
    EXPECT_LE(Text(n).size(), box_columns) << "message " << n;
  }
  const std::string more = std::string(Text(kMoreFindingsMessage)) + std::to_string(kFieldCount * kMaxChannels) +
                           std::string(Text(kMoreFindingsEndMessage));
  EXPECT_LE(more.size(), box_columns) << more;

  int longest_key = 0;
  for (int f = 0; f < kFieldCount; ++f) {
    if (FieldAt(f).key.size() > FieldAt(longest_key).key.size()) longest_key = f;
  }
  constexpr int64_t kHighestFrequency = 1'705'000'000;  // the highest divider number and plan base
  constexpr int64_t kLargestValue = 0xFFFFF;            // five selcall digits
  const size_t prompt_rows = WindowRows(Text(kContinuePromptMessage)).size();
  for (size_t code = 0; code < kCheckCodeMessages.size(); ++code) {
    const Finding finding{
        .code = static_cast<CheckCode>(code),
        .record = Record::kChannel,
        .number = kMaxChannels,
        .field = longest_key,
        .value = code == static_cast<size_t>(CheckCode::kOutsideBand) ? kHighestFrequency : kLargestValue,
        .band = 2};
    const std::string line = FindingLine(finding, store_);
    SCOPED_TRACE(line);
    const FittedRows fitted = FitTexts(std::vector<std::string>{line}, box_columns, box_rows);
    ASSERT_EQ(fitted.left_out, 0u);
    for (const std::string& row : fitted.rows) EXPECT_LE(row.size(), box_columns) << row;
    EXPECT_LE(1 + fitted.rows.size() + 1 + 1 + 1, box_rows);
    EXPECT_LE(fitted.rows.size() + prompt_rows, box_rows);
  }
}

// ---- Help pages ------------------------------------------------------------

TEST_F(MessageCatalogueTest, HelpPagesLayOutInTheHelpWindowAboveTheirFooter) {
  const int footer_room = kHelpWindowLayout.width - kWindowColumnsFrame;
  for (int topic : HelpTopics()) {
    SCOPED_TRACE("help topic " + std::to_string(topic));
    const std::string page = Page(topic);
    EXPECT_TRUE(Plain(page)) << "the help window shows every byte: pages carry no line ends";
    const std::vector<std::string> rows = LayoutHelpPage(page);
    EXPECT_LE(static_cast<int>(rows.size()), kHelpLastRow) << "row 10 is the footer's";
    for (const std::string& word : Words(page)) {
      EXPECT_LE(static_cast<int>(word.size()), kHelpLayoutWidth) << "a word too long for a row: " << word;
    }
    for (std::string_view filler : {"todo", "tbd", "fixme", "xxx", "placeholder", "lorem"}) {
      EXPECT_EQ(Lower(page).find(filler), std::string::npos) << page;
    }

    const std::string footer = Page(topic + kHelpFooterOffset);
    EXPECT_FALSE(Trimmed(footer).empty());
    EXPECT_TRUE(Plain(footer));
    EXPECT_LE(static_cast<int>(footer.size()), footer_room) << footer;
  }
}

// What each field's help page must say, from the field's own editor:
// the range and unit it enforces, how a value is entered, and the choices.
std::vector<std::string> FieldFacts(const MessageStore& store, int field) {
  const FieldDescription& d = FieldAt(field);
  std::vector<std::string> facts;
  auto choices = [&] {
    facts.emplace_back("Space, Right or Left");
    for (int v = 0; v < 1 << d.value.Width(); ++v) {
      const std::string item = Trimmed(store.ChoiceText(d.message, d.width, 0xFF, static_cast<uint8_t>(v)));
      if (!item.empty()) facts.push_back(item);
    }
  };
  auto range = [&](const std::string& low, const std::string& high, std::string_view unit) {
    std::string text = low + " to " + high;
    if (!Trimmed(unit).empty()) text += " " + UnitWord(unit);
    facts.push_back(text);
    facts.emplace_back("Type");
  };
  switch (d.kind) {
    case FieldKind::kDate: facts.emplace_back("F5"); break;
    case FieldKind::kModel:
    case FieldKind::kFrequencyPlan:
    case FieldKind::kChoice: choices(); break;
    case FieldKind::kChoicePair: facts.insert(facts.end(), {"Space, Right or Left", "0 to 5", "/R"}); break;
    case FieldKind::kWordNumber: range("0", "65535", ""); break;
    case FieldKind::kPowerOnChannel: facts.insert(facts.end(), {"Save", "type"}); break;
    case FieldKind::kScaled:
    case FieldKind::kBits:
    case FieldKind::kTenths: {
      const bool tenths = d.kind == FieldKind::kTenths;
      range(Number(d.min * d.scale, tenths), Number(d.max * d.scale, tenths), d.unit);
      if (d.scale != 1) facts.push_back("steps of " + Number(d.scale, tenths));
      break;
    }
    case FieldKind::kDigitCode: facts.insert(facts.end(), {"0000 to 9999", "Type"}); break;
    case FieldKind::kHeaderTone:
      range(Trimmed(ToneNotation(kLowestHeaderTone)), Trimmed(ToneNotation(kHighestHeaderTone)), d.unit);
      break;
    case FieldKind::kGroupTone:
      range(std::to_string(kLowestGroupTone), std::to_string(kHighestGroupTone), d.unit);
      break;
    case FieldKind::kSelcall: facts.insert(facts.end(), {"OFF", "0-9 and A-E", "dash", "Type"}); break;
    case FieldKind::kFrequency:
      facts.emplace_back("MHz");
      for (const BandLimit& band : kBandLimits) {
        facts.push_back(Number(band.lowest_mhz, false) + "-" + Number(band.highest_mhz, false));
      }
      break;
    case FieldKind::kToneCode:
      facts.insert(facts.end(), {"CTCSS", "DCS", "OFF", "D023", FormatToneCode(kNonStandard1),
                                 FormatToneCode(kNonStandard2), "Type"});
      break;
    case FieldKind::kDisplayDigits: facts.insert(facts.end(), {"A-E", "F8", "Type"}); break;
    case FieldKind::kChannelGroup: facts.insert(facts.end(), {"1 to the number of groups", "pages 3 and 4"}); break;
  }
  // A group field is edited for the current channel alone.
  if (d.value.record == Record::kGroup) facts.emplace_back("this channel only");
  return facts;
}

TEST_F(MessageCatalogueTest, FieldHelpStatesTheEditorsRangeUnitEntryAndChoices) {
  // Special behaviour that a help page must not leave out.
  const std::multimap<int, std::string> special{
      {1, "drawn again"}, {3, "clears all channel frequencies"}, {47, "/CONTROL=E"}, {87, "16 groups"}};
  constexpr size_t kLeastExplanation = 8;  // words beyond those of the label
  for (int f = 0; f < kFieldCount; ++f) {
    const std::string page = Page(kFieldHelpBase + f);
    const std::string flat = WithoutBlanks(page);
    std::vector<std::string> facts = FieldFacts(store_, f);
    for (auto [it, end] = special.equal_range(f); it != end; ++it) facts.push_back(it->second);
    for (const std::string& fact : facts) {
      EXPECT_NE(flat.find(WithoutBlanks(fact)), std::string::npos)
          << "help of field " << f << " lacks \"" << fact << "\": " << page;
    }
    // More than the label said again.
    const std::string label = LabelMessage(f) != 0
                                  ? std::string(Text(LabelMessage(f)))
                                  : Lines(Text(kChannelPageLabels))[f - kPages[kPageCount - 1].first_field];
    EXPECT_GE(Words(page).size(), Words(label).size() + kLeastExplanation) << "help of field " << f << ": " << page;
  }
  struct PortField {
    int field;
    int items;
    int count;
  };
  constexpr std::array<PortField, 2> kPortFields{{
      {2, kSerialPortItems, kSerialPorts},
      {3, kPrinterPortItems, kPrinterPorts},
  }};
  for (const PortField& p : kPortFields) {
    const std::string page = Page(ConfigScreen::kHelpTopicBase + p.field);
    for (int v = 0; v < p.count; ++v) {
      EXPECT_NE(page.find(Trimmed(Item(p.items, kPortItemWidth, v))), std::string::npos) << page;
    }
  }
}

// The examples that help pages give are what the program makes of them.
TEST_F(MessageCatalogueTest, HelpExamplesAreWhatTheProgramDoes) {
  const std::string selcall_example = "123 gives " + FormatSelcall(ReadSelcall("123"));
  const std::string digit_code_example = "12 gives " + DigitCodeText(ReadDigitCode("12"));
  const std::string display_example = "7 gives " + FormatDisplayDigits(ReadDisplayDigits("7"));
  const std::string tone_example = "67 is " + Trimmed(ToneNotation(ReadToneEntry("67")));
  for (int f = 0; f < kFieldCount; ++f) {
    const std::string page = Page(kFieldHelpBase + f);
    switch (FieldAt(f).kind) {
      case FieldKind::kSelcall: EXPECT_NE(page.find(selcall_example), std::string::npos) << f; break;
      case FieldKind::kDigitCode: EXPECT_NE(page.find(digit_code_example), std::string::npos) << f; break;
      case FieldKind::kDisplayDigits: EXPECT_NE(page.find(display_example), std::string::npos) << f; break;
      case FieldKind::kHeaderTone: EXPECT_NE(page.find(tone_example), std::string::npos) << f; break;
      case FieldKind::kFrequency:
        EXPECT_NE(page.find("146.525"), std::string::npos) << f;
        EXPECT_NE(BandOfEntry(146.525), kNoBand);
        break;
      default: break;
    }
  }

  // Tone code entries shown as examples in the help pages and in the refusal.
  for (std::string_view entry : {"67", "67.0", "XZ", "D023", "D23", "OFF", "1", "2"}) {
    EXPECT_TRUE(ReadToneCodeEntry(entry).valid) << entry;
  }
  for (std::string_view entry : {"67.0", "XZ", "D023", "OFF"}) {
    EXPECT_NE(Text(kInvalidToneCodeMessage).find(entry), std::string_view::npos) << entry;
  }
  for (int f = 0; f < kFieldCount; ++f) {
    if (FieldAt(f).kind != FieldKind::kToneCode) continue;
    const std::string page = Page(kFieldHelpBase + f);
    for (std::string_view entry : {"67.0", "XZ", "D023", "D23"}) {
      EXPECT_NE(page.find(entry), std::string::npos) << "field " << f << " lacks " << entry;
    }
  }
  // The refusal of a frequency names the bands the editor takes.
  const std::string refusal = WithoutBlanks(Text(kInvalidFrequencyMessage));
  for (const BandLimit& band : kBandLimits) {
    const std::string limits = Number(band.lowest_mhz, false) + "-" + Number(band.highest_mhz, false);
    EXPECT_NE(refusal.find(limits), std::string::npos) << limits;
  }
}

// ---- The printed report ----------------------------------------------------

TEST_F(MessageCatalogueTest, ReportTextsMakeATidyPageWithoutPrinterCodes) {
  EXPECT_EQ(Text(kLinePrefix), kLineEnd);
  const std::string_view entry = Text(kEntryTemplate);
  EXPECT_TRUE(Plain(entry));
  EXPECT_GE(static_cast<int>(entry.size()), kReportValueEndColumn - 1) << "the template holds column 42";
  // Two entries make a line; the separator is as wide.
  EXPECT_EQ(Text(kReportSeparator), std::string(kLineEnd) + std::string(2 * entry.size(), '-'));
  EXPECT_TRUE(Text(kPrintedOn).starts_with(kLineEnd));
  EXPECT_TRUE(Plain(Text(kPrintedOn).substr(kLineEnd.size())));
  for (int n = kReportTitle; n < kPrintedOn; ++n) {
    EXPECT_FALSE(Trimmed(Text(n)).empty()) << n;
    EXPECT_TRUE(Plain(Text(n))) << n;
  }
  EXPECT_LE(Text(kReportTitle).size() + kVersion.size() + 1, 2 * entry.size());
}

}  // namespace
}  // namespace pelkova
