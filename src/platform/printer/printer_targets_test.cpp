/*
 * Exercises printer devices end to end against real files, FIFOs, a pseudo-terminal and shell
 * commands, checking both the bytes that arrive and the lines Report() gives. A typical test puts
 * settings into a map, opens a device, brackets its writes with StartJob and EndJob, then reads
 * the target back. Settings and limits must be in place before the device is opened. File names,
 * hold times and stalls follow a clock that moves only when a test moves it, while commands and
 * waits on a full backlog run in real time. A second fixture swaps the target for a one-page FIFO
 * that takes bytes only as the test reads them.
 */
#include "platform/printer/printer_targets.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/dos_files.h"
#include "platform/signal_pipe.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::TempDirectory;

// Bytes a text path would change or drop: escape, CR LF, NUL, form feed, 0xFF, a bare LF.
constexpr char kRawByteValues[] = {0x1b, 'E', '\r', '\n', 0x00, 0x0c, '\xff', '\n', 'e', 'n', 'd'};
// The length is given because the array has no terminator and holds a NUL at index 4. Built from
// the pointer alone, the string would end after four of the eleven bytes.
const std::string kRawBytes(kRawByteValues, sizeof kRawByteValues);

// The signals a process ignores, from a "SigIgn:" line of /proc/PID/status.
uint64_t IgnoredSignals(const std::string& status_line) {
  // The mask follows the tab as hexadecimal digits without 0x, hence base 16. A line without a tab
  // gives 0, which reads as no signal ignored.
  const size_t tab = status_line.find('\t');
  return tab == std::string::npos ? 0 : std::stoull(status_line.substr(tab + 1), nullptr, 16);
}

// Bit 0 stands for signal 1, so signal 25 gives 1 << 24 = 0x1000000. The number must be from 1 to
// 64, since 0 would shift by a negative count.
uint64_t SignalBit(int signal_number) { return uint64_t{1} << (signal_number - 1); }

// Holds what a device depends on. The clock is passed by reference, so it has to outlive the
// devices; those are locals of the tests or a member of the derived fixture, and both are
// destroyed before the members here.
class PrinterTargetsTest : public ::testing::Test {
 protected:
  // The source of the 20261222-101500 in the expected file names. Time stands still from here
  // until a test calls Set or Advance.
  PrinterTargetsTest() { clock_.Set({2026, 12, 22, 10, 15, 0, 0}); }

  // Opens a device with the temporary directory as its current directory. The local getenv reads
  // only environment_, so variables set in the shell that runs the tests have no effect.
  std::unique_ptr<PrinterDevice> Open(std::string_view name, const PrinterLimits& limits = {}) {
    auto getenv = [this](const char* variable) -> const char* {
      auto found = environment_.find(variable);
      // nullptr for a missing name, as the C function returns, keeps an unset variable distinct
      // from one set to an empty string.
      return found == environment_.end() ? nullptr : found->second.c_str();
    };
    return OpenPrinterDevice(name, getenv, clock_, directory_.Path().string(), limits);
  }

  // Stops at the first failed byte and returns its error, so the rest is not offered to the
  // device. The byte counts in the loss messages depend on this: "abc" sent to a device that fails
  // at once counts as 1 lost byte, not 3.
  static int WriteAll(PrinterDevice& device, std::string_view text) {
    for (char c : text) {
      if (int result = device.Write(static_cast<uint8_t>(c)); result != 0) return result;
    }
    return 0;
  }

  // Expects rather than asserts, so EndJob still runs after a failed write and the report does not
  // stay open.
  static void PrintJob(PrinterDevice& device, std::string_view text) {
    device.StartJob();
    EXPECT_EQ(WriteAll(device, text), 0);
    device.EndJob();
  }

  // Ends each line with LF, so comparing the result also checks where one line stops and the next
  // begins. No lines give an empty string.
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }

  // Copies by iterator range, so NUL bytes in a report survive and the result can be compared with
  // kRawBytes.
  std::string ReadText(const std::string& name) {
    std::vector<uint8_t> bytes = directory_.ReadFile(name);
    return {bytes.begin(), bytes.end()};
  }

  // Sorted because a directory is listed in no fixed order.
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The listing itself holds a descriptor open, and that one is counted too. Only the difference
  // between two calls means anything.
  static size_t OpenDescriptors() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
  }

  // For commands, which run on their own time.
  static bool WaitFor(const std::function<bool()>& done) {
    // Uses real time, since clock_ stands still. The condition is called at least once and then
    // about every 2 ms, so it may do work such as Drain; after 10 seconds the wait gives up with
    // false.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  TempDirectory directory_;
  SettableClock clock_;
  // Read through the lambda in Open. A name that is not in the map counts as unset.
  std::map<std::string, std::string> environment_;
};

// Names match in either case, as "lpt2" shows. A longer name such as "PRN1" is refused, not cut
// down to a known one.
TEST_F(PrinterTargetsTest, OnlyThePrinterDeviceNamesHaveTargets) {
  for (std::string_view name : {"LPT1", "LPT2", "LPT3", "PRN", "lpt2"}) EXPECT_NE(Open(name), nullptr) << name;
  for (std::string_view name : {"LPT4", "COM1", "", "PRN1"}) EXPECT_EQ(Open(name), nullptr) << name;
}

TEST_F(PrinterTargetsTest, UnsetEachReportGetsANewFileAndNoneIsReplaced) {
  // Takes the name the clock would give the first report, which must then move on to the suffix
  // -2, and the second to -3.
  directory_.WriteFile("LPT2-20261222-101500.PRN", {'o', 'l', 'd'});
  auto device = Open("LPT2");
  EXPECT_TRUE(FileNames().size() == 1) << "nothing is created before a report writes";

  const size_t descriptors = OpenDescriptors();
  PrintJob(*device, kRawBytes);
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a report's file is closed when the report ends";
  PrintJob(*device, "second");
  // A new second gives a name nobody has taken, so the third report needs no suffix.
  clock_.Set({2027, 1, 2, 3, 4, 5, 0});
  PrintJob(*device, "third");

  // The suffixed names sort first because '-' comes before '.' in ASCII.
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"LPT2-20261222-101500-2.PRN", "LPT2-20261222-101500-3.PRN",
                                                   "LPT2-20261222-101500.PRN", "LPT2-20270102-030405.PRN"}));
  EXPECT_EQ(ReadText("LPT2-20261222-101500.PRN"), "old");
  EXPECT_EQ(ReadText("LPT2-20261222-101500-2.PRN"), kRawBytes);
  EXPECT_EQ(ReadText("LPT2-20261222-101500-3.PRN"), "second");
  EXPECT_EQ(ReadText("LPT2-20270102-030405.PRN"), "third");
  EXPECT_FALSE(device->HasBacklog());
  EXPECT_EQ(Joined(device->Report()),
            "LPT2: report 1 written to " + directory_.Join("LPT2-20261222-101500-2.PRN") + "\n" +
                "LPT2: report 2 written to " + directory_.Join("LPT2-20261222-101500-3.PRN") + "\n" +
                "LPT2: report 3 written to " + directory_.Join("LPT2-20270102-030405.PRN") + "\n");
}

// The name is settled when the report starts and kept until it ends, even if the clock moves on
// before the first byte. Only after EndJob does Destination() follow the clock again, here to
// 101504.
TEST_F(PrinterTargetsTest, TheDestinationToldAsAReportStartsIsTheFileItWrites) {
  directory_.WriteFile("LPT1-20261222-101500.PRN", {'o', 'l', 'd'});
  auto device = Open("lpt1");
  EXPECT_EQ(device->DosName(), "LPT1");
  device->StartJob();
  EXPECT_EQ(device->Destination(), "LPT1-20261222-101500-2.PRN");
  EXPECT_EQ(FileNames().size(), 1u) << "telling creates nothing";
  clock_.Set({2026, 12, 22, 10, 15, 4, 0});  // the first byte comes out a few seconds later
  EXPECT_EQ(WriteAll(*device, "report"), 0);
  EXPECT_EQ(device->Destination(), "LPT1-20261222-101500-2.PRN");
  device->EndJob();
  EXPECT_EQ(ReadText("LPT1-20261222-101500-2.PRN"), "report");
  EXPECT_EQ(device->Destination(), "LPT1-20261222-101504.PRN") << "where the next report would go";
}

// A relative path stays relative in Destination(), while the lines of Report() give it joined to
// the current directory. StartJob alone must leave the directory empty.
TEST_F(PrinterTargetsTest, TheDestinationOfASettingIsAsTheUserWroteIt) {
  struct Case {
    const char* setting;
    const char* destination;
  };
  const Case cases[] = {
      {"file:reports/all.prn", "reports/all.prn"},
      {"/dev/usb/lp0", "/dev/usb/lp0"},
      {"|lp -d office -o raw", "|lp -d office -o raw"},
      {"lp0", ""},  // names nothing that can be written
  };
  for (const Case& c : cases) {
    environment_["PELKOVA_LPT2"] = c.setting;
    auto device = Open("LPT2");
    device->StartJob();
    EXPECT_EQ(device->Destination(), c.destination) << c.setting;
    EXPECT_EQ(device->DosName(), "LPT2");
  }
  EXPECT_EQ(FileNames(), std::vector<std::string>{});
}

TEST_F(PrinterTargetsTest, AReportFileThatCannotBeCreatedIsReported) {
  const std::string gone = directory_.Join("gone");
  auto getenv = [](const char*) -> const char* { return nullptr; };
  // Calls OpenPrinterDevice directly because Open passes a directory that exists.
  auto device = OpenPrinterDevice("LPT1", getenv, clock_, gone);
  device->StartJob();
  EXPECT_EQ(device->Write('a'), kDosDeviceNotReady);
  EXPECT_EQ(device->Write('b'), kDosDeviceNotReady);
  // The queue drops what follows a failed write; it is the same loss.
  device->Dropped(10);
  device->EndJob();
  // The 12 bytes are 'a', 'b' and the 10 dropped ones, gathered under the reason of the write that
  // failed first.
  EXPECT_EQ(Joined(device->Report()), "LPT1: 12 bytes could not be printed: cannot create " + gone +
                                          "/LPT1-20261222-101500.PRN: No such file or directory\n");
  EXPECT_FALSE(fs::exists(gone));
}

// No write has failed here, so dropped bytes get a reason of their own. The second StartJob comes
// without an EndJob for the first report. The line is searched for because Report() may hold other
// lines besides it.
TEST_F(PrinterTargetsTest, TextDiscardedByTheNextReportIsCounted) {
  auto device = Open("LPT1");
  device->StartJob();
  EXPECT_EQ(WriteAll(*device, "begun"), 0);
  device->Dropped(30);
  device->StartJob();
  EXPECT_EQ(WriteAll(*device, "next"), 0);
  device->EndJob();
  std::string report = Joined(device->Report());
  EXPECT_NE(report.find("LPT1: 30 bytes could not be printed: discarded when the next report was started\n"),
            std::string::npos)
      << report;
}

// With neither variable set, PRN's files carry LPT1's name, yet its messages still say PRN. Once
// PELKOVA_PRN is set it wins over PELKOVA_LPT1, and lpt1.txt stays as it was.
TEST_F(PrinterTargetsTest, PrnTakesTheSettingOfLpt1UnlessSetApart) {
  {
    auto device = Open("PRN");
    PrintJob(*device, "to lpt1's files");
    EXPECT_EQ(ReadText("LPT1-20261222-101500.PRN"), "to lpt1's files");
    EXPECT_TRUE(Joined(device->Report()).starts_with("PRN: report 1 written to "));
  }
  environment_["PELKOVA_LPT1"] = "file:lpt1.txt";
  PrintJob(*Open("PRN"), "shared");
  EXPECT_EQ(ReadText("lpt1.txt"), "shared");

  environment_["PELKOVA_PRN"] = "file:prn.txt";
  PrintJob(*Open("PRN"), "apart");
  EXPECT_EQ(ReadText("prn.txt"), "apart");
  EXPECT_EQ(ReadText("lpt1.txt"), "shared");
}

// What the file held before stays in front, and reports follow each other with nothing between
// them. A relative path is taken from the current directory passed to Open, an absolute one as it
// stands.
TEST_F(PrinterTargetsTest, FileSettingAppendsEveryReport) {
  directory_.WriteFile("out.prn", {'[', ']'});
  environment_["PELKOVA_LPT3"] = "file:out.prn";
  auto device = Open("LPT3");
  PrintJob(*device, kRawBytes);
  PrintJob(*device, "two");
  EXPECT_EQ(ReadText("out.prn"), "[]" + kRawBytes + "two");
  EXPECT_EQ(Joined(device->Report()), "LPT3: report 1 appended to " + directory_.Join("out.prn") + "\n" +
                                          "LPT3: report 2 appended to " + directory_.Join("out.prn") + "\n");

  environment_["PELKOVA_LPT3"] = "file:" + directory_.Join("absolute.prn");
  PrintJob(*Open("LPT3"), "x");
  EXPECT_EQ(ReadText("absolute.prn"), "x");
}

TEST_F(PrinterTargetsTest, BytesAreCollectedAndWrittenInChunksAndKeepTheDeviceBusyUntilPassedOn) {
  environment_["PELKOVA_LPT1"] = "file:out.prn";
  PrinterLimits limits;
  limits.chunk_bytes = 8;
  auto device = Open("LPT1", limits);
  device->StartJob();
  ASSERT_EQ(WriteAll(*device, "0123456789abcdefghij"), 0);
  // Of the 20 bytes, two chunks of 8 have gone out and the last 4 are held. The clock stands
  // still, so the hold time cannot release them.
  EXPECT_EQ(ReadText("out.prn"), "0123456789abcdef");
  // The queue's wait must not take the device for idle while bytes are held.
  EXPECT_TRUE(device->HasBacklog());
  EXPECT_GE(device->Watch().fd, 0);
  EXPECT_EQ(device->Watch().events, POLLOUT);

  // Drain passes on a chunk that is not full. With nothing held afterwards, Watch() gives -1 and
  // there is no descriptor to wait for.
  device->Drain();
  EXPECT_EQ(ReadText("out.prn"), "0123456789abcdefghij");
  EXPECT_FALSE(device->HasBacklog());
  EXPECT_EQ(device->Watch().fd, -1);
  ASSERT_EQ(WriteAll(*device, "end"), 0);
  device->EndJob();
  EXPECT_EQ(ReadText("out.prn"), "0123456789abcdefghijend") << "a report's end passes its bytes on";
  EXPECT_FALSE(device->HasBacklog());
}

TEST_F(PrinterTargetsTest, ACollectedByteWaitsNoLongerThanTheHoldTime) {
  environment_["PELKOVA_LPT1"] = "file:out.prn";
  PrinterLimits limits;
  limits.hold_ns = 1000;
  auto device = Open("LPT1", limits);
  device->StartJob();
  ASSERT_EQ(device->Write('a'), 0);
  EXPECT_EQ(ReadText("out.prn"), "");
  clock_.Advance(limits.hold_ns - 1);
  ASSERT_EQ(device->Write('b'), 0);
  EXPECT_EQ(ReadText("out.prn"), "");
  // 'a' is now exactly hold_ns old and 'b' only 1 ns, so the wait runs from the oldest held byte.
  // The write of 'c' then sends all three together.
  clock_.Advance(1);
  ASSERT_EQ(device->Write('c'), 0);
  EXPECT_EQ(ReadText("out.prn"), "abc");
  device->EndJob();
}

// Report() is asked for with the report still open and neither Drain nor EndJob called. The three
// bytes are fewer than a chunk and so still held, and they must count as not printed.
TEST_F(PrinterTargetsTest, BytesStillCollectedAtExitAreReportedNotLostSilently) {
  const std::string path = directory_.Join("out.prn");
  environment_["PELKOVA_LPT1"] = "file:" + path;
  auto device = Open("LPT1");
  device->StartJob();
  ASSERT_EQ(WriteAll(*device, "abc"), 0);
  EXPECT_EQ(Joined(device->Report()), "LPT1: report 1 appended to " + path + "\n" +
                                          "LPT1: 3 bytes could not be printed: " + path + " had not taken them yet\n");
}

TEST_F(PrinterTargetsTest, AFileInAMissingDirectoryIsReportedAndRetriedForTheNextReport) {
  environment_["PELKOVA_LPT1"] = "file:later/out.prn";
  auto device = Open("LPT1");
  device->StartJob();
  EXPECT_EQ(device->Write('a'), kDosDeviceNotReady);
  device->EndJob();
  fs::create_directory(directory_.Path() / "later");
  PrintJob(*device, "b");
  EXPECT_EQ(ReadText("later/out.prn"), "b");
  // The failed report used up number 1, so this one is number 2. Lines about reports come before
  // lines about losses, although the loss happened first.
  EXPECT_EQ(Joined(device->Report()), "LPT1: report 2 appended to " + directory_.Join("later/out.prn") + "\n" +
                                          "LPT1: 1 bytes could not be printed: cannot open " +
                                          directory_.Join("later/out.prn") + ": No such file or directory\n");
}

// Covers a value with no known prefix, an empty path and a blank command. Opening still gives a
// device; the error shows at the first write, and nothing is created in the directory.
TEST_F(PrinterTargetsTest, AMalformedSettingFailsEveryWriteAndSaysWhy) {
  for (const char* value : {"lp0", "file:", "|  "}) {
    environment_["PELKOVA_LPT2"] = value;
    auto device = Open("LPT2");
    device->StartJob();
    EXPECT_NE(device->Write('a'), 0) << value;
    device->EndJob();
    EXPECT_EQ(Joined(device->Report()), "LPT2: 1 bytes could not be printed: PELKOVA_LPT2=\"" + std::string(value) +
                                            "\" is not file:PATH, a device path or |COMMAND\n");
  }
  EXPECT_EQ(FileNames(), std::vector<std::string>{});
}

// Unlike a file: setting, a device path is opened without creating it, so a mistyped name does not
// collect reports in an ordinary file. WriteAll stops at 'a', which with 'd' makes the 2 bytes of
// the message.
TEST_F(PrinterTargetsTest, AMissingDevicePathIsNeverCreated) {
  const std::string path = directory_.Join("lp0");
  environment_["PELKOVA_LPT2"] = path;
  auto device = Open("LPT2");
  device->StartJob();
  EXPECT_EQ(WriteAll(*device, "abc"), kDosDeviceNotReady);
  EXPECT_EQ(device->Write('d'), kDosDeviceNotReady);
  device->EndJob();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(Joined(device->Report()),
            "LPT2: 2 bytes could not be printed: cannot open " + path + ": No such file or directory\n");
}

TEST_F(PrinterTargetsTest, ADevicePathThatIsAFileIsAppendedTo) {
  directory_.WriteFile("existing", {'k', 'e', 'e', 'p'});
  environment_["PELKOVA_LPT1"] = directory_.Join("existing");
  auto device = Open("LPT1");
  PrintJob(*device, "+1");
  PrintJob(*device, "+2");
  EXPECT_EQ(ReadText("existing"), "keep+1+2");
  EXPECT_EQ(Joined(device->Report()), "LPT1: report 1 sent to " + directory_.Join("existing") + "\n" +
                                          "LPT1: report 2 sent to " + directory_.Join("existing") + "\n");
}

// Opening a FIFO for writing without blocking fails with ENXIO while nobody reads it, which is the
// error text expected here. A blocking open would hang the test.
TEST_F(PrinterTargetsTest, AFifoWithoutAReaderIsNotReady) {
  const std::string path = directory_.Join("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  environment_["PELKOVA_LPT1"] = path;
  auto device = Open("LPT1");
  device->StartJob();
  EXPECT_EQ(device->Write('a'), kDosDeviceNotReady);
  device->EndJob();
  EXPECT_EQ(Joined(device->Report()),
            "LPT1: 1 bytes could not be printed: cannot open " + path + ": No such device or address\n");
}

// A device that takes bytes only when the test reads them: a FIFO whose
// buffer is one page.
class PrinterBacklogTest : public PrinterTargetsTest {
 protected:
  void SetUp() override {
    path_ = directory_.Join("printer");
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    // The reader must exist before the device first writes, or opening the FIFO would fail.
    // O_NONBLOCK lets this open return without a writer and lets ReadAvailable stop when the pipe
    // is empty.
    reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader_, 0);
    // The kernel returns the size it really set, which can be larger than asked, so the tests
    // compute their text lengths from capacity_.
    capacity_ = static_cast<size_t>(fcntl(reader_, F_SETPIPE_SZ, 4096));
    environment_["PELKOVA_LPT1"] = path_;
    limits_.backlog_bytes = 1000;
    limits_.full_wait_ms = 20;
    device_ = Open("LPT1", limits_);
  }
  void TearDown() override {
    device_.reset();
    // A test that closes the reader itself sets reader_ to -1. Closing the old number again could
    // hit a descriptor opened since.
    if (reader_ >= 0) close(reader_);
  }

  // Takes only what is in the pipe now: read gives -1 when it is empty and 0 when no writer is
  // left, and either ends the loop. Bytes still in the backlog need a Drain and another call.
  std::string ReadAvailable() {
    std::string text;
    char chunk[4096];
    ssize_t count;
    while ((count = read(reader_, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(count));
    return text;
  }

  // A repeating alphabet instead of one letter, so that bytes out of order show up when the texts
  // are compared.
  std::string Filler(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
  }

  std::string path_;
  int reader_ = -1;
  size_t capacity_ = 0;
  PrinterLimits limits_;
  std::unique_ptr<PrinterDevice> device_;
};

TEST_F(PrinterBacklogTest, WhatTheDeviceCannotTakeWaitsInTheBacklog) {
  ASSERT_EQ(capacity_, 4096u);
  // 4096 bytes fill the pipe and 500 are left over, within the backlog limit of 1000, so no write
  // fails.
  const std::string text = Filler(capacity_ + 500);
  device_->StartJob();
  EXPECT_EQ(WriteAll(*device_, text), 0);
  device_->EndJob();
  EXPECT_TRUE(device_->HasBacklog());
  WatchedDescriptor watch = device_->Watch();
  EXPECT_GE(watch.fd, 0);
  EXPECT_EQ(watch.events, POLLOUT);

  std::string received = ReadAvailable();
  device_->Drain();
  received += ReadAvailable();
  EXPECT_EQ(received, text);
  EXPECT_FALSE(device_->HasBacklog());
  EXPECT_EQ(device_->Watch().fd, -1);
  EXPECT_EQ(Joined(device_->Report()), "LPT1: report 1 sent to " + path_ + "\n");
}

// The text fills the pipe and the backlog exactly, 4096 + 1000 bytes, so 'X' is the first byte
// with no room. clock_ stands still, so the 20 ms wait must end by real time. 'X' and 'Y' are the
// 2 lost bytes and must not turn up in the received text.
TEST_F(PrinterBacklogTest, AFullBacklogWaitsForTheDeviceThenFailsUntilItTakesBytesAgain) {
  const std::string text = Filler(capacity_ + limits_.backlog_bytes);
  device_->StartJob();
  ASSERT_EQ(WriteAll(*device_, text), 0);
  EXPECT_EQ(device_->Write('X'), kDosDeviceNotReady);
  EXPECT_EQ(device_->Write('Y'), kDosDeviceNotReady);

  // A printer that takes bytes again gets the backlog, then new text.
  std::string received = ReadAvailable();
  // The pipe has just been emptied, so the 1000 waiting bytes move into it. That makes room in the
  // backlog and lets 'Z' succeed.
  device_->Drain();
  received += ReadAvailable();
  EXPECT_EQ(device_->Write('Z'), 0);
  device_->Drain();
  received += ReadAvailable();
  EXPECT_EQ(received, text + "Z");
  device_->EndJob();
  EXPECT_EQ(Joined(device_->Report()), "LPT1: report 1 sent to " + path_ + "\n" +
                                           "LPT1: 2 bytes could not be printed: " + path_ +
                                           " took nothing for 20 ms\n");
}

TEST_F(PrinterBacklogTest, ASlowDeviceMakesAFullBacklogWaitNotFail) {
  // 3000 bytes more than the pipe and the backlog hold together, so writes succeed only by waiting
  // for the reader thread.
  const std::string text = Filler(capacity_ + limits_.backlog_bytes + 3000);
  std::string received;
  std::thread reader([&] {
    // Reads in small steps with pauses, as a slow printer takes its bytes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The thread has its own deadline, so join returns even if bytes go missing. The main thread
    // looks at received only after the join.
    while (received.size() < text.size() && std::chrono::steady_clock::now() < deadline) {
      struct pollfd ready = {reader_, POLLIN, 0};
      poll(&ready, 1, 1000);
      char chunk[256];
      ssize_t count = read(reader_, chunk, sizeof chunk);
      if (count > 0) received.append(chunk, static_cast<size_t>(count));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // The limits are handed over at opening, so a changed limit needs a new device.
  limits_.full_wait_ms = 5000;
  device_ = Open("LPT1", limits_);
  device_->StartJob();
  // Expects rather than asserts: an early return would destroy a thread that has not been joined,
  // which ends the whole process.
  EXPECT_EQ(WriteAll(*device_, text), 0);
  device_->EndJob();
  EXPECT_TRUE(WaitFor([&] {
    device_->Drain();
    return !device_->HasBacklog();
  }));
  reader.join();
  EXPECT_EQ(received, text);
}

TEST_F(PrinterBacklogTest, ABacklogTheDeviceTakesNothingOfIsGivenUp) {
  const std::string text = Filler(capacity_ + 300);
  device_->StartJob();
  ASSERT_EQ(WriteAll(*device_, text), 0);
  device_->EndJob();
  // One nanosecond short of the limit the 300 bytes that did not fit the pipe are still kept; at
  // the limit itself the next Drain gives them up.
  clock_.Advance(limits_.stall_ns - 1);
  device_->Drain();
  EXPECT_TRUE(device_->HasBacklog());
  clock_.Advance(1);
  device_->Drain();
  EXPECT_FALSE(device_->HasBacklog());
  EXPECT_EQ(Joined(device_->Report()), "LPT1: report 1 sent to " + path_ + "\n" +
                                           "LPT1: 300 bytes could not be printed: " + path_ +
                                           " took nothing for 60 seconds\n");
}

// The pipe is full, so Drain can move nothing and the 7 extra bytes stay. Report() counts them as
// lost while still naming the report as sent.
TEST_F(PrinterBacklogTest, WhatIsStillWaitingAtExitIsReported) {
  device_->StartJob();
  ASSERT_EQ(WriteAll(*device_, Filler(capacity_ + 7)), 0);
  device_->Drain();
  EXPECT_EQ(Joined(device_->Report()), "LPT1: report 1 sent to " + path_ + "\n" +
                                           "LPT1: 7 bytes could not be printed: " + path_ +
                                           " had not taken them yet\n");
}

// Writing to a pipe without a reader raises SIGPIPE, which by default ends the process, so the
// device has to turn it into an error. 'a' had already gone into the pipe and is not counted; 'b'
// and 'c' are the 2 lost bytes.
TEST_F(PrinterBacklogTest, AReaderThatGoesAwayGivesAnErrorNotASignal) {
  device_->StartJob();
  ASSERT_EQ(device_->Write('a'), 0);
  device_->Drain();
  close(reader_);
  reader_ = -1;
  // Collected, so the failure shows when it is passed on; from then on every
  // byte meets the failure itself, so the queue learns of it.
  EXPECT_EQ(device_->Write('b'), 0);
  device_->Drain();
  EXPECT_FALSE(device_->HasBacklog());
  EXPECT_EQ(device_->Write('c'), kDosDeviceNotReady);
  device_->EndJob();
  EXPECT_EQ(Joined(device_->Report()), "LPT1: report 1 sent to " + path_ + "\n" +
                                           "LPT1: 2 bytes could not be printed: cannot write to " + path_ +
                                           ": Broken pipe\n");
}

// A terminal in its usual mode turns LF into CR LF on output. The two LFs in kRawBytes would then
// make 13 bytes out of 11, so the device must switch that processing off.
TEST_F(PrinterTargetsTest, ATerminalDeviceGetsTheBytesUnchanged) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  // Both calls have to come before the other side of the pair can be opened by its name.
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  environment_["PELKOVA_LPT1"] = ptsname(master);
  auto device = Open("LPT1");
  PrintJob(*device, kRawBytes);
  std::string received;
  ASSERT_TRUE(WaitFor([&] {
    char chunk[64];
    struct pollfd ready = {master, POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) {
      ssize_t count = read(master, chunk, sizeof chunk);
      if (count > 0) received.append(chunk, static_cast<size_t>(count));
    }
    // At least, not exactly, the expected size: extra bytes end the wait too and then fail the
    // comparison below.
    return received.size() >= kRawBytes.size();
  }));
  EXPECT_EQ(received, kRawBytes);
  device.reset();
  close(master);
}

TEST_F(PrinterTargetsTest, ACommandGetsEachReportOnItsInput) {
  // The shell replaces $$ with its process number, so each report's own shell writes its own file.
  // What the command prints ends up in the report's line.
  environment_["PELKOVA_LPT1"] = "|cat > \"piped-$$.txt\"; echo request accepted";
  auto device = Open("LPT1");
  PrintJob(*device, kRawBytes);
  PrintJob(*device, "second report");
  ASSERT_TRUE(WaitFor([&] {
    device->Drain();
    return Joined(device->Report()).find("had not finished") == std::string::npos;
  }));
  std::vector<std::string> texts;
  // The file names hold process numbers and cannot be foretold, so the contents are compared in
  // sorted order.
  for (const std::string& name : FileNames()) texts.push_back(ReadText(name));
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{kRawBytes, "second report"}));
  const std::string command = "`cat > \"piped-$$.txt\"; echo request accepted`";
  EXPECT_EQ(Joined(device->Report()), "LPT1: report 1 piped into " + command + ": request accepted\n" +
                                          "LPT1: report 2 piped into " + command + ": request accepted\n");
}

// An ignored signal stays ignored across exec, so without a reset before the command starts it
// would inherit the program's setting.
TEST_F(PrinterTargetsTest, ACommandGetsTheDefaultActionOfASignalTheProgramIgnores) {
  const SignalPipe signals;  // ignores SIGXFSZ, as in the program
  std::string own;
  for (std::ifstream status("/proc/self/status"); std::getline(status, own) && own.rfind("SigIgn:", 0) != 0;) {
  }
  // Checks first that the signal really is ignored here; otherwise the check on the command would
  // prove nothing.
  ASSERT_NE(IgnoredSignals(own) & SignalBit(SIGXFSZ), 0u) << own;

  // cat takes the whole report first, so the device does not meet a closed pipe. grep then prints
  // its own mask, which it inherits from the shell.
  environment_["PELKOVA_LPT1"] = "|cat > /dev/null; grep '^SigIgn:' /proc/self/status > ignored.txt";
  auto device = Open("LPT1");
  PrintJob(*device, "report");
  ASSERT_TRUE(WaitFor([&] {
    device->Drain();
    return Joined(device->Report()).find("had not finished") == std::string::npos;
  }));
  const std::string command = ReadText("ignored.txt");
  EXPECT_EQ(IgnoredSignals(command) & SignalBit(SIGXFSZ), 0u) << command;
}

TEST_F(PrinterTargetsTest, ACommandThatEndsAtOnceGivesErrorsNotACrash) {
  environment_["PELKOVA_LPT2"] = "|echo no such printer >&2; exit 3";
  auto device = Open("LPT2");
  device->StartJob();
  // The pipe takes bytes until the command is gone; then every write fails.
  // Each try comes later than the one before, as the idle steps do, so that
  // a held byte is passed on.
  int result = 0;
  ASSERT_TRUE(WaitFor([&] {
    // A lone byte is sent only once its hold time is over. Without this step, writes would go on
    // succeeding without touching the pipe until a chunk was full.
    clock_.Advance(PrinterLimits{}.hold_ns);
    result = device->Write('x');
    return result != 0;
  }));
  EXPECT_EQ(result, kDosDeviceNotReady);
  EXPECT_EQ(device->Write('y'), kDosDeviceNotReady);
  device->EndJob();
  // The exit status appears in Report() only after a Drain that finds the command ended, so both
  // are repeated.
  ASSERT_TRUE(WaitFor([&] {
    device->Drain();
    return Joined(device->Report()).find("exited with status 3") != std::string::npos;
  }));
  std::string report = Joined(device->Report());
  // The number of lost bytes depends on when the command ended, so only the text around it is
  // checked.
  EXPECT_NE(report.find("; the command exited with status 3: no such printer\n"), std::string::npos) << report;
  EXPECT_NE(report.find("bytes could not be printed: cannot write to the command `echo no such printer >&2; exit 3`: "
                        "Broken pipe\n"),
            std::string::npos)
      << report;
  EXPECT_FALSE(device->HasBacklog());
}

TEST_F(PrinterTargetsTest, ACommandThatDoesNotReadYetKeepsItsReportInTheBacklog) {
  PrinterLimits limits;
  // Room for 1048576 bytes, so the 204800 of the report fit without a write having to wait for the
  // command, which reads nothing until the file "go" exists.
  limits.backlog_bytes = 1 << 20;
  environment_["PELKOVA_LPT1"] = "|while [ ! -e go ]; do sleep 0.01; done; cat > out.txt";
  auto device = Open("LPT1", limits);
  const std::string text(200 * 1024, 'r');
  device->StartJob();
  ASSERT_EQ(WriteAll(*device, text), 0);
  device->EndJob();
  EXPECT_TRUE(device->HasBacklog()) << "more than a pipe holds";
  EXPECT_GE(device->Watch().fd, 0);
  directory_.WriteFile("go", {});
  ASSERT_TRUE(WaitFor([&] {
    WatchedDescriptor watch = device->Watch();
    struct pollfd ready = {watch.fd, watch.events, 0};
    // Once the backlog is empty there may be no descriptor left to watch while the command is
    // still finishing. The 100 ms limit keeps Drain being called either way.
    if (ready.fd >= 0) poll(&ready, 1, 100);
    device->Drain();
    return Joined(device->Report()).find("had not finished") == std::string::npos;
  }));
  EXPECT_FALSE(device->HasBacklog());
  EXPECT_EQ(ReadText("out.txt"), text);
}

}  // namespace
}  // namespace pelkova
