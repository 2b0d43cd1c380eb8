/*
 * Checks the simulated radio by itself, so that link tests can build on it. Fault texts are parsed
 * and printed back; then whole frames are fed to the radio and their answers compared byte for
 * byte, with its memory and counters read directly where an answer cannot tell. The last test puts
 * the port and a settable clock in between and checks what arrives and when. Access must be opened
 * before a test can use the window, fetch or store.
 */
#include "tests/support/simulated_radio.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace pelkova::testing {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ParseFaultTest, ReadsTheKindAndItsSettings) {
  const std::optional<Fault> fault = ParseFault("late-reply,frames=data-read,block=5,skip=2,times=forever,delay=400");
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->kind, FaultKind::kLateReply);
  EXPECT_EQ(fault->frames, FrameKind::kDataRead);
  EXPECT_EQ(fault->block, 5);
  EXPECT_EQ(fault->skip, 2);
  EXPECT_EQ(fault->times, kForever);
  EXPECT_EQ(fault->delay_ms, 400);

  const std::optional<Fault> plain = ParseFault("hang-up");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->kind, FaultKind::kHangUp);
  EXPECT_EQ(plain->frames, FrameKind::kAny);
  EXPECT_EQ(plain->times, 1);

  // Each text breaks one rule. block=-1 is refused although -1 is the field's default: a fault for
  // all blocks leaves the key out.
  for (const char* bad :
       {"", "lost", "lost-reply,frames=nothing", "lost-reply,block", "lost-reply,block=-1", "error-reply,code=x",
        "lost-reply,colour=red", "corrupt-byte,xor=0", "corrupt-byte,xor=256"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseFault(bad).has_value());
  }
}

TEST(ParseFaultTest, ReadsBackTheTextOfAFault) {
  // These texts keep FaultText's key order and spell out no default, since only such texts come
  // back unchanged.
  for (const char* text : {"hang-up", "lost-reply,frames=id,times=forever", "error-reply,block=3,skip=1,code=17",
                           "corrupt-reply,frames=status,xor=64", "cut-reply,frames=data-read,times=2,byte=7",
                           "wrong-store,block=62,byte=31,xor=1", "late-reply,frames=block-number,delay=900",
                           "endless-status,times=20", "lost-byte,byte=5", "corrupt-byte,frames=access-read"}) {
    SCOPED_TRACE(text);
    const std::optional<Fault> fault = ParseFault(text);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(FaultText(*fault), text);
  }
}

// Frames fed byte by byte; the answer's bytes, or nothing.
Bytes Send(SimulatedRadio& radio, const Bytes& frame) {
  std::optional<RadioAnswer> answer;
  for (uint8_t byte : frame) {
    // Looks at the answer to the byte before, so only the last byte of a frame may bring one.
    EXPECT_FALSE(answer.has_value()) << "answered before the frame was complete";
    answer = radio.Receive(byte);
  }
  return answer ? answer->bytes : Bytes{};
}

TEST(SimulatedRadioTest, StartsBlankOrErased) {
  const SimulatedRadio blank;
  EXPECT_EQ(Bytes(blank.Memory().begin(), blank.Memory().end()), Bytes(kRadioMemorySize, 0x00));
  RadioSettings settings;
  settings.erased = true;
  const SimulatedRadio erased(settings);
  EXPECT_EQ(Bytes(erased.Memory().begin(), erased.Memory().end()), Bytes(kRadioMemorySize, 0xFF));
}

TEST(SimulatedRadioTest, LetsInOnlyThePatternItKnowsAndGuardsItsBlocks) {
  SimulatedRadio radio;
  EXPECT_EQ(Send(radio, {0x82, 0x00, 0x02}), (Bytes{0x43}));  // window read: access denied
  EXPECT_EQ(Send(radio, {0x41, 0x00, 0x00, 0x06, 1, 2, 3, 4, 5, 6}), (Bytes{0x80}));
  // The refused pattern comes back inverted: 01h as FEh, 06h as F9h.
  EXPECT_EQ(Send(radio, {0xC1, 0x00, 0x00, 0x06}), (Bytes{0x00, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9}));
  EXPECT_EQ(Send(radio, {0x02, 0x00, 0x00, 0x04}), (Bytes{0xC3}));  // open access refused
  Bytes pattern{0x41, 0x00, 0x00, 0x06};
  pattern.insert(pattern.end(), kDefaultAccessPattern.begin(), kDefaultAccessPattern.end());
  EXPECT_EQ(Send(radio, pattern), (Bytes{0x80}));
  EXPECT_EQ(Send(radio, {0x02, 0x00, 0x00, 0x04}), (Bytes{0xC0}));
  EXPECT_TRUE(radio.AccessOpen());
  EXPECT_EQ(Send(radio, {0x02, 0x00, 0x01, 64}), (Bytes{0xC2}));    // no block 64
  EXPECT_EQ(Send(radio, {0x09, 0x00, 0x00, 0x00}), (Bytes{0xC1}));  // no command 9
  // 80h says done, and 04h is still the last control carried out, as the refused frames in between
  // left it alone.
  EXPECT_EQ(Send(radio, {0xC2, 0x00, 0x00, 0x02}), (Bytes{0x00, 0x80, 0x04}));
}

TEST(SimulatedRadioTest, StoresAndFetchesBlocksThroughItsWindowAndShowsBusyPolls) {
  RadioSettings settings;
  settings.busy_polls = 2;
  SimulatedRadio radio(settings);
  Bytes pattern{0x41, 0x00, 0x00, 0x06};
  pattern.insert(pattern.end(), kDefaultAccessPattern.begin(), kDefaultAccessPattern.end());
  Send(radio, pattern);
  Send(radio, {0x02, 0x00, 0x00, 0x04});
  Send(radio, {0x02, 0x00, 0x01, 9});
  Bytes data{0x42, 0x00, 0x02, 32};
  for (int i = 0; i < 32; ++i) data.push_back(static_cast<uint8_t>(100 + i));
  EXPECT_EQ(Send(radio, data), (Bytes{0x80}));
  EXPECT_EQ(Send(radio, {0x02, 0x00, 0x00, 0x60}), (Bytes{0xC0}));
  // The store set the count to 2 again after the opening had done so, hence two busy reads before
  // 80h.
  EXPECT_EQ(Send(radio, {0xC2, 0x00, 0x00, 0x02}), (Bytes{0x00, 0x00, 0x60}));
  EXPECT_EQ(Send(radio, {0xC2, 0x00, 0x00, 0x02}), (Bytes{0x00, 0x00, 0x60}));
  EXPECT_EQ(Send(radio, {0xC2, 0x00, 0x00, 0x02}), (Bytes{0x00, 0x80, 0x60}));
  EXPECT_EQ(radio.StoredBlocks(), (std::vector<int>{9}));
  // The data started at 100, so byte 5 of the block is 105.
  EXPECT_EQ(radio.Memory()[9 * 32 + 5], 105);
  // A wrong store answers as a right one; only the memory tells.
  radio.AddFault(*ParseFault("wrong-store,block=9,byte=5"));
  Send(radio, {0x02, 0x00, 0x00, 0x40});  // a fetch is no store
  EXPECT_EQ(Send(radio, {0x02, 0x00, 0x00, 0x60}), (Bytes{0xC0}));
  // Without xor the change is FFh, which flips every bit: 69h (105) is stored as 96h.
  EXPECT_EQ(radio.Memory()[9 * 32 + 5], static_cast<uint8_t>(~105));
  EXPECT_EQ(radio.Memory()[9 * 32 + 6], 106);
  // A frame cut short by a break is forgotten.
  radio.Receive(0xC2);
  radio.Receive(0x00);
  radio.Break();
  // Address 7 is window byte 5. It still holds 105, because the wrong store changed only memory,
  // and access is still open after the break.
  EXPECT_EQ(Send(radio, {0x82, 0x00, 0x07}), (Bytes{0x40, 105}));
}

// The radio opened, with block 9 selected.
void OpenAtBlock9(SimulatedRadio& radio) {
  // The order matters: 04h is refused until the pattern has been written.
  Bytes pattern{0x41, 0x00, 0x00, 0x06};
  pattern.insert(pattern.end(), kDefaultAccessPattern.begin(), kDefaultAccessPattern.end());
  Send(radio, pattern);
  Send(radio, {0x02, 0x00, 0x00, 0x04});
  Send(radio, {0x02, 0x00, 0x01, 9});
}

TEST(SimulatedRadioTest, AChangedReplyOrACutAnswerLeavesTheFrameCarriedOut) {
  SimulatedRadio radio;
  for (size_t i = 0; i < radio.Memory().size(); ++i) radio.Memory()[i] = static_cast<uint8_t>(i);
  OpenAtBlock9(radio);
  // Added only after opening, whose control byte 04h would otherwise use up this fault.
  radio.AddFault(*ParseFault("corrupt-reply,frames=control,xor=3"));
  radio.AddFault(*ParseFault("cut-reply,frames=data-read,byte=2"));
  // Block 9 starts at 288, whose low byte is 20h.
  EXPECT_EQ(Send(radio, {0x02, 0x00, 0x00, 0x40}), (Bytes{0xC3}));  // reads as access denied, but fetched
  EXPECT_EQ(Send(radio, {0xC2, 0x00, 0x02, 0x04}), (Bytes{0x00, 0x20, 0x21}));
  // Both faults hit once by default, so the same read now comes back whole.
  EXPECT_EQ(Send(radio, {0xC2, 0x00, 0x02, 0x04}), (Bytes{0x00, 0x20, 0x21, 0x22, 0x23}));
  EXPECT_EQ(radio.Faults()[0].hits, 1);
  EXPECT_EQ(radio.Faults()[1].hits, 1);
}

// What the port's reader sees of one frame's answer, until the clock reaches
// the time given.
Bytes Exchange(SimulatedRadioPort& port, SettableClock& clock, const Bytes& frame, uint64_t wait_ns) {
  port.Write(frame);
  const uint64_t until = clock.MonotonicNanoseconds() + wait_ns;
  Bytes received;
  // A wait ends at the first byte due, so the loop reads and waits again until the time is up.
  // While bytes are due the clock stands still, and longer answers come in pieces of up to 16.
  while (clock.MonotonicNanoseconds() < until) {
    port.WaitReadable(until - clock.MonotonicNanoseconds());
    std::array<uint8_t, 16> chunk{};
    const size_t n = port.Read(chunk);
    received.insert(received.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
  }
  return received;
}

TEST(SimulatedRadioPortTest, TheShaperDecidesWhatOfEachAnswerArrivesAndWhen) {
  SimulatedRadio radio;
  SettableClock clock;
  SimulatedRadioPort port(radio, clock);
  const Bytes id_read{0xC0, 0x00, 0x00, 0x06};
  const Bytes id_answer{0x00, 'P', 'K', 'R', '2', '0', '1'};
  std::vector<std::function<void(RadioAnswer&)>> shapes{
      [](RadioAnswer&) {},
      [](RadioAnswer& answer) { answer.bytes.resize(3); },
      [](RadioAnswer& answer) { answer.bytes[2] = 'X'; },
      [](RadioAnswer& answer) { answer.bytes.clear(); },
      [](RadioAnswer& answer) { answer.delay_ns = 200'000'000; },
  };
  size_t next = 0;
  // Uses one shape per answer, in order; at() would throw on a sixth answer.
  port.SetAnswerShaper([&](RadioAnswer& answer) { shapes.at(next++)(answer); });
  EXPECT_EQ(Exchange(port, clock, id_read, 1'000'000), id_answer);
  EXPECT_EQ(Exchange(port, clock, id_read, 1'000'000), (Bytes{0x00, 'P', 'K'}));
  EXPECT_EQ(Exchange(port, clock, id_read, 1'000'000), (Bytes{0x00, 'P', 'X', 'R', '2', '0', '1'}));
  EXPECT_EQ(Exchange(port, clock, id_read, 1'000'000), Bytes{});
  EXPECT_EQ(Exchange(port, clock, id_read, 199'000'000), Bytes{}) << "a delayed answer is not there before its time";
  // An empty frame only listens. The answer was due 200 ms after its frame: 199 ms have passed,
  // and these 2 ms take the clock beyond it.
  EXPECT_EQ(Exchange(port, clock, {}, 2'000'000), id_answer);
  // The fourth answer was emptied on the line, yet its frame counts here.
  EXPECT_EQ(radio.FrameLog().size(), 5u) << "the radio carried out every frame";
}

}  // namespace
}  // namespace pelkova::testing
