/*
 * Runs RadioTransfer against a simulated serial link and radio, and judges a run from both ends:
 * its outcome, failure, progress and image on one side, the radio's memory, control bytes, stored
 * blocks and access register on the other. Images come from seeded random bytes, and faults are
 * planted in the radio as short text descriptions before the link is opened. A test then opens the
 * link, reads or programs an image, and compares what arrived. RadioTransferTest and its fault
 * matrix work with backups off, so programming stores each block without looking at the radio
 * first. SafeTransferTest mostly turns backups on and keeps them in memory, which shows what was
 * saved and whether it was saved before the first store.
 */
#include "link/radio_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "tests/support/simulated_link.h"
#include "tests/support/simulated_radio.h"

namespace pelkova {
namespace {

using testing::kDefaultAccessPattern;
using testing::ParseFault;
using testing::SimulatedLink;
using Bytes = std::vector<uint8_t>;

// SimulatedLink::Elapsed() is compared with multiples of this, so the time limits below are
// counted in nanoseconds of the simulated link.
constexpr uint64_t kSecond = 1'000'000'000ull;

// Random contents with the given counts and a valid checksum.
void FillImage(std::span<uint8_t> bytes, int channels, int groups, unsigned seed) {
  // The C++ standard fixes the output of mt19937 for a given seed, so a seed stands for the same
  // bytes in each run. Tests that need two different images give them different seeds.
  std::mt19937 random(seed);
  // 2016 is 63 blocks of 32 bytes, the most an image can fill. The radio's last block, bytes 2016
  // to 2047, keeps what it held before.
  for (size_t i = 0; i < 2016; ++i) bytes[i] = static_cast<uint8_t>(random());
  // The counts go in after the random bytes, which would otherwise overwrite them. They decide how
  // long the image is and so where its checksum lies.
  bytes[header::kChannelCount.offset] = static_cast<uint8_t>(channels);
  bytes[header::kGroupCount.offset] = static_cast<uint8_t>(groups);
}

// The checksum comes last because it covers the bytes just filled in. A test that changes the
// image afterwards has to compute it again if the image is to count as intact.
RadioImage MakeImage(int channels, int groups, unsigned seed) {
  RadioImage image;
  FillImage(image.Bytes(), channels, groups, seed);
  image.ComputeChecksum(true);
  return image;
}

// Returns a copy, so that two blocks can be compared with EXPECT_EQ and a failure prints their
// bytes. The block must lie wholly within the span: block 62 covers bytes 1984 to 2015.
Bytes Block(std::span<const uint8_t> bytes, int block) {
  const auto part = bytes.subspan(kBlockSize * static_cast<size_t>(block), kBlockSize);
  return {part.begin(), part.end()};
}

// The count is min(T, 2000) divided by 32 and rounded up. T = 82 gives 2.56 and so 3 blocks, T =
// 110 gives 3.44 and so 4. A T of 2002 is cut to 2000, which is 62.5 blocks and so 63, the same as
// for 1998.
TEST(BlockCountTest, CoversTheMeaningfulBytesUpTo2000) {
  RadioImage image;
  struct Case {
    int channels;
    int groups;
    int blocks;
  };
  // The T values in these rows fit 38 bytes plus 16 for each channel and 28 for each group: 119
  // channels and 2 groups make 38 + 1904 + 56 = 1998.
  const std::vector<Case> cases{
      {1, 1, 3},       // T = 82
      {1, 2, 4},       // T = 110
      {119, 2, 63},    // T = 1998
      {120, 1, 63},    // T = 1986
      {121, 1, 63},    // T = 2002, above the limit
      {255, 255, 63},  // a header no image can have
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    // Only the two counts matter to BlockCount, so the rest of the image is left alone and no
    // checksum is computed.
    image[header::kChannelCount.offset] = static_cast<uint8_t>(c.channels);
    image[header::kGroupCount.offset] = static_cast<uint8_t>(c.groups);
    EXPECT_EQ(BlockCount(image), c.blocks);
  }
}

// One of three is 33.3 and goes down, two of three is 66.7 and goes up. The case of 1 of 8 is the
// one that tells rounding halves up from cutting off, which would give 12.
TEST(PercentTest, IsTheNearestWholePercent) {
  EXPECT_EQ(Percent(1, 3), 33);
  EXPECT_EQ(Percent(2, 3), 67);
  EXPECT_EQ(Percent(3, 3), 100);
  EXPECT_EQ(Percent(1, 8), 13);  // 12.5, half up
}

// A null pointer means that the radio's contents are unknown, and then each of the 63 blocks has
// to be stored. With contents known, the list shrinks to the differences and may be empty.
TEST(BlocksToStoreTest, EveryBlockWithoutTheRadiosMemoryElseOnlyThoseThatDiffer) {
  const RadioImage image = MakeImage(120, 1, 40);
  std::vector<int> all(63);
  for (int b = 0; b < 63; ++b) all[static_cast<size_t>(b)] = b;
  EXPECT_EQ(BlocksToStore(image, nullptr), all);

  RadioMemory held;
  // Copies all 2048 bytes, the 64th block included, so that the only differences are those made
  // below.
  std::copy_n(image.Bytes().begin(), kMemorySize, held.bytes.begin());
  held.blocks = 63;
  EXPECT_EQ(BlocksToStore(image, &held), std::vector<int>{});
  held.bytes[31] ^= 1;       // the last byte of block 0
  // Byte 1000 lies in block 31, since 31 * 32 = 992 and block 32 starts at 1024. Byte 31 above
  // checks the upper edge of block 0: a comparison one byte short would miss it.
  held.bytes[1000] ^= 1;     // in block 31
  held.bytes[63 * 32] ^= 1;  // past the image: no block of it
  EXPECT_EQ(BlocksToStore(image, &held), (std::vector<int>{0, 31}));
  // Blocks 60 to 62 still have equal bytes in held, but bytes that were not read prove nothing
  // about the radio. They must be listed all the same.
  held.blocks = 60;  // the read did not reach the last three
  EXPECT_EQ(BlocksToStore(image, &held), (std::vector<int>{0, 31, 60, 61, 62}));
}

class RadioTransferTest : public ::testing::Test {
 protected:
  // With one busy answer, a control is reported done at the second status read. The tests
  // therefore pass through the polling loop and not just through its first read.
  RadioTransferTest() { link_.radio.SetBusyPolls(1); }

  // Used by the tests that need an opened access before the part they examine. A planted fault on
  // the identification or access frames acts here already, so AddFault has to come before Open.
  void Open() {
    transfer_.OpenLink(1, kDefaultAccessPattern);
    EXPECT_EQ(transfer_.LinkAbort(), link_abort::kNone);
  }
  // Fills the whole simulated memory, so the radio also holds random bytes past the end of a short
  // image. A read that goes too far then brings them in and can be noticed.
  void RadioHolds(const RadioImage& image) {
    std::copy_n(image.Bytes().begin(), link_.radio.Memory().size(), link_.radio.Memory().begin());
  }
  // The returned function holds a pointer to the fixture and appends to progress_, so the figures
  // of several runs in one test would follow each other in the same list.
  RadioTransfer::Progress Record() {
    return [this](int percent) { progress_.push_back(percent); };
  }

  SimulatedLink link_;
  RadioTransfer transfer_{link_.driver};
  std::vector<int> progress_;
};

// After opening, 0x04 is the sole control byte sent: the access check itself works through other
// frames. A divisor of 11 is the line speed the radio expects.
TEST_F(RadioTransferTest, OpeningPassesTheAccessCheckAndOpensTheAccess) {
  Open();
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kNone);
  EXPECT_TRUE(link_.radio.AccessOpen());
  EXPECT_EQ(link_.port.Divisor(), 11);
  EXPECT_EQ(link_.radio.Controls(), (Bytes{0x04}));
}

// Control 0x04 must not go out after a refused pattern, hence the empty control list. LinkError()
// still says kNoReply here, so the refusal can be told from a silent radio only by
// Failure().cause.
TEST_F(RadioTransferTest, ARadioThatReadsTheWrongPatternBackFailsTheRun) {
  transfer_.OpenLink(1, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kLinkFailure);
  EXPECT_EQ(transfer_.Frames().LinkError(), link_error::kNoReply);
  EXPECT_EQ(transfer_.Failure().cause, FailureCause::kAccessRefused);
  EXPECT_EQ(transfer_.Failure().step.kind, LinkStep::Kind::kAccessCheck);
  EXPECT_FALSE(link_.radio.AccessOpen());
  EXPECT_TRUE(link_.radio.Controls().empty());
}

// The simulated link has no device behind COM 2. The failure carries the system's reason and the
// device path for the message, and its step is kNone because no frame was sent. No time passes, so
// nothing is retried or waited for.
TEST_F(RadioTransferTest, ADeviceThatCannotBeOpenedFailsTheRunAtOnceNamingIt) {
  transfer_.OpenLink(2, kDefaultAccessPattern);
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kLinkFailure);
  const LinkFailure& failure = transfer_.Failure();
  EXPECT_EQ(failure.cause, FailureCause::kPortNotOpened);
  EXPECT_EQ(failure.code, ENOENT);
  EXPECT_EQ(failure.port, 2);
  EXPECT_EQ(failure.device, "/sim/com2");
  EXPECT_EQ(failure.step.kind, LinkStep::Kind::kNone);
  EXPECT_EQ(link_.Elapsed(), 0u);
}

// What the radio does wrong before any block moves, and how the run tells it.
TEST(OpeningFailureTest, EachCauseIsToldApartAtItsStep) {
  using Kind = LinkStep::Kind;
  // One row per way the opening can go wrong: the fault to plant, then the cause, step and radio
  // error code the run must report. A code of 0 means that the radio sent none.
  struct Case {
    const char* fault;
    FailureCause cause;
    Kind step;
    int code;
  };
  // The first row hits all frames, and the identification is the first one sent, so silence there
  // means that no radio answers. The same silence at the access read-back is kNoReply, because the
  // radio has already identified itself. The fault on control frames strikes the 0x04 that opens
  // the access, which belongs to the access check as well.
  const Case cases[] = {
      {"lost-reply,times=forever", FailureCause::kNoAnswer, Kind::kIdentification, 0},
      {"lost-byte,frames=id,byte=0,times=forever", FailureCause::kDataMissing, Kind::kIdentification, 0},
      {"error-reply,frames=id,code=1,times=forever", FailureCause::kErrorReply, Kind::kIdentification, 1},
      {"lost-reply,frames=access-read,times=forever", FailureCause::kNoReply, Kind::kAccessCheck, 0},
      {"error-reply,frames=control,code=3,times=forever", FailureCause::kErrorReply, Kind::kAccessCheck, 3},
      {"endless-status,times=forever", FailureCause::kNotDone, Kind::kAccessCheck, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Each row gets its own link, since a fault with times=forever would stay in the radio and
    // spoil the next row.
    SimulatedLink link;
    link.radio.AddFault(*ParseFault(c.fault));
    RadioTransfer transfer(link.driver);
    transfer.OpenLink(1, kDefaultAccessPattern);
    EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
    EXPECT_EQ(transfer.Failure().cause, c.cause);
    EXPECT_EQ(transfer.Failure().step.kind, c.step);
    EXPECT_EQ(transfer.Failure().code, c.code);
    // Retries and polls must come to an end even for a fault that does not stop. The limit is on
    // the simulated time, so the test itself need not wait.
    EXPECT_LT(link.Elapsed(), 10 * kSecond);
  }
}

TEST_F(RadioTransferTest, ANewRunForgetsTheFailureOfTheLastOne) {
  transfer_.OpenLink(2, kDefaultAccessPattern);
  ASSERT_EQ(transfer_.Failure().cause, FailureCause::kPortNotOpened);
  // Without this call the old cause would stay, because Fail keeps the first failure of a run, and
  // the refused access below would still be reported as an unopened port.
  transfer_.StartRun();
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kNone);
  EXPECT_EQ(transfer_.Failure().cause, FailureCause::kNone);
  transfer_.OpenLink(1, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(transfer_.Failure().cause, FailureCause::kAccessRefused);
  transfer_.Fail({.cause = FailureCause::kNoReply});
  EXPECT_EQ(transfer_.Failure().cause, FailureCause::kAccessRefused) << "the first failure is the one kept";
}

// The limit counts status reads, not busy answers. With 4 busy answers the fifth read says done
// and 5 polls are enough; with 5 busy answers the done would come at the sixth read, which is not
// made.
TEST_F(RadioTransferTest, AStatusThatIsNotDoneWithinItsPollsFailsTheRun) {
  Open();
  // Done at the fifth read: in time. Done at the sixth: one read too many.
  link_.radio.SetBusyPolls(4);
  transfer_.PollControl(0x40, 5);
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kNone);
  link_.radio.SetBusyPolls(5);
  transfer_.PollControl(0x40, 5);
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kLinkFailure);
}

// T = 82 for one channel and one group, so the image ends within block 2. The progress is 1, 2 and
// 3 of 3 blocks: 33.3, 66.7 and 100, rounded to whole percents.
TEST_F(RadioTransferTest, AReadOfAFreshSizedRadioTakesThreeBlocksIn33_67_100) {
  RadioHolds(MakeImage(1, 1, 7));
  RadioImage image;
  image[header::kChannelCount.offset] = 1;
  image[header::kGroupCount.offset] = 1;
  Open();
  transfer_.ReadImage(image, Record());
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kNone);
  EXPECT_EQ(progress_, (std::vector<int>{33, 67, 100}));
  for (int b = 0; b < 3; ++b) EXPECT_EQ(Block(image.Bytes(), b), Block(link_.radio.Memory(), b));
  // The radio has random bytes in block 3, so zeros here show that the read stopped after block 2
  // and that nothing past the image was copied.
  EXPECT_EQ(Block(image.Bytes(), 3), Bytes(32, 0));
  EXPECT_TRUE(image.ComputeChecksum(false));
  // The read ends the radio's read mode, finishes and closes the access.
  EXPECT_EQ(link_.radio.Controls().back(), 0x00);
  // An access register of six zero bytes is the closed state that CloseAccess writes.
  EXPECT_EQ(link_.radio.AccessRegister(), AccessPattern{});
}

// The size of the read must follow the radio's counts, not those already in the image. Once block
// 1 has brought 120 channels and 1 group, the total goes from 3 to 63 blocks.
TEST_F(RadioTransferTest, ARadioWithALargerImageThanTheOneInMemoryIsReadCompletely) {
  const RadioImage radio_image = MakeImage(120, 1, 11);
  RadioHolds(radio_image);
  RadioImage image;  // NC and NG 1: three blocks, until block 1 brings the radio's counts
  image[header::kChannelCount.offset] = 1;
  image[header::kGroupCount.offset] = 1;
  Open();
  transfer_.ReadImage(image, Record());
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kNone);
  ASSERT_EQ(progress_.size(), 63u);
  EXPECT_EQ(progress_.front(), 33);  // block 0 does not hold the counts yet
  // Two of 63 blocks is 3.2 percent, so the figure falls from 33 to 3 when the true total is
  // known.
  EXPECT_EQ(progress_[1], 3);
  EXPECT_EQ(progress_.back(), 100);
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + 2016, radio_image.Bytes().begin()));
  EXPECT_TRUE(image.ComputeChecksum(false));
}

// The radio starts out blank and backups are off, so the stored blocks must be 0 to 62 in
// ascending order, each one once. A retry that stored a block again would show up as a duplicate
// in StoredBlocks.
TEST_F(RadioTransferTest, ProgrammingStoresEveryBlockInOrder) {
  const RadioImage image = MakeImage(120, 1, 5);
  Open();
  transfer_.ProgramImage(image, Record());
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kNone);
  std::vector<int> all(63);
  for (int b = 0; b < 63; ++b) all[static_cast<size_t>(b)] = b;
  EXPECT_EQ(link_.radio.StoredBlocks(), all);
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + 2016, link_.radio.Memory().begin()));
  EXPECT_EQ(progress_.back(), 100);
  EXPECT_EQ(link_.radio.Controls().back(), 0x00);
}

// The radio holds exactly this image already, yet all three blocks are stored, since a comparison
// needs the read that comes with backups. The controls show the order: open, three stores, three
// fetches for the read-back, finish. Stores and read-backs share one progress scale of 6 steps, so
// the first figure is 1 of 6, 16.7, rounded to 17.
TEST_F(RadioTransferTest, WithoutBackupsEveryBlockIsStoredThenEveryBlockReadBack) {
  const RadioImage image = MakeImage(1, 1, 41);
  RadioHolds(image);  // what the radio holds is not looked at
  Open();
  transfer_.ProgramImage(image, Record());
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kNone);
  EXPECT_EQ(link_.radio.StoredBlocks(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(link_.radio.Controls(), (Bytes{0x04, 0x60, 0x60, 0x60, 0x40, 0x40, 0x40, 0x00}));
  EXPECT_EQ(progress_, (std::vector<int>{17, 33, 50, 67, 83, 100}));
  EXPECT_EQ(transfer_.BlocksWritten(), 3);
}

// The fix: a block number the radio never took must not let it store (or
// fetch) the block selected before.
TEST_F(RadioTransferTest, ABlockNumberWriteThatFailsEveryTryEndsTheProgramming) {
  const RadioImage image = MakeImage(120, 1, 3);
  // Three refusals use up the three tries a block-number frame has. With two, the third try would
  // succeed and the run would complete.
  link_.radio.AddFault(*ParseFault("error-reply,frames=block-number,block=7,times=3,code=17"));
  Open();
  transfer_.ProgramImage(image, Record());
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kLinkFailure);
  EXPECT_EQ(link_.radio.StoredBlocks(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // Block 6 is still the selected one when selecting block 7 fails. A store control sent then
  // would put bytes meant for block 7 over it.
  EXPECT_EQ(Block(link_.radio.Memory(), 6), Block(image.Bytes(), 6));
}

// The same rule when reading: a fetch after the failed selection would bring block 6 again and
// pass it off as block 7.
TEST_F(RadioTransferTest, ABlockNumberWriteThatFailsEveryTryEndsTheRead) {
  const RadioImage radio_image = MakeImage(120, 1, 4);
  RadioHolds(radio_image);
  link_.radio.AddFault(*ParseFault("lost-reply,frames=block-number,block=7,times=3"));
  RadioImage image = MakeImage(1, 1, 99);
  Open();
  transfer_.ReadImage(image, Record());
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kLinkFailure);
  // Progress is reported after the failing block too, so blocks 0 to 7 give 8 figures.
  EXPECT_EQ(progress_.size(), 8u);
}

// Memory that holds no image: blank, erased, garbage, or counts whose
// checksum lies past the 63 blocks a read brings in. The radio answers
// every frame; the read ends as a failure and the image is as it was.
TEST_F(RadioTransferTest, ARadioThatHoldsNoImageFailsTheReadAndTheImageStaysAsItWas) {
  // The row's blocks field is how many blocks the read goes through before the contents are
  // judged, seen from the number of progress figures.
  struct Case {
    const char* what;
    std::function<void(std::span<uint8_t>)> fill;
    size_t blocks;
  };
  // Counts of 0 leave T at 38 bytes, hence 2 blocks for a blank radio. Counts of 255 put T far
  // above 2000 and the read stops at 63 blocks. With 122 channels and 1 group T is 2018, so the
  // checksum lies at bytes 2016 and 2017, just behind the last byte that a read of 63 blocks
  // brings.
  const Case cases[] = {
      {"blank", [](std::span<uint8_t> m) { std::fill(m.begin(), m.end(), 0x00); }, 2},
      {"erased", [](std::span<uint8_t> m) { std::fill(m.begin(), m.end(), 0xFF); }, 63},
      {"garbage counts", [](std::span<uint8_t> m) { FillImage(m, 255, 255, 8); }, 63},
      {"checksum past block 62", [](std::span<uint8_t> m) { FillImage(m, 122, 1, 9); }, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedLink link;
    c.fill(link.radio.Memory());
    RadioTransfer transfer(link.driver);
    // The image in memory is a valid one with counts unlike any in the table, so that even a
    // partial overwrite shows when all its bytes are compared.
    const RadioImage before = MakeImage(3, 2, 12);
    RadioImage image = before;
    std::vector<int> progress;
    transfer.OpenLink(1, kDefaultAccessPattern);
    transfer.ReadImage(image, [&progress](int percent) { progress.push_back(percent); });
    EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
    EXPECT_EQ(transfer.Failure().cause, FailureCause::kNoRadioData);
    // All frames were answered, so there is no block to blame and the step stays kNone.
    EXPECT_EQ(transfer.Failure().step.kind, LinkStep::Kind::kNone);
    EXPECT_EQ(progress.size(), c.blocks);
    EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().end(), before.Bytes().begin()));
    // The radio was left as after any read.
    const Bytes& controls = link.radio.Controls();
    ASSERT_GE(controls.size(), 2u);
    // 0x05 ends the read and 0x00 finishes. Both must be sent although the contents are refused,
    // or the radio would be left in its read mode.
    EXPECT_EQ(Bytes(controls.end() - 2, controls.end()), (Bytes{0x05, 0x00}));
    EXPECT_EQ(link.radio.AccessRegister(), AccessPattern{});
  }
}

// Block 1 brings the counts. When it fails, what the transfer buffer held
// lands there, and an image with those counts cannot be taken.
TEST_F(RadioTransferTest, AReadThatFailsBeforeTheCountsCameLeavesTheImageAsItWas) {
  link_.radio.AddFault(*ParseFault("lost-reply,frames=data-read,block=1,times=forever"));
  const RadioImage before = MakeImage(1, 1, 13);
  RadioImage image = before;
  Open();
  transfer_.ReadImage(image, Record());
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kLinkFailure);
  EXPECT_EQ(transfer_.Failure().cause, FailureCause::kNoReply);
  EXPECT_EQ(transfer_.Failure().step.kind, LinkStep::Kind::kBlock);
  // LinkStep counts blocks from 1 while the fault text counts from 0, so the fault at block 1 is
  // reported as block 2.
  EXPECT_EQ(transfer_.Failure().step.block, 2);
  EXPECT_EQ(transfer_.Failure().step.blocks, 0) << "the radio's size was not known yet";
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().end(), before.Bytes().begin()));
}

// Each fault once is taken care of by the retries; persistently it ends the
// run as a link failure in good time, with the image as far as it came.
struct FaultCase {
  std::string name;
  bool program;
  // The kind of fault, then what it is limited to: the kind of frame, the block being worked on
  // and the byte in the reply. It strikes once unless times says otherwise.
  std::string fault;
  bool completes;
  // Counted from 0, as in the fault text; the test adds 1 for the step in the failure.
  int failing_block = 0;  // for a failure: the block the run stopped at
  FailureCause cause = FailureCause::kNone;
  LinkStep::Kind step = LinkStep::Kind::kBlock;
  int code = 0;  // the radio's error code
};

// Takes the link and the transfer from RadioTransferTest, so each case starts with a new radio
// that answers busy once per control and with backups off.
class FaultMatrixTest : public RadioTransferTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultMatrixTest, EndsAsTheRetriesAllow) {
  const FaultCase& c = GetParam();
  const RadioImage source = MakeImage(120, 1, 21);
  const RadioImage old_image = MakeImage(1, 1, 22);
  // For a read, the image starts as a different valid one, so that an untouched image can be told
  // from one that was partly filled. For programming, the radio's memory stays zero, which does
  // the same for blocks that were not stored.
  RadioImage image = c.program ? source : old_image;
  if (!c.program) RadioHolds(source);
  link_.radio.AddFault(*ParseFault(c.fault));
  Open();
  if (c.program) {
    transfer_.ProgramImage(image, Record());
  } else {
    transfer_.ReadImage(image, Record());
  }
  EXPECT_LT(link_.Elapsed(), 10 * kSecond);
  if (c.completes) {
    EXPECT_EQ(transfer_.LinkAbort(), link_abort::kNone);
    EXPECT_EQ(progress_.back(), 100);
    // The copy to judge is the one at the receiving end: the radio's memory after programming, the
    // image after a read.
    const std::span<const uint8_t> result = c.program ? link_.radio.Memory() : image.Bytes();
    EXPECT_TRUE(std::equal(result.begin(), result.begin() + 2016, source.Bytes().begin()));
    return;
  }
  EXPECT_EQ(transfer_.LinkAbort(), link_abort::kLinkFailure);
  const int b = c.failing_block;
  const LinkFailure& failure = transfer_.Failure();
  EXPECT_EQ(failure.cause, c.cause);
  EXPECT_EQ(failure.code, c.code);
  EXPECT_EQ(failure.step.kind, c.step);
  EXPECT_EQ(failure.step.block, b + 1);
  EXPECT_EQ(failure.step.blocks, 63);
  // One figure for each finished block and one for the failing block. A run that went on after its
  // failure would have reported more.
  ASSERT_EQ(progress_.size(), static_cast<size_t>(b + 1));
  if (c.program) {
    for (int before = 0; before < b; ++before) {
      EXPECT_EQ(Block(link_.radio.Memory(), before), Block(source.Bytes(), before)) << "block " << before;
    }
    EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().end(), source.Bytes().begin()));
    // Zeros are the radio's starting contents, so they prove that nothing was stored past the
    // failing block. That block itself is in neither loop, as the radio may or may not have stored
    // it, depending on which frame the fault struck.
    for (int after = b + 1; after < 63; ++after) EXPECT_EQ(Block(link_.radio.Memory(), after), Bytes(32, 0));
  } else {
    // Not a block of what came before the failure reaches the image.
    EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().end(), old_image.Bytes().begin()));
  }
}

// Pairs each fault that strikes once with the same kind striking until the tries run out. While
// programming, a refused block number or data write is reported at kBlock, but a refused store
// control or an endless status at kStoreStatus. The busy cases fix a lower bound for the polls: a
// fetch must outlast 20 extra busy answers and a store 90. A hang-up needs no times, since the
// radio stays silent after it. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMatrixTest,
    ::testing::Values(
        FaultCase{"ReadLostReplyOnce", false, "lost-reply,frames=data-read,block=5", true, 0},
        FaultCase{"ReadLostReplyAlways", false, "lost-reply,frames=data-read,block=5,times=forever", false, 5,
                  FailureCause::kNoReply},
        FaultCase{"ReadErrorReplyOnce", false, "error-reply,frames=status,block=9,code=17", true, 0},
        FaultCase{"ReadErrorReplyAlways", false, "error-reply,frames=control,block=9,code=1,times=forever", false, 9,
                  FailureCause::kErrorReply, LinkStep::Kind::kBlock, 1},
        FaultCase{"ReadLostLastByteOnce", false, "lost-byte,frames=data-read,block=3,byte=31", true, 0},
        FaultCase{"ReadLostByteAlways", false, "lost-byte,frames=data-read,block=3,byte=0,times=forever", false, 3,
                  FailureCause::kDataMissing},
        FaultCase{"ReadLateReplyOnce", false, "late-reply,frames=data-read,block=2,delay=300", true, 0},
        FaultCase{"ReadLateReplyAlways", false, "late-reply,frames=block-number,block=4,times=forever", false, 4,
                  FailureCause::kNoReply},
        FaultCase{"ReadBusyStatusForAWhile", false, "endless-status,block=6,times=20", true, 0},
        FaultCase{"ReadEndlessStatus", false, "endless-status,block=6,times=forever", false, 6, FailureCause::kNotDone},
        FaultCase{"ReadHangUp", false, "hang-up,frames=data-read,block=10", false, 10, FailureCause::kNoReply},
        FaultCase{"ReadIdentificationLostOnce", false, "lost-reply,frames=id", true, 0},
        FaultCase{"ReadAccessReadBackLostOnce", false, "lost-byte,frames=access-read,byte=5", true, 0},
        FaultCase{"ProgramLostReplyOnce", true, "lost-reply,frames=data-write,block=5", true, 0},
        FaultCase{"ProgramLostReplyAlways", true, "lost-reply,frames=data-write,block=5,times=forever", false, 5,
                  FailureCause::kNoReply},
        FaultCase{"ProgramErrorReplyOnce", true, "error-reply,frames=control,block=7,code=2", true, 0},
        FaultCase{"ProgramErrorReplyAlways", true, "error-reply,frames=data-write,block=8,code=3,times=forever", false,
                  8, FailureCause::kErrorReply, LinkStep::Kind::kBlock, 3},
        FaultCase{"ProgramLostStatusByteOnce", true, "lost-byte,frames=status,block=4,byte=1", true, 0},
        FaultCase{"ProgramCorruptStatusByteOnce", true, "corrupt-byte,frames=status,block=4,byte=0", true, 0},
        FaultCase{"ProgramLateReplyOnce", true, "late-reply,frames=status,block=12,delay=300", true, 0},
        FaultCase{"ProgramBusyStatusForAWhile", true, "endless-status,block=30,times=90", true, 0},
        FaultCase{"ProgramEndlessStatus", true, "endless-status,block=30,times=forever", false, 30,
                  FailureCause::kNotDone, LinkStep::Kind::kStoreStatus},
        FaultCase{"ProgramHangUp", true, "hang-up,frames=data-write,block=20", false, 20, FailureCause::kNoReply},
        FaultCase{"ProgramBlockNumberRefused", true, "error-reply,frames=block-number,block=7,times=3,code=17", false,
                  7, FailureCause::kErrorReply, LinkStep::Kind::kBlock, 17},
        FaultCase{"ProgramStoreRefused", true, "error-reply,frames=control,block=12,code=2,times=forever", false, 12,
                  FailureCause::kErrorReply, LinkStep::Kind::kStoreStatus, 2}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// Every frame is tried as often as its kind allows: one refusal fewer than
// its tries is recovered, as many as its tries end the run. Writes have
// three tries, reads three, the identification and the access read-back
// four. (A refusal, not a lost reply: the access write is checked by
// reading the pattern back, so a write whose replies were lost but which
// the radio carried out rightly counts as done.)
TEST(RetryTest, EachFrameIsTriedAsOftenAsItsKindAllowsAndNoMore) {
  struct Case {
    std::string frames;
    bool program;
    // Frames sent for each block get their fault at block 2, which leaves those of the opening and
    // of blocks 0 and 1 alone. The other kinds belong to the opening and have no block.
    bool per_block;
    int tries;
  };
  const std::vector<Case> cases{
      {"access-write", false, false, 3}, {"control", true, true, 3},       {"block-number", true, true, 3},
      {"data-write", true, true, 3},     {"status", false, true, 3},       {"data-read", false, true, 3},
      {"id", false, false, 4},           {"access-read", false, false, 4},
  };
  const RadioImage source = MakeImage(20, 2, 40);
  for (const Case& c : cases) {
    // For three tries this runs with 2 and then 3 refusals. The first must recover on the last
    // try, the second must fail.
    for (int failures : {c.tries - 1, c.tries}) {
      const std::string fault =
          "error-reply,frames=" + c.frames + (c.per_block ? ",block=2" : "") + ",times=" + std::to_string(failures);
      SCOPED_TRACE(fault);
      SimulatedLink link;
      link.radio.SetBusyPolls(1);
      RadioTransfer transfer(link.driver);
      RadioImage image = c.program ? source : MakeImage(1, 1, 41);
      if (!c.program) std::copy_n(source.Bytes().begin(), link.radio.Memory().size(), link.radio.Memory().begin());
      link.radio.AddFault(*ParseFault(fault));
      transfer.OpenLink(1, kDefaultAccessPattern);
      // Faults in the identification or access frames may already end the run here, and then there
      // is no open access to read or program with.
      if (transfer.LinkAbort() == link_abort::kNone) {
        if (c.program) {
          transfer.ProgramImage(image, [](int) {});
        } else {
          transfer.ReadImage(image, [](int) {});
        }
      }
      // Together with the outcome this fixes the number of tries exactly. If all the refusals were
      // met, there were at least that many tries; one more would have found the fault used up and
      // succeeded, which the failing case rules out.
      EXPECT_EQ(link.radio.Faults()[0].hits, failures);
      if (failures < c.tries) {
        EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
        const std::span<const uint8_t> result = c.program ? link.radio.Memory() : image.Bytes();
        // The first three blocks, 96 bytes, include block 2, where the fault struck.
        EXPECT_TRUE(std::equal(source.Bytes().begin(), source.Bytes().begin() + 3 * 32, result.begin()));
      } else {
        EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
        // Refused access writes leave the wrong pattern in the radio, and the read-back notices
        // it. The run therefore reports the refused access and not the error replies.
        EXPECT_EQ(transfer.Failure().cause,
                  c.frames == "access-write" ? FailureCause::kAccessRefused : FailureCause::kErrorReply);
      }
    }
  }
}

// A changed byte comes in like any other and only the checksum shows it. A
// byte lost early in a reply slides the rest up, which the checksum misses
// once in 65 536 blocks; the frames see that the bytes may have slid, and
// the read, carried on to its end as the radio expects, is refused there.
TEST_F(RadioTransferTest, AChangedByteIsLeftToTheChecksumAndBytesThatMayHaveSlidFailTheRead) {
  // Both faults strike the same byte of the same block, and the radio answers in both cases. They
  // differ in whether the remaining bytes are still in their places.
  for (const bool lost : {false, true}) {
    const char* fault =
        lost ? "lost-byte,frames=data-read,block=4,byte=9" : "corrupt-byte,frames=data-read,block=4,byte=9";
    SCOPED_TRACE(fault);
    SimulatedLink link;
    RadioTransfer transfer(link.driver);
    const RadioImage source = MakeImage(120, 1, 30);
    std::copy_n(source.Bytes().begin(), link.radio.Memory().size(), link.radio.Memory().begin());
    link.radio.AddFault(*ParseFault(fault));
    const RadioImage old_image = MakeImage(1, 1, 31);
    RadioImage image = old_image;
    transfer.OpenLink(1, kDefaultAccessPattern);
    transfer.ReadImage(image, [](int) {});
    EXPECT_EQ(link.radio.Faults()[0].hits, 1);
    const std::vector<uint8_t>& controls = link.radio.Controls();
    // 63 fetches for 63 blocks means that block 4 was neither fetched again nor the end of the
    // read.
    EXPECT_EQ(std::count(controls.begin(), controls.end(), 0x40), 63) << "every block fetched";
    EXPECT_EQ(controls.back(), 0x00);
    EXPECT_EQ(link.radio.AccessRegister(), AccessPattern{}) << "the access closed";
    if (lost) {
      EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
      EXPECT_EQ(transfer.Failure().cause, FailureCause::kDataMissing);
      EXPECT_EQ(transfer.Failure().step.kind, LinkStep::Kind::kBlock);
      EXPECT_EQ(transfer.Failure().step.block, 5);
      EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().end(), old_image.Bytes().begin()));
    } else {
      EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
      // Without a link failure the damaged block does reach the image. Whoever takes the image has
      // to check its checksum, which fails here.
      EXPECT_NE(Block(image.Bytes(), 4), Block(source.Bytes(), 4));
      EXPECT_FALSE(image.ComputeChecksum(false));
    }
  }
}

// ---- With backups on ------------------------------------------------------

// Backups kept in the test: what each one held, under a path of its own.
struct KeptBackup {
  std::string what;  // "read", "before-program" or "memory"
  Bytes bytes;
};

class SafeTransferTest : public ::testing::Test {
 protected:
  // The functions write into the fixture's kept_, so a transfer that uses them must not outlive
  // the fixture. A prepare_error or save_error other than 0 is returned as the system's reason.
  LinkBackups Backups(int prepare_error = 0, int save_error = 0) {
    LinkBackups backups{.state = LinkBackups::State::kOn, .folder = "/backups"};
    backups.prepare = [prepare_error] { return prepare_error; };
    backups.save_image = [this, save_error](BackupKind kind, const RadioImage& image, std::string& path) {
      // Leaves before anything is kept or path is set, so that a failed backup shows as an empty
      // kept_ and an unchanged path.
      if (save_error != 0) return save_error;
      // Keeps just the T bytes of the image, not the whole buffer: 1986 bytes for 120 channels and
      // 1 group.
      const auto bytes = image.Bytes().first(image.TotalSize());
      kept_.push_back({kind == BackupKind::kRead ? "read" : "before-program", {bytes.begin(), bytes.end()}});
      // The number is the size of kept_ after the new entry, so the first backup is 1 and clearing
      // kept_ starts the count again. The ending tells an image, .DAT, from raw memory, .BIN.
      path = "/backups/" + std::to_string(kept_.size()) + ".DAT";
      return 0;
    };
    backups.save_memory = [this, save_error](std::span<const uint8_t> memory, std::string& path) {
      if (save_error != 0) return save_error;
      kept_.push_back({"memory", {memory.begin(), memory.end()}});
      path = "/backups/" + std::to_string(kept_.size()) + ".BIN";
      return 0;
    };
    return backups;
  }
  void RadioHolds(const RadioImage& image) {
    std::copy_n(image.Bytes().begin(), link_.radio.Memory().size(), link_.radio.Memory().begin());
  }
  // A copy, so that contents taken before a run can still be compared after the run has changed
  // the radio.
  Bytes Memory() const { return {link_.radio.Memory().begin(), link_.radio.Memory().end()}; }
  // Opens the link and programs image, with the progress kept.
  void Program(RadioTransfer& transfer, const RadioImage& image) {
    transfer.OpenLink(1, kDefaultAccessPattern);
    ASSERT_EQ(transfer.LinkAbort(), link_abort::kNone);
    transfer.ProgramImage(image, [this](int percent) { progress_.push_back(percent); });
  }
  // Store and fetch controls after the access was opened.
  std::vector<uint8_t> BlockControls() const {
    // Leaves out the open, end-read and finish controls and keeps the order of the rest, so a
    // whole run reads as its sequence of fetches and stores.
    std::vector<uint8_t> controls;
    for (uint8_t control : link_.radio.Controls()) {
      if (control == 0x40 || control == 0x60) controls.push_back(control);
    }
    return controls;
  }

  SimulatedLink link_;
  std::vector<KeptBackup> kept_;
  std::vector<int> progress_;
};

TEST_F(SafeTransferTest, AOneFieldEditIsKeptReadStoredAndReadBackAsTheBlocksThatDiffer) {
  const RadioImage held = MakeImage(120, 1, 50);
  RadioHolds(held);
  const Bytes before = Memory();
  RadioImage image = held;
  image[0] ^= 0x01;            // the date
  image[33 * 32 + 4] ^= 0x10;  // one field in block 33
  // The new checksum changes bytes of its own. With T = 1986 they are 1984 and 1985, in block 62,
  // and that is why a change in blocks 0 and 33 makes three blocks to store.
  image.ComputeChecksum(true);
  RadioTransfer transfer(link_.driver, Backups());
  Program(transfer, image);

  EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
  ASSERT_EQ(kept_.size(), 1u);
  EXPECT_EQ(kept_[0].what, "before-program");
  // The backup must equal the memory as it was before the run, cut to the old image's length.
  EXPECT_EQ(kept_[0].bytes, Bytes(before.begin(), before.begin() + static_cast<long>(held.TotalSize())));
  EXPECT_EQ(transfer.BackupPath(), "/backups/1.DAT");
  EXPECT_EQ(link_.radio.StoredBlocks(), (std::vector<int>{0, 33, 62}));
  Bytes controls(63, 0x40);  // the radio's memory, then the stores, then the read-back
  for (const uint8_t control : {0x60, 0x60, 0x60, 0x40, 0x40, 0x40}) controls.push_back(control);
  EXPECT_EQ(BlockControls(), controls);
  EXPECT_EQ(link_.radio.Controls().back(), 0x00);
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + 2016, link_.radio.Memory().begin()));
  EXPECT_EQ(transfer.BlocksWritten(), 3);
  // 63 blocks read for the backup, then 3 stored and 3 read back, give one figure each.
  ASSERT_EQ(progress_.size(), 63u + 6u);
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end())) << "the figure never goes back";
  EXPECT_EQ(progress_.back(), 100);
}

// A bit flipped on the line can make the one block that differs read as the
// image has it. Left unstored it would not be read back either, and the run
// would end as done with the radio's old byte in place: a read whose image
// checksum does not hold is no ground for leaving a block out.
TEST_F(SafeTransferTest, AReadDamagedOnTheLineLeavesNoBlockUnstored) {
  const RadioImage held = MakeImage(120, 1, 55);
  RadioHolds(held);
  RadioImage image = held;
  image[33 * 32 + 4] ^= 0x10;  // one field in block 33
  image.ComputeChecksum(true);
  // xor=16 is the same bit, 0x10, that the edit changed in the same byte. The damaged read of
  // block 33 therefore equals the new image, and a plain comparison would leave the block out.
  link_.radio.AddFault(*ParseFault("corrupt-byte,frames=data-read,block=33,byte=4,xor=16"));
  RadioTransfer transfer(link_.driver, Backups());
  Program(transfer, image);
  EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
  // The one hit went to the first read of block 33, the one for the backup. The read-back later
  // gets the true bytes.
  EXPECT_EQ(link_.radio.Faults()[0].hits, 1);
  EXPECT_EQ(link_.radio.StoredBlocks().size(), 63u);
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + 2016, link_.radio.Memory().begin()));
}

// Blank, erased, or counts no image can have: the whole memory is kept raw,
// and every block differs from it.
TEST_F(SafeTransferTest, ARadioThatHoldsNoImageIsKeptAsAllItsMemory) {
  for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
    SCOPED_TRACE(static_cast<int>(fill));
    // A new radio for each fill, because the run before has programmed an image into the old one.
    SimulatedLink link;
    std::fill(link.radio.Memory().begin(), link.radio.Memory().end(), fill);
    kept_.clear();
    RadioTransfer transfer(link.driver, Backups());
    const RadioImage image = MakeImage(120, 1, 51);
    transfer.OpenLink(1, kDefaultAccessPattern);
    transfer.ProgramImage(image, [](int) {});
    EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
    ASSERT_EQ(kept_.size(), 1u);
    EXPECT_EQ(kept_[0].what, "memory");
    EXPECT_EQ(kept_[0].bytes, Bytes(kMemorySize, fill)) << "all 64 blocks, 2048 bytes";
    EXPECT_EQ(transfer.BackupPath(), "/backups/1.BIN");
    EXPECT_EQ(link.radio.StoredBlocks().size(), 63u);
  }
}

TEST_F(SafeTransferTest, TheChoicesStoreEveryBlockAfterTheBackupAndLeaveOutTheReadBack) {
  // The image programmed is the very one the radio holds, so a store can come only from all_blocks
  // and not from a difference. T = 82 makes blocks 3.
  const RadioImage held = MakeImage(1, 1, 53);
  const int blocks = BlockCount(held);
  struct Case {
    ProgramChoices choices;
    size_t stored;
    size_t read_back;
  };
  // With 3 blocks the rows expect 6, 3 and 3 fetches: 3 for the backup, plus 3 where stored blocks
  // are read back. In the last row nothing is stored, and the progress must still end at 100.
  const Case cases[] = {
      {{.all_blocks = true, .verify = true}, static_cast<size_t>(blocks), static_cast<size_t>(blocks)},
      {{.all_blocks = true, .verify = false}, static_cast<size_t>(blocks), 0},
      {{.all_blocks = false, .verify = false}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.choices.all_blocks) + std::to_string(c.choices.verify));
    SimulatedLink link;
    std::copy_n(held.Bytes().begin(), link.radio.Memory().size(), link.radio.Memory().begin());
    kept_.clear();
    RadioTransfer transfer(link.driver, Backups());
    std::vector<int> progress;
    transfer.OpenLink(1, kDefaultAccessPattern);
    transfer.ProgramImage(
        held, [&progress](int percent) { progress.push_back(percent); }, c.choices);
    EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
    ASSERT_EQ(kept_.size(), 1u) << "the backup comes first whatever is stored";
    EXPECT_EQ(link.radio.StoredBlocks().size(), c.stored);
    const std::vector<uint8_t>& controls = link.radio.Controls();
    const auto fetches = static_cast<size_t>(std::count(controls.begin(), controls.end(), 0x40));
    EXPECT_EQ(fetches, static_cast<size_t>(blocks) + c.read_back) << "the backup's read, then the read-back";
    EXPECT_EQ(transfer.BlocksWritten(), static_cast<int>(c.stored));
    EXPECT_EQ(progress.back(), 100);
  }
}

TEST_F(SafeTransferTest, AProgramRunDatesTheImageAndRefusesOneTooLargeBeforeItStarts) {
  RadioImage image = MakeImage(1, 1, 54);
  RadioTransfer transfer(link_.driver);
  transfer.OpenLink(1, kDefaultAccessPattern);
  int starts = 0;
  transfer.ProgramDated(
      image, link_.clock, [&starts] { ++starts; }, [](int) {});
  EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
  EXPECT_EQ(starts, 1);
  // The date comes from the simulated clock, not from the machine. The checksum is tested next,
  // because one computed before the date went in would no longer hold.
  EXPECT_EQ(header::kDate.Read(image.Bytes()), PackDate(RecordOf(link_.clock.Now())));
  EXPECT_TRUE(image.ComputeChecksum(false));
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + static_cast<long>(image.TotalSize()),
                         link_.radio.Memory().begin()));

  // T is 38 + 1920 + 56 = 2014. That would still fit the 2016 bytes of 63 blocks, but it reaches
  // kProgramSizeLimit, so the refusal follows the limit and not the room in the radio.
  RadioImage large = MakeImage(120, 2, 55);
  ASSERT_GE(large.TotalSize(), kProgramSizeLimit);
  transfer.StartRun();
  const size_t stored = link_.radio.StoredBlocks().size();
  transfer.ProgramDated(
      large, link_.clock, [&starts] { ++starts; }, [](int) {});
  EXPECT_EQ(transfer.LinkAbort(), link_abort::kTooLarge);
  // Still 1 from the first run: the refusal comes before starting is called.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(link_.radio.StoredBlocks().size(), stored);
}

// With nothing different there is nothing to store or to read back, so the three fetches of the
// backup read are the whole run. It still counts as completed, with 0 blocks written and the
// progress at 100.
TEST_F(SafeTransferTest, AnImageTheRadioHoldsAlreadyIsStoredNowhereAndTheRunCompletes) {
  const RadioImage image = MakeImage(1, 1, 52);
  RadioHolds(image);
  RadioTransfer transfer(link_.driver, Backups());
  Program(transfer, image);
  EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
  EXPECT_TRUE(link_.radio.StoredBlocks().empty());
  EXPECT_EQ(BlockControls(), (Bytes{0x40, 0x40, 0x40}));
  EXPECT_EQ(transfer.BlocksWritten(), 0);
  EXPECT_EQ(progress_.back(), 100);
}

TEST_F(SafeTransferTest, ARadioWithASmallerImageGetsTheBlocksItsReadDidNotReach) {
  const RadioImage held = MakeImage(1, 1, 53);  // 3 blocks
  RadioHolds(held);
  RadioImage image = MakeImage(7, 1, 54);                                  // 6 blocks
  // Makes block 2, bytes 64 to 95, the one block that both images share and that was read. It is
  // the only block that may be left out.
  std::copy_n(held.Bytes().begin() + 64, 32, image.Bytes().begin() + 64);  // block 2 as the radio has it
  RadioTransfer transfer(link_.driver, Backups());
  Program(transfer, image);
  EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
  // 3 fetches for the old image, then 5 stores and 5 read-backs. Blocks 3 to 5 are stored because
  // the read for the backup ended at block 2.
  EXPECT_EQ(BlockControls().size(), 3u + 2u * 5u);
  EXPECT_EQ(link_.radio.StoredBlocks(), (std::vector<int>{0, 1, 3, 4, 5}));
}

// Nothing is stored unless what the radio held is safe first.
TEST_F(SafeTransferTest, AReadOrABackupThatFailsStopsTheRunBeforeAnythingIsStored) {
  // The faults below sit at block 4, which the step reports as block 5. The step kind kBackupRead
  // tells this read from a read-back, and both kept_ and the stored blocks must be empty.
  const auto ExpectStoppedAtTheBackupReadOfBlock5 = [this](const RadioTransfer& transfer, SimulatedLink& link,
                                                           FailureCause cause) {
    EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
    EXPECT_EQ(transfer.Failure().cause, cause);
    EXPECT_EQ(transfer.Failure().step.kind, LinkStep::Kind::kBackupRead);
    EXPECT_EQ(transfer.Failure().step.block, 5);
    EXPECT_TRUE(kept_.empty()) << "no backup of what was not read whole";
    EXPECT_TRUE(link.radio.StoredBlocks().empty());
  };
  {
    SCOPED_TRACE("the read");
    SimulatedLink link;
    RadioTransfer transfer(link.driver, Backups());
    // The radio is blank here. As it holds no image, the backup read covers its whole memory and
    // so gets as far as block 4.
    link.radio.AddFault(*ParseFault("lost-reply,frames=data-read,block=4,times=forever"));
    transfer.OpenLink(1, kDefaultAccessPattern);
    transfer.ProgramImage(MakeImage(120, 1, 55), [](int) {});
    ExpectStoppedAtTheBackupReadOfBlock5(transfer, link, FailureCause::kNoReply);
  }
  {
    SCOPED_TRACE("a read whose bytes may have slid");
    SimulatedLink link;
    RadioTransfer transfer(link.driver, Backups());
    const RadioImage held = MakeImage(120, 1, 54);
    std::copy_n(held.Bytes().begin(), link.radio.Memory().size(), link.radio.Memory().begin());
    link.radio.AddFault(*ParseFault("lost-byte,frames=data-read,block=4,byte=9"));
    transfer.OpenLink(1, kDefaultAccessPattern);
    transfer.ProgramImage(MakeImage(120, 1, 55), [](int) {});
    ExpectStoppedAtTheBackupReadOfBlock5(transfer, link, FailureCause::kDataMissing);
  }
  {
    SCOPED_TRACE("the backup");
    SimulatedLink link;
    // The read succeeds and saving then fails for want of space. The failure names the folder as
    // its path, since no backup file exists.
    RadioTransfer transfer(link.driver, Backups(0, ENOSPC));
    transfer.OpenLink(1, kDefaultAccessPattern);
    transfer.ProgramImage(MakeImage(120, 1, 56), [](int) {});
    EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
    EXPECT_EQ(transfer.Failure().cause, FailureCause::kBackupNotWritten);
    EXPECT_EQ(transfer.Failure().code, ENOSPC);
    EXPECT_EQ(transfer.Failure().path, "/backups");
    EXPECT_TRUE(link.radio.StoredBlocks().empty());
  }
}

TEST_F(SafeTransferTest, TheReadBackFindsTheFirstByteTheRadioGotWrong) {
  RadioHolds(MakeImage(120, 1, 57));
  const RadioImage image = MakeImage(120, 1, 58);
  link_.radio.AddFault(*ParseFault("wrong-store,block=20,byte=17"));
  RadioTransfer transfer(link_.driver, Backups());
  Program(transfer, image);
  EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
  const LinkFailure& failure = transfer.Failure();
  EXPECT_EQ(failure.cause, FailureCause::kMemoryDiffers);
  // The code is the offset of the wrong byte in the image, 657, while the step names the block,
  // counted from 1.
  EXPECT_EQ(failure.code, 20 * 32 + 17);
  EXPECT_EQ(failure.step.kind, LinkStep::Kind::kVerify);
  EXPECT_EQ(failure.step.block, 21);
  EXPECT_EQ(failure.path, "/backups/1.DAT") << "the backup that holds the old contents";
  EXPECT_EQ(link_.radio.StoredBlocks().size(), 63u) << "every block was stored before the read-back";
  // BlocksWritten counts for a completed run only, so it stays 0 although 63 blocks were stored.
  EXPECT_EQ(transfer.BlocksWritten(), 0);
}

TEST_F(SafeTransferTest, AReadBackThatDoesNotComeFailsAtItsBlock) {
  const RadioImage image = MakeImage(120, 1, 59);
  // Backups off: the radio's memory is not read first, so every data read is a read-back.
  link_.radio.AddFault(*ParseFault("lost-reply,frames=data-read,block=5,times=forever"));
  RadioTransfer transfer(link_.driver);
  Program(transfer, image);
  EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
  EXPECT_EQ(transfer.Failure().cause, FailureCause::kNoReply);
  EXPECT_EQ(transfer.Failure().step.kind, LinkStep::Kind::kVerify);
  EXPECT_EQ(transfer.Failure().step.block, 6);
  EXPECT_EQ(transfer.Failure().step.blocks, 63);
}

// A byte stored wrong where the block goes on in one value, and a byte lost
// before it in the read-back: the bytes slide up over the wrong one, and
// the block reads back as the image has it.
TEST_F(SafeTransferTest, AReadBackWhoseBytesMayHaveSlidFailsTheRun) {
  RadioImage image = MakeImage(120, 1, 61);
  // 23 bytes from byte 9 reach the end of the block at byte 31. If byte 9 is lost in the reply,
  // bytes 10 to 31 move up one place and look the same as before, which hides the wrong byte 9.
  std::fill_n(image.Bytes().begin() + 5 * 32 + 9, 23, 0x5A);
  image.ComputeChecksum(true);
  link_.radio.AddFault(*ParseFault("wrong-store,block=5,byte=9"));
  link_.radio.AddFault(*ParseFault("lost-byte,frames=data-read,block=5,byte=9"));
  RadioTransfer transfer(link_.driver);  // backups off: every data read is a read-back
  Program(transfer, image);
  EXPECT_EQ(link_.radio.Faults()[1].hits, 1);
  // Confirms that the radio really holds a wrong byte. The cause is then kDataMissing and not
  // kMemoryDiffers, as a comparison of the slid bytes could not have found it.
  EXPECT_NE(link_.radio.Memory()[5 * 32 + 9], 0x5A);
  EXPECT_EQ(transfer.LinkAbort(), link_abort::kLinkFailure);
  EXPECT_EQ(transfer.Failure().cause, FailureCause::kDataMissing);
  EXPECT_EQ(transfer.Failure().step.kind, LinkStep::Kind::kVerify);
  EXPECT_EQ(transfer.Failure().step.block, 6);
}

TEST_F(SafeTransferTest, AReadIsKeptAsItCameAndABackupThatFailsLeavesTheReadStanding) {
  const RadioImage held = MakeImage(3, 2, 60);
  RadioHolds(held);
  // The same read twice, once with a backup that works and once with one that is denied. The
  // outcome and the image must be the same, and only BackupError() and BackupPath() differ. This
  // is unlike programming, where a failed backup ends the run.
  for (const int save_error : {0, EACCES}) {
    SCOPED_TRACE(save_error);
    kept_.clear();
    RadioTransfer transfer(link_.driver, Backups(0, save_error));
    RadioImage image;
    transfer.OpenLink(1, kDefaultAccessPattern);
    transfer.ReadImage(image, [](int) {});
    EXPECT_EQ(transfer.LinkAbort(), link_abort::kNone);
    const auto size = static_cast<long>(held.TotalSize());
    EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + size, held.Bytes().begin()));
    EXPECT_EQ(transfer.BackupError(), save_error);
    if (save_error == 0) {
      ASSERT_EQ(kept_.size(), 1u);
      EXPECT_EQ(kept_[0].what, "read");
      EXPECT_EQ(kept_[0].bytes, Bytes(held.Bytes().begin(), held.Bytes().begin() + size));
      EXPECT_EQ(transfer.BackupPath(), "/backups/1.DAT");
    } else {
      EXPECT_TRUE(kept_.empty());
      EXPECT_EQ(transfer.BackupPath(), "");
    }
  }
  // What is no image is not kept as one.
  SimulatedLink blank;
  kept_.clear();
  RadioTransfer transfer(blank.driver, Backups());
  RadioImage image;
  transfer.OpenLink(1, kDefaultAccessPattern);
  transfer.ReadImage(image, [](int) {});
  EXPECT_EQ(transfer.Failure().cause, FailureCause::kNoRadioData);
  // The contents are judged before the backup is made, so a refused read leaves no backup behind.
  EXPECT_TRUE(kept_.empty());
}

TEST_F(SafeTransferTest, BackupsThatCannotBeWrittenFailTheRunBeforeThePortOpens) {
  struct Case {
    LinkBackups backups;
    FailureCause cause;
    int code;
  };
  // Backups switched off and backups whose folder can be prepared both let the run go on. A folder
  // that cannot be written brings the system's reason along; having no folder at all is a cause of
  // its own, with code 0.
  const std::vector<Case> cases{{{}, FailureCause::kNone, 0},
                                {Backups(), FailureCause::kNone, 0},
                                {Backups(EROFS), FailureCause::kBackupFolderNotWritable, EROFS},
                                {{.state = LinkBackups::State::kNoFolder}, FailureCause::kNoBackupFolder, 0}};
  for (const Case& c : cases) {
    RadioTransfer transfer(link_.driver, c.backups);
    transfer.PrepareBackups();
    EXPECT_EQ(transfer.Failure().cause, c.cause);
    EXPECT_EQ(transfer.Failure().code, c.code);
    EXPECT_EQ(transfer.LinkAbort(), c.cause == FailureCause::kNone ? link_abort::kNone : link_abort::kLinkFailure);
  }
  // The four transfers share one link, so an empty list shows that none of them opened a port,
  // whether its preparation failed or not.
  EXPECT_TRUE(link_.ports.Opened().empty());
}

}  // namespace
}  // namespace pelkova
