// The link's handling of what a radio replies: a whole read or programming
// of the simulated radio on the simulated clock, each answer kept, dropped,
// cut, delayed, changed or followed by noise as the input says.
//
// Input: a run byte (bit 0 a programming, else a read; bits 1-2 the status
// reads the radio shows busy), the image's channel and group counts and the
// seed of its bytes, then one operation per answer, in order (a byte, and
// the bytes its kind takes); once the input ends every answer is kept.
// Links: pelkova_link pelkova_test_support

#include <algorithm>
#include <random>

#include "fuzz/support/fuzz_target.h"
#include "link/radio_transfer.h"
#include "tests/support/simulated_link.h"

namespace pelkova::fuzz {
namespace {

using testing::RadioAnswer;

enum Operation : uint8_t { kKeep, kDrop, kCut, kDelay, kChange, kNoise, kHangUp, kKeepMore, kOperations };

// An answer this late still comes within the five ticks the link waits for it.
constexpr uint64_t kLateInTime = 200'000'000;
constexpr uint64_t kDelayStep = 4'000'000;
// Each frame of a run is tried a bounded number of times and each try waited
// for a bounded time: a programming of 63 blocks whose every byte comes only
// at its last try takes about three hours.
constexpr uint64_t kLongestRun = 6ull * 3600 * 1'000'000'000;

class AnswerShaper {
 public:
  explicit AnswerShaper(FuzzInput& input) : input_(input) {}

  void Shape(RadioAnswer& answer) {
    if (hung_up_) return answer.bytes.clear();
    if (keep_ > 0 || input_.Empty() || answer.bytes.empty()) {
      keep_ = std::max(keep_ - 1, 0);
      return;
    }
    const Operation operation = static_cast<Operation>(input_.Byte() % kOperations);
    if (operation != kKeep && operation != kDelay && operation != kKeepMore) faulted_ = true;
    switch (operation) {
      case kKeep: break;
      case kDrop: answer.bytes.clear(); break;
      case kCut: answer.bytes.resize(input_.Byte() % answer.bytes.size()); break;
      case kDelay:
        answer.delay_ns = input_.Byte() * kDelayStep;
        if (answer.delay_ns > kLateInTime) faulted_ = misleading_ = true;
        break;
      case kChange: {
        const size_t at = input_.Byte() % answer.bytes.size();
        const uint8_t flip = input_.Byte();
        answer.bytes[at] ^= flip == 0 ? 0xFF : flip;
        misleading_ = true;
        break;
      }
      case kNoise: answer.bytes.push_back(input_.Byte()); break;
      case kHangUp:
        hung_up_ = true;
        answer.bytes.clear();
        break;
      case kKeepMore: keep_ = input_.Byte(); break;
      case kOperations: break;
    }
  }

  // Whether any answer came other than the radio gave it, or too late.
  bool Faulted() const { return faulted_; }
  // Whether an answer could pass for another: a changed one, or one so late
  // that it comes in the wait for the next. Lost, cut and trailing bytes the
  // link must notice or discard.
  bool Misleading() const { return misleading_; }

 private:
  FuzzInput& input_;
  int keep_ = 0;
  bool hung_up_ = false;
  bool faulted_ = false;
  bool misleading_ = false;
};

// Any bytes, with the counts and a stored checksum.
RadioImage MakeImage(uint8_t channels, uint8_t groups, uint8_t seed) {
  RadioImage image;
  std::minstd_rand random(seed + 1u);
  for (size_t i = 0; i < testing::kRadioMemorySize; ++i) image[i] = static_cast<uint8_t>(random());
  image[header::kChannelCount.offset] = channels;
  image[header::kGroupCount.offset] = groups;
  image.ComputeChecksum(true);
  return image;
}

bool SameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t count) {
  return std::ranges::equal(a.first(count), b.first(count));
}

}  // namespace

int FuzzRadioReplies(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t run = input.Byte();
  const bool program = (run & 1) != 0;
  const uint8_t channels = input.Byte();
  const uint8_t groups = input.Byte();
  const RadioImage image = MakeImage(channels, groups, input.Byte());

  testing::RadioSettings settings;
  settings.busy_polls = run >> 1 & 3;
  testing::SimulatedLink link(settings);
  AnswerShaper shaper(input);
  link.port.SetAnswerShaper([&shaper](RadioAnswer& answer) { shaper.Shape(answer); });
  const std::span<uint8_t> memory = link.radio.Memory();
  RadioImage host;
  if (program) {
    host = image;
    std::ranges::fill(memory, uint8_t{0x5A});
  } else {
    std::copy_n(image.Bytes().begin(), memory.size(), memory.begin());
    for (size_t i = 0; i < kImageBufferSize; ++i) host[i] = static_cast<uint8_t>(i * 13 + 5);
  }
  const RadioImage host_before = host;
  const std::vector<uint8_t> memory_before(memory.begin(), memory.end());

  RadioTransfer transfer(link.driver);
  transfer.OpenLink(1, testing::kDefaultAccessPattern);
  Expect(transfer.Failure().cause != FailureCause::kPortNotOpened, "the simulated radio's port opens");
  if (transfer.LinkAbort() == link_abort::kNone) {
    if (program) {
      transfer.ProgramImage(host, [](int) {});
    } else {
      transfer.ReadImage(host, [](int) {});
    }
  }
  const bool completed = transfer.LinkAbort() == link_abort::kNone;
  Expect(link.Elapsed() < kLongestRun, "a run ends within its tries");
  // A radio whose counts cannot be an image within the 63 blocks a read
  // brings in holds no radio data, and a read of it fails as such.
  const bool no_radio_data = !program && transfer.Failure().cause == FailureCause::kNoRadioData &&
                             FindImageFault(image.Bytes().first(kBlockSize * 63)) != ImageFault::kNone;
  Expect(completed || shaper.Faulted() || no_radio_data, "a run whose every answer came in time completes");

  const size_t covered = kBlockSize * static_cast<size_t>(BlockCount(image));
  if (program) {
    const std::vector<int>& stored = link.radio.StoredBlocks();
    Expect(std::ranges::all_of(stored, [&](int block) { return kBlockSize * (block + 1) <= covered; }),
           "a programming stores only the image's blocks");
    Expect(std::ranges::equal(memory.subspan(covered), std::span(memory_before).subspan(covered)),
           "the radio's memory past the image's blocks stays");
    if (completed && !shaper.Misleading()) {
      Expect(SameBytes(memory, image.Bytes(), covered), "a completed programming leaves the image in the radio");
    }
    return 0;
  }
  Expect(link.radio.StoredBlocks().empty() && std::ranges::equal(memory, memory_before),
         "a read stores nothing in the radio");
  const size_t read = kBlockSize * static_cast<size_t>(BlockCount(host));
  Expect(std::ranges::equal(host.Bytes().subspan(read), host_before.Bytes().subspan(read)),
         "a read writes only the blocks the counts it read ask for");
  if (completed && !shaper.Misleading()) {
    Expect(SameBytes(host.Bytes(), image.Bytes(), covered), "a completed read brings in the radio's image");
  }
  return 0;
}

}  // namespace pelkova::fuzz
