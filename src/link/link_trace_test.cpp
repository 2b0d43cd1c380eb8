#include "link/link_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/radio_transfer.h"
#include "tests/support/simulated_link.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using testing::kDefaultAccessPattern;
using testing::ParseFault;
using testing::SimulatedLink;

struct TraceLine {
  double ms = -1;     // -1 for a header
  std::string event;  // what follows the time
};

std::vector<TraceLine> ReadTrace(const std::string& path) {
  std::ifstream file(path);
  std::vector<TraceLine> lines;
  for (std::string text; std::getline(file, text);) {
    TraceLine line;
    std::istringstream fields(text);
    if (text.starts_with(" ") && fields >> line.ms) {
      std::getline(fields >> std::ws, line.event);
    } else {
      line.event = text;
    }
    lines.push_back(line);
  }
  return lines;
}

std::string HexFrame(const std::vector<uint8_t>& bytes) {
  std::string text = ">";
  for (uint8_t byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", byte);
    text += hex;
  }
  return text;
}

// Where the events follow each other in the trace, from position from on; npos when they do not.
size_t FindSequence(const std::vector<TraceLine>& lines, const std::vector<std::string>& events, size_t from = 0) {
  for (size_t at = from; at + events.size() <= lines.size(); ++at) {
    bool match = true;
    for (size_t i = 0; i < events.size() && match; ++i) match = lines[at + i].event == events[i];
    if (match) return at;
  }
  return std::string::npos;
}

class LinkTraceTest : public ::testing::Test {
 protected:
  LinkTraceTest() {
    link_.clock.Set({2024, 5, 17, 10, 30, 0, 0});
    // Three blocks: NC and NG give T = 82.
    link_.radio.Memory()[header::kChannelCount.offset] = 1;
    link_.radio.Memory()[header::kGroupCount.offset] = 1;
  }

  int ReadRun() {
    RadioTransfer transfer(link_.driver);
    EXPECT_EQ(link_.driver.Trace().StartRun(RunKind::kRead), 0);
    transfer.OpenLink(1, kDefaultAccessPattern);
    RadioImage image;
    if (transfer.LinkAbort() == link_abort::kNone) transfer.ReadImage(image, [](int) {});
    link_.driver.Trace().EndRun(transfer.LinkAbort());
    return transfer.LinkAbort();
  }

  testing::TempDirectory directory_;
  const std::string path_ = directory_.Join("link.trace");
  SimulatedLink link_{{}, testing::kSimulatedPaths[0], {.roots = {}, .trace_path = path_}};
};

TEST_F(LinkTraceTest, EveryFrameReplyBreakRetryAndTimeOutOfARunIsTraced) {
  link_.radio.AddFault(*ParseFault("lost-reply,frames=id"));
  // The last byte of block 1 lost, after one that differs from it: a byte
  // lost before the break would have left a run that cannot be placed.
  link_.radio.Memory()[32 + 30] = 0x5A;
  link_.radio.AddFault(*ParseFault("lost-byte,frames=data-read,block=1,byte=31"));
  link_.radio.AddFault(*ParseFault("error-reply,frames=block-number,block=2,code=2"));
  ASSERT_EQ(ReadRun(), link_abort::kNone);

  const std::vector<TraceLine> lines = ReadTrace(path_);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front().event, "2024-05-17 10:30:00 read COM1 /sim/com1 -> /sim/com1");
  EXPECT_EQ(lines.front().ms, -1);
  EXPECT_EQ(lines[1].ms, 0.0);
  EXPECT_EQ(lines.back().event, "end: done");
  for (size_t i = 2; i < lines.size(); ++i) EXPECT_GE(lines[i].ms, lines[i - 1].ms) << i;

  // Every frame the radio got, in order, and nothing else.
  std::vector<std::string> sent;
  for (const TraceLine& line : lines) {
    if (line.event.starts_with(">")) sent.push_back(line.event);
  }
  std::vector<std::string> received_by_radio;
  for (const std::vector<uint8_t>& frame : link_.radio.FrameLog()) received_by_radio.push_back(HexFrame(frame));
  EXPECT_EQ(sent, received_by_radio);

  // The identification asked for, no answer in time, asked again after the break.
  EXPECT_EQ(FindSequence(lines, {"> C0 00 00 06", "time-out", "retry: no reply", "break", "> C0 00 00 06",
                                 "< 00 50 4B 52 32 30 31"}),
            1u);
  EXPECT_NEAR(lines[2].ms, 5 * 54.9, 55.0) << "five ticks";
  // The last byte of the window (address 2 + 31) missing is asked for alone.
  EXPECT_NE(FindSequence(lines, {"time-out", "retry: data byte missing", "break", "> 82 00 21"}), std::string::npos);
  // A refused block number is sent again.
  const size_t refused =
      FindSequence(lines, {"> 02 00 01 02", "< C2", "retry: error reply 2", "break", "> 02 00 01 02"});
  EXPECT_NE(refused, std::string::npos);
}

TEST_F(LinkTraceTest, EachRunIsAppendedWithAHeaderOfItsOwn) {
  ASSERT_EQ(ReadRun(), link_abort::kNone);
  link_.radio.AddFault(*ParseFault("lost-reply,times=forever"));
  EXPECT_EQ(ReadRun(), link_abort::kLinkFailure);
  std::vector<std::string> headers;
  std::vector<std::string> ends;
  for (const TraceLine& line : ReadTrace(path_)) {
    if (line.ms < 0) headers.push_back(line.event);
    if (line.event.starts_with("end")) ends.push_back(line.event);
  }
  EXPECT_EQ(headers.size(), 2u);
  EXPECT_EQ(ends, (std::vector<std::string>{"end: done", "end: failed, LinkAbort 1"}));
}

TEST(LinkTraceSettingTest, TheFileIsNamedByPelkovaTrace) {
  EXPECT_EQ(TraceSetting([](const char* name) { return std::string(name) == "PELKOVA_TRACE" ? "/tmp/t" : nullptr; }),
            "/tmp/t");
  EXPECT_EQ(TraceSetting([](const char*) -> const char* { return nullptr; }), "");
}

}  // namespace
}  // namespace pelkova
