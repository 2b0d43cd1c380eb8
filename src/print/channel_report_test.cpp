#include "print/channel_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "channels/frequency_plan.h"
#include "params/signalling_codes.h"
#include "platform/byte_order.h"
#include "platform/clock.h"
#include "platform/files/dos_files.h"
#include "platform/printer/capture_printer.h"
#include "platform/printer/printer_targets.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;

// Printer strings with every kind of escape.
constexpr std::string_view kPrinterStart = "\\027E\\1x2";
constexpr std::string_view kValueStart = "<\\\\";
constexpr std::string_view kValueEnd = "\\12x>";
constexpr std::string_view kPrinterEnd = "\\027E end";

constexpr int kFixtureGroups = 3;
constexpr int kFixtureChannels = 52;

// The general parameters: every field holds a value of its own, so a field
// read from the wrong byte or bits shows.
// clang-format off
constexpr std::array<uint8_t, kHeaderSize> kFixtureHeader{
    0x6F, 0x32,  // 15-Mar-2005
    0x30, 0x39,  // 12345
    0x12, 0x34,  // PIN 1234
    0x9A, 0x00,  // no decimal code: blanks
    19,   22,    // receive and transmit plan bases
    0x32, 0xC7,  // 6 sec, 88.5 Hz
    0x40, 0xFB,  // 100 ms, 250.0 Hz
    30,   4,    12, 45, 7, 20, 3, 60, 0x31, 25, 0x42, 0x35, 0x55, 0x4F, 0xDA, 0xB4, 0x0D, 0xA6,
    kFixtureChannels, kFixtureGroups,
    0x13,  // band 1, control time 3 sec
    0xA5,  // tone burst 0.5 and 1.0 sec
};
// clang-format on

constexpr std::array<GroupRecord, kFixtureGroups> kFixtureGroupRecords{{
    // Alert tone 1000 Hz, status 3 with R, address of field 63 partly set.
    {0x12, 0x34, 0x51, 0xF8, 0x98, 0x76, 0x45, 0x4A, 0xFF, 0xFF, 0xFB, 15,   14,   20,
     16,   50,   0x9E, 13,   0x45, 0x64, 0x66, 0x47, 0x01, 0x84, 0x55, 0x5F, 0xF0, 0x00},
    // Alert tone divider 0, own address off, no R.
    {0xF0, 0x00, 0x00, 0x00, 0x1F, 0xFF, 0xF2, 0x81, 0x00, 0x00, 0x00, 0,    1,    255,
     1,    0,    0x03, 255,  0x00, 0xFF, 0xBF, 0xA0, 0x06, 0x3F, 0xFF, 0xFF, 0xFF, 0x00},
    // Alert tone 3000 Hz, letters in the addresses.
    {0xAB, 0xCD, 0xE0, 0xA8, 0xED, 0xCB, 0xAE, 0xFF, 0x01, 0x23, 0x47, 255,  255,  1,
     255,  255,  0x7F, 1,    0xFF, 0x1F, 0xE0, 0xFF, 0x07, 0xFF, 0x00, 0x00, 0x0F, 0x00},
}};

// Channels with and without frequencies, every kind of tone code (an
// invalid one too), addresses that are off, set or partly set.
RadioImage FixtureImage(int groups = kFixtureGroups, int channels = kFixtureChannels) {
  RadioImage image;
  std::copy(kFixtureHeader.begin(), kFixtureHeader.end(), image.Bytes().begin());
  image[header::kGroupCount.offset] = static_cast<uint8_t>(groups);
  image[header::kChannelCount.offset] = static_cast<uint8_t>(channels);
  for (int g = 0; g < groups; ++g) {
    const GroupRecord& record = kFixtureGroupRecords[g % kFixtureGroups];
    std::copy(record.begin(), record.end(), image.Group(g).begin());
  }
  constexpr std::array<uint16_t, 10> kToneCodes{0, 5, 83, 101, 102, 940, 252, 2000, 1, 630};
  constexpr std::array<std::string_view, 6> kAddresses{"12345", "OFF", "9", "ABCDE", "0-1", "-5"};
  for (int c = 0; c < channels; ++c) {
    const std::span<uint8_t> ch = image.Channel(c);
    channel::kTxAddress.Write(ch, ReadSelcall(kAddresses[c % 6]));
    channel::kRxAddress.Write(ch, ReadSelcall(kAddresses[(c + 1) % 6]));
    channel::kRxSecondAddress.Write(ch, ReadSelcall(kAddresses[(c + 3) % 6]));
    const bool transmit = c % 9 != 4 && c % 7 != 3;
    const bool receive = c % 11 != 6 && c % 7 != 3;
    channel::kTxOffset.Write(ch, transmit ? static_cast<uint16_t>(458 + 2 * c) : channel::kNoFrequency);
    channel::kRxOffset.Write(ch, receive ? static_cast<uint16_t>(282 + 3 * c) : channel::kNoFrequency);
    channel::kTxSat.Write(ch, kToneCodes[c % 10]);
    channel::kRxSat.Write(ch, kToneCodes[(3 * c + 1) % 10]);
    channel::kTxLowBit.Write(ch, c % 2 != 0 ? 1 : 0);
    channel::kRxLowBit.Write(ch, c % 3 == 0 ? 1 : 0);
    channel::kScanMode.Write(ch, c % 4);
    channel::kDefaultStatus.Write(ch, c % 10);
    channel::kGroupIndex.Write(ch, c % std::max(groups, 1));
    channel::kDisplayDigits.Write(ch, c == 1 ? 0xEF : c == 2 ? 0x07 : c * 7);
  }
  return image;
}

// 01-Feb-2024, 09:04:05
constexpr DateTimeRecord kToday{5, 4, 9, 1, 2, 44};

// Bytes as a readable line: control bytes in angle brackets.
std::string Visible(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      text.push_back(c);
    } else {
      text += "<" + std::to_string(b) + ">";
    }
  }
  return text;
}

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : bytes) {
    line.push_back(c);
    if (c == '\n') lines.push_back(std::exchange(line, {}));
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A failure names the first differing line and leaves the actual output
// beside the expected one for a diff.
::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& golden_name) {
  const fs::path golden = fs::path(PELKOVA_SOURCE_DIR) / "tests" / "golden" / golden_name;
  if (std::getenv("PELKOVA_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "rewrote " << golden.string();
  }
  std::ifstream in(golden, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no expected output " << golden.string();
  std::ostringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return ::testing::AssertionSuccess();

  const fs::path actual_path = fs::path(::testing::TempDir()) / (golden_name + ".actual");
  std::ofstream(actual_path, std::ios::binary) << actual;
  const std::vector<std::string> want = LinesOf(expected.str());
  const std::vector<std::string> got = LinesOf(actual);
  size_t line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  auto at = [line](const std::vector<std::string>& lines) {
    return line < lines.size() ? Visible(lines[line]) : std::string("(end of output)");
  };
  return ::testing::AssertionFailure() << "differs from " << golden << " at line " << line + 1
                                       << "\n  expected: " << at(want) << "\n  actual:   " << at(got)
                                       << "\nsee: diff <(cat -A " << golden.string() << ") <(cat -A "
                                       << actual_path.string()
                                       << ")\nor rerun with PELKOVA_UPDATE_GOLDEN=1 to take the actual output";
}

class ChannelReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(messages_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
  }

  ReportSettings Settings(uint16_t page_length) const {
    return {std::string(kPrinterStart), std::string(kValueStart), std::string(kValueEnd), std::string(kPrinterEnd),
            page_length};
  }

  // The report as the printer gets it, queue and all.
  std::string Print(const RadioImage& image, uint16_t page_length) {
    FrequencyPlan plan;
    plan.FollowImage(image.Bytes());
    CapturePrinter printer;
    PrinterQueue queue(&printer);
    ChannelReport({image, plan, messages_, kToday, "2.01"}, Settings(page_length), queue);
    for (int i = 0; i < 200'000 && !queue.PrinterIdle(); ++i) queue.PrintNextChar();
    EXPECT_TRUE(queue.PrinterIdle());
    EXPECT_EQ(printer.Jobs().size(), 1u);
    return printer.Printed();
  }

  // The page number of every page header, in order.
  static std::vector<int> PageNumbers(const std::string& report) {
    std::vector<int> pages;
    constexpr std::string_view kPage = "Page : ";
    for (size_t at = report.find(kPage); at != std::string::npos; at = report.find(kPage, at + 1)) {
      pages.push_back(std::stoi(report.substr(at + kPage.size(), 3)));
    }
    return pages;
  }

  // What each page holds: G and the number for each group heading on it,
  // c for each channel line.
  std::vector<std::string> PageContents(const std::string& report) const {
    const std::string heading(messages_.MessageText(244));
    std::vector<std::string> pages(1);
    for (const std::string& line : LinesOf(report)) {
      if (line.starts_with('\f')) pages.emplace_back();
      if (line.starts_with(heading))
        pages.back() += "G" + line.substr(heading.size(), line.find('\r') - heading.size());
      if (line.size() > 6 && line.substr(5, 2) == "<\\") pages.back() += "c";
    }
    return pages;
  }

  // The scan mode column.
  std::string Scan(int mode) const { return messages_.ChoiceText(174, 8, 0x30, static_cast<uint8_t>(mode << 4)); }

  const DosFiles files_{"."};
  MessageStore messages_{files_};
};

struct GoldenCase {
  uint16_t page_length;
  const char* golden;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << "page length " << c.page_length << ", " << c.golden; }

class ChannelReportGoldenTest : public ChannelReportTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ChannelReportGoldenTest, PrintsExactlyTheExpectedBytes) {
  EXPECT_TRUE(MatchesGolden(Print(FixtureImage(), GetParam().page_length), GetParam().golden));
}

// The text the command line writes is what the printer gets.
TEST_P(ChannelReportGoldenTest, TheReportTextIsWhatIsPrinted) {
  const RadioImage image = FixtureImage();
  FrequencyPlan plan;
  plan.FollowImage(image.Bytes());
  EXPECT_TRUE(
      MatchesGolden(ChannelReportText({image, plan, messages_, kToday, "2.01"}, Settings(GetParam().page_length)),
                    GetParam().golden));
}

// A page length below 20 prints as 60.
INSTANTIATE_TEST_SUITE_P(PageLengths, ChannelReportGoldenTest,
                         ::testing::Values(GoldenCase{0, "channel_report_60.prn"},
                                           GoldenCase{60, "channel_report_60.prn"},
                                           GoldenCase{30, "channel_report_30.prn"}),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return "Length" + std::to_string(info.param.page_length);
                         });

TEST_F(ChannelReportTest, PageBreaksFollowThePageLength) {
  struct Case {
    uint16_t page_length;
    int groups;
    int channels;
    std::vector<std::string> pages;
  };
  const std::string c49(49, 'c');
  const std::vector<Case> cases{
      {60, 5, 52, {"", "G1G2", "G3G4", "G5", c49, "ccc"}},
      {19, 3, 49, {"", "G1G2", "G3", c49}},
      // Too short for a whole group: one group per page rather than none.
      {22, 3, 12, {"", "G1", "G2", "G3", std::string(11, 'c'), "c"}},
      {25, 2, 0, {"", "G1", "G2"}},
      {26, 3, 0, {"", "G1", "G2", "G3"}},
      {46, 3, 0, {"", "G1G2", "G3"}},
      {0, 0, 3, {"", "ccc"}},
      {0, 0, 0, {""}},
  };
  for (const Case& c : cases) {
    const std::string report = Print(FixtureImage(c.groups, c.channels), c.page_length);
    EXPECT_EQ(PageContents(report), c.pages) << "page length " << c.page_length;
    std::vector<int> numbers(c.pages.size());
    std::iota(numbers.begin(), numbers.end(), 1);
    EXPECT_EQ(PageNumbers(report), numbers) << "page length " << c.page_length;
  }
}

TEST_F(ChannelReportTest, AnEmptyImageEndsAfterTheGeneralParameters) {
  const std::string report = Print(FixtureImage(0, 0), 60);
  EXPECT_EQ(report.find("\r\n\f"), std::string::npos);
  // The last entry's value end and template blanks, the last line, the printer end string.
  const std::string ending = "x>   " + std::string(messages_.MessageText(240)) + "\r\n\x1b" + "E end";
  EXPECT_TRUE(report.ends_with(ending)) << Visible(report.substr(report.size() - 40));
}

TEST_F(ChannelReportTest, AReportLongerThanTheQueueReachesThePrinterWhole) {
  const RadioImage image = FixtureImage(16, 255);
  FrequencyPlan plan;
  plan.FollowImage(image.Bytes());
  const std::string text = ChannelReportText({image, plan, messages_, kToday, "2.01"}, Settings(60));
  ASSERT_GT(text.size(), 2u * PrinterQueue::kLastPosition);
  EXPECT_TRUE(text == Print(image, 60)) << "the queue lost or reordered text";
}

TEST_F(ChannelReportTest, ANewReportDropsWhatIsLeftOfTheOneBefore) {
  const RadioImage image = FixtureImage();
  FrequencyPlan plan;
  plan.FollowImage(image.Bytes());
  CapturePrinter printer;
  PrinterQueue queue(&printer);
  const ReportSettings settings = Settings(60);
  ChannelReport({image, plan, messages_, kToday, "2.01"}, settings, queue);
  for (int i = 0; i < 100; ++i) queue.PrintNextChar();
  ChannelReport({image, plan, messages_, kToday, "2.01"}, settings, queue);
  for (int i = 0; i < 200'000 && !queue.PrinterIdle(); ++i) queue.PrintNextChar();

  ASSERT_EQ(printer.Jobs().size(), 2u);
  EXPECT_EQ(printer.Jobs()[0].bytes.size(), 100u);
  EXPECT_GT(printer.Jobs()[0].dropped, 0u);
  EXPECT_EQ(printer.Jobs()[1].bytes, Print(image, 60));
}

// The channel line's eleven pieces, worked out by hand from the fixture.
TEST_F(ChannelReportTest, ChannelLinesHoldTheirElevenPieces) {
  const std::string report = Print(FixtureImage(), 60);
  const std::vector<std::string> lines{
      // Transmit N = 22 * 1024 + 2 * 458, receive N = 19 * 1024 + 2 * 282 + 1 (6250 Hz steps, + 21.4 MHz);
      // the receive address is off, codes off and DCS 032.
      "\r\n  1  <\\ 1  00  146.5250   146.5313   OFF      ABCDE    12345    OFF     DCS 032 " + Scan(0) + "x>  0",
      // No frequencies at all.
      "\r\n  4  <\\ 1  15    0.0000     0.0000   0-1--    12345    ABCDE    No.std1 OFF     " + Scan(3) + "x>  3",
      // Receive only; an address whose first digit is empty is off.
      "\r\n  5  <\\ 2  1C    0.0000   146.6750   OFF      OFF      0-1--    No.std2 No.std1 " + Scan(0) + "x>  4",
      // An invalid code (2000) shows as off; divider 630 is 100.0 Hz.
      "\r\n  8  <\\ 2  31  146.7063   146.7875   9----    0-1--    OFF      OFF     DCS 754 " + Scan(3) + "x>  7",
  };
  for (const std::string& line : lines) EXPECT_NE(report.find(line), std::string::npos) << Visible(line);
}

TEST(ParameterLineTest, PutsLabelAndFramedValueIntoTheTemplate) {
  const std::string entry = std::string(28, '.') + std::string(17, ' ');
  struct Case {
    bool continued;
    std::string_view label;
    std::string_view value;
    std::string_view entry;
    std::string line;
  };
  const std::vector<Case> cases{
      {false, "Label", "12 ms", entry,
       "\r\nLabel" + std::string(23, '.') + "  [12 ms" + std::string(7, ' ') + "]" + std::string(3, ' ')},
      {true, "Label", "12 ms", entry, "Label" + std::string(23, '.') + "  [12 ms" + std::string(7, ' ') + "]   "},
      // A template too short for the value column is filled out with blanks.
      {true, "Ab", "x", "....", "Ab.." + std::string(26, ' ') + "[x" + std::string(11, ' ') + "]"},
      {true, "Ab", "123456789012345", "....", "Ab.." + std::string(26, ' ') + "[123456789012]345"},
      // A label that reaches the value column is written over by the value.
      {true, std::string_view("abcdefghijklmnopqrstuvwxyz0123456789"), "V", entry,
       "abcdefghijklmnopqrstuvwxyz0123[V56789      ]   "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Visible(ParameterLine(c.continued, c.label, c.value, {c.entry, "[", "]"})), Visible(c.line))
        << c.label << " / " << c.value;
  }
}

TEST(ReportPageTest, PageLengthsAndWhatAPageHolds) {
  for (uint16_t length : {0, 1, 19}) EXPECT_EQ(ReportPageLength(length), 60) << length;
  for (uint16_t length : {20, 30, 999, 65535}) EXPECT_EQ(ReportPageLength(length), length) << length;
  EXPECT_EQ(GroupsPerPage(60), 2);
  EXPECT_EQ(ChannelsPerPage(60), 49);
  for (int lines = 20; lines <= 25; ++lines) EXPECT_EQ(GroupsPerPage(lines), 1) << lines;
  EXPECT_EQ(GroupsPerPage(45), 1);
  EXPECT_EQ(GroupsPerPage(46), 2);
  EXPECT_EQ(ChannelsPerPage(20), 9);
}

// A printer that cannot take the report loses it without stopping or
// hanging the program, and the report at exit says so.
class FailingPrinterTest : public ChannelReportTest {
 protected:
  FailingPrinterTest() { clock_.Set({2024, 2, 1, 9, 4, 5, 0}); }

  std::unique_ptr<PrinterDevice> Open(const std::string& setting) {
    auto getenv = [setting](const char* variable) -> const char* {
      return std::string_view(variable) == "PELKOVA_LPT1" ? setting.c_str() : nullptr;
    };
    return OpenPrinterDevice("LPT1", getenv, clock_, directory_.Path().string());
  }

  // Idle steps as the program's wait loop takes them, until the queue is
  // idle or ten seconds have passed.
  static bool DrainWithin10s(
      PrinterQueue& queue, const std::function<bool()>& also = [] { return true; }) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(queue.PrinterIdle() && also())) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      queue.PrintNextChar();
      if (queue.PrinterIdle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }

  testing::TempDirectory directory_;
  SettableClock clock_;
};

TEST_F(FailingPrinterTest, AFileInAMissingDirectoryLosesTheWholeReport) {
  const RadioImage image = FixtureImage();
  const size_t report_size = Print(image, 60).size();
  const std::string path = directory_.Join("missing/report.prn");
  auto device = Open("file:" + path);
  PrinterQueue queue(device.get());
  FrequencyPlan plan;
  plan.FollowImage(image.Bytes());
  ChannelReport({image, plan, messages_, kToday, "2.01"}, Settings(60), queue);
  ASSERT_TRUE(DrainWithin10s(queue));

  EXPECT_NE(queue.PrinterError(), 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(Joined(device->Report()), "LPT1: " + std::to_string(report_size) +
                                          " bytes could not be printed: cannot open " + path +
                                          ": No such file or directory\n");
}

TEST_F(FailingPrinterTest, ACommandThatEndsAtOnceNeitherCrashesNorHangs) {
  const RadioImage image = FixtureImage();
  auto device = Open("|exit 3");
  PrinterQueue queue(device.get());
  FrequencyPlan plan;
  plan.FollowImage(image.Bytes());
  ChannelReport({image, plan, messages_, kToday, "2.01"}, Settings(60), queue);
  ASSERT_TRUE(DrainWithin10s(queue, [&] {
    device->Drain();
    return Joined(device->Report()).find("exited with status 3") != std::string::npos;
  }));
  EXPECT_FALSE(device->HasBacklog());

  // The next report starts with the error cleared and tries the printer again.
  ChannelReport({image, plan, messages_, kToday, "2.01"}, Settings(60), queue);
  EXPECT_EQ(queue.PrinterError(), 0);
  ASSERT_TRUE(DrainWithin10s(queue));
}

}  // namespace
}  // namespace pelkova
