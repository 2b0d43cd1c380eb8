#include "print/printer_queue.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/printer/capture_printer.h"
#include "platform/printer/printer_targets.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

constexpr size_t kRingSize = PrinterQueue::kLastPosition + 1;

// A text whose characters say where they stood, so a lost, doubled or
// reordered character shows.
std::string Numbered(size_t count, size_t first = 0) {
  std::string text;
  for (size_t i = first; i < first + count; ++i) text.push_back(static_cast<char>('A' + i % 23));
  return text;
}

class PrinterQueueTest : public ::testing::Test {
 protected:
  void Drain() {
    for (size_t i = 0; i < 2 * kRingSize && !queue_.PrinterIdle(); ++i) queue_.PrintNextChar();
  }
  // Fills the queue with the read position still at 0, up to the last
  // position, without anything printed.
  void FillToLastPosition() {
    queue_.StartPrinting();
    for (size_t stored = 0; stored < PrinterQueue::kLastPosition; stored += 64) {
      queue_.PrintText(Numbered(std::min<size_t>(64, PrinterQueue::kLastPosition - stored), stored));
    }
  }

  CapturePrinter printer_;
  PrinterQueue queue_{&printer_};
};

TEST_F(PrinterQueueTest, PrinterIdleNeedsMoreThan250EmptyTurnsAfterStart) {
  queue_.ResetPrinter();
  queue_.StartPrinting();
  for (int i = 0; i < 250; ++i) {
    queue_.PrintNextChar();
    ASSERT_FALSE(queue_.PrinterIdle()) << "after " << i + 1 << " empty turns";
  }
  queue_.PrintNextChar();
  EXPECT_TRUE(queue_.PrinterIdle());

  queue_.StartPrinting();
  EXPECT_FALSE(queue_.PrinterIdle());
}

TEST_F(PrinterQueueTest, WritingACharacterRestartsTheIdleCount) {
  queue_.StartPrinting();
  for (int i = 0; i < 1200; ++i) queue_.PrintNextChar();
  ASSERT_TRUE(queue_.PrinterIdle());
  queue_.PrintText("x");
  queue_.PrintNextChar();
  EXPECT_EQ(printer_.Printed(), "x");
  for (int i = 0; i < 250; ++i) queue_.PrintNextChar();
  EXPECT_FALSE(queue_.PrinterIdle());
  queue_.PrintNextChar();
  EXPECT_TRUE(queue_.PrinterIdle());
}

TEST_F(PrinterQueueTest, ABacklogOnTheDeviceKeepsThePrinterBusy) {
  queue_.StartPrinting();
  printer_.SetBacklog(true);
  for (int i = 0; i < 300; ++i) queue_.PrintNextChar();
  EXPECT_FALSE(queue_.PrinterIdle());
  EXPECT_FALSE(queue_.NeedsIdleSteps());
  EXPECT_GT(printer_.DrainCalls(), 0u);
  printer_.SetBacklog(false);
  EXPECT_TRUE(queue_.PrinterIdle());
  EXPECT_FALSE(queue_.NeedsIdleSteps());
}

TEST_F(PrinterQueueTest, NeedsIdleStepsWhileTextIsQueuedOrTheIdleCountRunsUp) {
  queue_.StartPrinting();
  queue_.PrintText("ab");
  EXPECT_TRUE(queue_.NeedsIdleSteps());
  printer_.SetBacklog(true);
  EXPECT_FALSE(queue_.NeedsIdleSteps()) << "text waits for the device, not for another turn";
  printer_.SetBacklog(false);
  int turns = 0;
  while (queue_.NeedsIdleSteps() && turns < 1000) {
    queue_.PrintNextChar();
    ++turns;
  }
  EXPECT_EQ(turns, 2 + 251);
  EXPECT_TRUE(queue_.PrinterIdle());
}

TEST_F(PrinterQueueTest, WithTheReadPositionAt0TextIsStoredUntilThePositionsRunOut) {
  FillToLastPosition();
  EXPECT_EQ(printer_.Printed(), "") << "nothing prints while the read position is 0";

  queue_.PrintText("!");
  EXPECT_EQ(printer_.Printed(), Numbered(100)) << "passing the last position prints 100 at once";

  // The write position has wrapped to 0 while the read position stands at
  // 100: storing goes on without printing until the two would meet.
  queue_.PrintText("#");
  EXPECT_EQ(printer_.Printed().size(), 100u);

  Drain();
  EXPECT_EQ(printer_.Printed(), Numbered(PrinterQueue::kLastPosition) + "!#");
}

TEST_F(PrinterQueueTest, MakingRoomPrintsTheTextLengthWhenTheWritePositionIsBehind) {
  FillToLastPosition();
  queue_.PrintText("!");  // read position 100, write position 0
  const std::string five = "12345";
  // Stored without printing while length + next <= 100: next runs 1 .. 95.
  for (int i = 0; i < 19; ++i) queue_.PrintText(five);
  EXPECT_EQ(printer_.Printed().size(), 100u);
  // Next reaches 96: five characters print, which moves the read position
  // far enough for the rest of this text.
  queue_.PrintText(five);
  EXPECT_EQ(printer_.Printed().size(), 105u);
  queue_.PrintText(five);
  EXPECT_EQ(printer_.Printed().size(), 110u);

  Drain();
  std::string expected = Numbered(PrinterQueue::kLastPosition) + "!";
  for (int i = 0; i < 21; ++i) expected += five;
  EXPECT_EQ(printer_.Printed(), expected);
}

TEST_F(PrinterQueueTest, MakingRoomIsTestedAgainstTheReadPositionAlsoWhenTheWritePositionIsAhead) {
  queue_.StartPrinting();
  queue_.PrintText("abc");
  queue_.PrintNextChar();
  ASSERT_EQ(printer_.Printed(), "a");
  // Read position 1, write position 3: every character first prints two.
  queue_.PrintText("XY");
  EXPECT_EQ(printer_.Printed(), "abcX");
  Drain();
  EXPECT_EQ(printer_.Printed(), "abcXY");
}

TEST_F(PrinterQueueTest, AReadPositionWrappingTo0WritesTwoCharacters) {
  FillToLastPosition();
  queue_.PrintText("!");   // stored at the last position
  queue_.PrintText("#$");  // stored at 0 and 1
  ASSERT_EQ(printer_.Printed().size(), 100u);
  // The read position stands at 100: each call writes one character until
  // the one at the last position, which brings the one at 0 with it.
  for (size_t position = 100; position < PrinterQueue::kLastPosition; ++position) {
    size_t before = printer_.Printed().size();
    queue_.PrintNextChar();
    ASSERT_EQ(printer_.Printed().size(), before + 1) << "at " << position;
  }
  size_t before = printer_.Printed().size();
  queue_.PrintNextChar();
  EXPECT_EQ(printer_.Printed().size(), before + 2);
  EXPECT_EQ(printer_.Printed().substr(before), "!#");
  queue_.PrintNextChar();
  EXPECT_EQ(printer_.Printed().substr(before), "!#$");
}

TEST_F(PrinterQueueTest, ALongReportComesOutWholeAndInOrder) {
  // Several times the ring, in pieces of the lengths a report uses: once
  // with nothing printed before the ring is full, once with the read
  // position moved off 0 early, so room is made all along.
  for (int first_turn_after : {-1, 3}) {
    CapturePrinter printer;
    PrinterQueue queue(&printer);
    queue.StartPrinting();
    std::string expected;
    const size_t lengths[] = {1, 41, 80, 255, 2, 17};
    for (int round = 0; round < 1600; ++round) {
      std::string piece = Numbered(lengths[round % 6], expected.size());
      expected += piece;
      queue.PrintText(piece);
      if (round == first_turn_after) queue.PrintNextChar();
    }
    ASSERT_GT(expected.size(), 3 * kRingSize);
    for (size_t i = 0; i < 2 * kRingSize && !queue.PrinterIdle(); ++i) queue.PrintNextChar();
    EXPECT_EQ(printer.Printed(), expected) << first_turn_after;
    ASSERT_EQ(printer.Jobs().size(), 1u);
    EXPECT_TRUE(printer.Jobs()[0].ended);
  }
}

TEST_F(PrinterQueueTest, TextLongerThanAShortStringIsQueuedInPieces) {
  queue_.StartPrinting();
  queue_.PrintText("abc");
  queue_.PrintNextChar();
  std::string text = Numbered(100000);
  queue_.PrintText(text);
  Drain();
  EXPECT_EQ(printer_.Printed(), "abc" + text);
}

TEST_F(PrinterQueueTest, AfterAFailedWriteTextIsDroppedUntilAWriteSucceeds) {
  queue_.StartPrinting();
  queue_.PrintText("abc");
  printer_.FailNextWrites(152, 1);
  queue_.PrintNextChar();
  EXPECT_EQ(queue_.PrinterError(), 152);

  queue_.PrintText("lost");
  queue_.PrintNextChar();  // "b" goes out
  EXPECT_EQ(queue_.PrinterError(), 0);
  queue_.PrintText("kept");
  Drain();

  EXPECT_EQ(printer_.Printed(), "bckept");
  ASSERT_EQ(printer_.Jobs().size(), 1u);
  EXPECT_EQ(printer_.Jobs()[0].failed, 1u);
  EXPECT_EQ(printer_.Jobs()[0].dropped, 4u);
}

TEST_F(PrinterQueueTest, EveryWriteReplacesTheErrorAndQueuedTextGoesOnBeingWritten) {
  queue_.StartPrinting();
  queue_.PrintText("abcd");
  printer_.FailNextWrites(5, 2);
  queue_.PrintNextChar();
  queue_.PrintNextChar();
  EXPECT_EQ(queue_.PrinterError(), 5);
  queue_.PrintNextChar();
  EXPECT_EQ(queue_.PrinterError(), 0);
  Drain();
  EXPECT_EQ(printer_.Printed(), "cd");
}

TEST_F(PrinterQueueTest, AFailureWhileMakingRoomDropsTheRestOfTheText) {
  queue_.StartPrinting();
  queue_.PrintText("abc");
  queue_.PrintNextChar();
  printer_.FailNextWrites(152, 100);
  // The first character still goes in: the error is looked at before each
  // character, and it arrived while room was made for this one.
  queue_.PrintText("XYZ");
  EXPECT_EQ(queue_.PrinterError(), 152);
  printer_.FailNextWrites(0, 0);
  Drain();
  EXPECT_EQ(printer_.Printed(), "aX");
  EXPECT_EQ(printer_.Jobs()[0].dropped, 2u);
}

TEST_F(PrinterQueueTest, ASecondReportDiscardsTheRestOfTheFirst) {
  queue_.StartPrinting();
  queue_.PrintText("first");
  queue_.PrintNextChar();
  queue_.PrintNextChar();
  printer_.FailNextWrites(152, 1);
  queue_.PrintNextChar();
  ASSERT_NE(queue_.PrinterError(), 0);

  queue_.StartPrinting();
  EXPECT_EQ(queue_.PrinterError(), 0);
  queue_.PrintText("second");
  Drain();

  ASSERT_EQ(printer_.Jobs().size(), 2u);
  EXPECT_EQ(printer_.Jobs()[0].bytes, "fi");
  EXPECT_TRUE(printer_.Jobs()[0].ended);
  EXPECT_EQ(printer_.Jobs()[0].dropped, 2u);
  EXPECT_EQ(printer_.Jobs()[1].bytes, "second");
  EXPECT_TRUE(printer_.Jobs()[1].ended);
}

TEST_F(PrinterQueueTest, AJobEndsWhenTheReportHasDrained) {
  queue_.StartPrinting();
  // Room-making empties the queue again and again while the report is
  // still queueing; that must not end its job.
  for (int i = 0; i < 50; ++i) {
    queue_.PrintText("line of the report\r\n");
    if (i == 0) queue_.PrintNextChar();
  }
  ASSERT_EQ(printer_.Jobs().size(), 1u);
  EXPECT_FALSE(printer_.Jobs()[0].ended);
  while (printer_.Jobs()[0].bytes.size() < 50 * 20) {
    EXPECT_FALSE(printer_.Jobs()[0].ended);
    queue_.PrintNextChar();
  }
  EXPECT_TRUE(printer_.Jobs()[0].ended);
  for (int i = 0; i < 300; ++i) queue_.PrintNextChar();
  EXPECT_EQ(printer_.Jobs().size(), 1u);
}

TEST_F(PrinterQueueTest, AReportThatHasNotWrittenYetKeepsItsJobOpen) {
  queue_.StartPrinting();
  queue_.PrintNextChar();
  queue_.PrintText("late");
  Drain();
  ASSERT_EQ(printer_.Jobs().size(), 1u);
  EXPECT_EQ(printer_.Jobs()[0].bytes, "late");
  EXPECT_TRUE(printer_.Jobs()[0].ended);
}

TEST_F(PrinterQueueTest, ANewDeviceTakesOverTheRestOfTheQueue) {
  CapturePrinter other;
  queue_.StartPrinting();
  queue_.PrintText("abcd");
  queue_.PrintNextChar();
  queue_.SetDevice(&other);
  Drain();
  ASSERT_EQ(printer_.Jobs().size(), 1u);
  EXPECT_EQ(printer_.Jobs()[0].bytes, "a");
  EXPECT_TRUE(printer_.Jobs()[0].ended);
  ASSERT_EQ(other.Jobs().size(), 1u);
  EXPECT_EQ(other.Jobs()[0].bytes, "bcd");
  EXPECT_TRUE(other.Jobs()[0].ended);
}

TEST_F(PrinterQueueTest, WithoutADeviceWritesFail) {
  PrinterQueue queue;
  queue.StartPrinting();
  queue.PrintText("abc");
  queue.PrintNextChar();
  EXPECT_EQ(queue.PrinterError(), kPrinterNotOpen);
  queue.PrintText("dropped");
  for (int i = 0; i < 300; ++i) queue.PrintNextChar();
  EXPECT_TRUE(queue.PrinterIdle());
  EXPECT_EQ(queue.Watch().fd, -1);
}

// Room-making prints on an empty queue count as idle turns; a text of a
// short string's full length would otherwise let PrinterIdle report an idle
// printer with its last character still queued, and a quit would lose it.
TEST_F(PrinterQueueTest, PrinterIdleIsFalseWhileACharacterIsQueued) {
  queue_.StartPrinting();
  queue_.PrintText("ab");
  queue_.PrintNextChar();
  std::string text = Numbered(255);
  queue_.PrintText(text);
  EXPECT_EQ(printer_.Printed(), "ab" + text.substr(0, 254));
  EXPECT_FALSE(queue_.PrinterIdle());
  Drain();
  EXPECT_EQ(printer_.Printed(), "ab" + text);
}

// The printer's own target holds bytes back to write them in chunks. The
// clock stands still, so only the idle steps can get them out: none may be
// left behind once the printer is idle, and while any are held the
// program's wait must return at once.
TEST(PrinterQueueOnAFileTest, NoHeldByteIsLeftBehindOnceThePrinterIsIdle) {
  for (const size_t length : {size_t{11}, size_t{3 * 4096 + 5}}) {
    testing::TempDirectory directory;
    SettableClock clock;
    const std::string setting = "file:out.prn";
    auto getenv = [&](const char*) { return setting.c_str(); };
    std::unique_ptr<PrinterDevice> device = OpenPrinterDevice("LPT1", getenv, clock, directory.Path().string());
    PrinterQueue queue(device.get());
    const std::string text = Numbered(length);
    queue.StartPrinting();
    for (size_t at = 0; at < text.size(); at += 200) queue.PrintText(std::string_view(text).substr(at, 200));

    size_t steps = 0;
    for (; !queue.PrinterIdle() && steps < 2 * kRingSize; ++steps) {
      if (!queue.NeedsIdleSteps()) {
        const WatchedDescriptor watch = queue.Watch();
        ASSERT_GE(watch.fd, 0) << "after " << steps << " steps of " << length;
        pollfd ready{watch.fd, watch.events, 0};
        ASSERT_EQ(poll(&ready, 1, 0), 1) << "after " << steps << " steps of " << length;
      }
      queue.PrintNextChar();
    }
    ASSERT_TRUE(queue.PrinterIdle());
    const std::vector<uint8_t> printed = directory.ReadFile("out.prn");
    EXPECT_EQ(std::string(printed.begin(), printed.end()), text) << length;
    EXPECT_FALSE(device->HasBacklog());
  }
}

}  // namespace
}  // namespace pelkova
