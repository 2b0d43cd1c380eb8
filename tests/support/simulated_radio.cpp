/*
 * Plays the radio's end of the register protocol and the line that leads to it. Bytes written to
 * the port go one by one into the radio, which gathers a frame, picks at most one fault for it,
 * carries it out on its registers and memory, and hands back an answer the fault may have changed.
 * The port queues that answer by due time on a settable clock shared with the test; reads take
 * what is due, and waits move the clock on. Blocks move through the window only after the right
 * pattern has been written and access opened.
 */
#include "tests/support/simulated_radio.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <utility>

namespace pelkova::testing {
namespace {

// The top two bits are flags and the low six the code: C2h is a read (80h) of several bytes (40h)
// from code 2.
constexpr uint8_t kMultipleBit = 0x40;
constexpr uint8_t kReadBit = 0x80;
constexpr uint8_t kCodeMask = 0x3F;
constexpr size_t kAddressBytes = 2;

constexpr int kIdentificationCode = 0;
constexpr int kAccessCode = 1;
constexpr int kControlCode = 2;
constexpr int kBlockNumberAddress = 1;
// Window byte n is at address 2 + n, so the 32 bytes take addresses 2 to 33.
constexpr int kWindowAddress = 2;

// The radio's error codes.
constexpr int kUnknownCommand = 1;
constexpr int kBadAddress = 2;
constexpr int kAccessDenied = 3;

constexpr uint8_t kActionDone = 0x80;
constexpr uint8_t kStoreControl = 0x60;

struct Named {
  std::string_view name;
  int value;
};

// Parsing and printing share this table: a kind left out of it could not be parsed and would print
// as an empty name.
constexpr std::array<Named, 10> kFaultNames{{
    {"lost-reply", static_cast<int>(FaultKind::kLostReply)},
    {"error-reply", static_cast<int>(FaultKind::kErrorReply)},
    {"lost-byte", static_cast<int>(FaultKind::kLostDataByte)},
    {"corrupt-byte", static_cast<int>(FaultKind::kCorruptDataByte)},
    {"late-reply", static_cast<int>(FaultKind::kLateReply)},
    {"endless-status", static_cast<int>(FaultKind::kEndlessStatus)},
    {"hang-up", static_cast<int>(FaultKind::kHangUp)},
    {"corrupt-reply", static_cast<int>(FaultKind::kCorruptReply)},
    {"cut-reply", static_cast<int>(FaultKind::kCutReply)},
    {"wrong-store", static_cast<int>(FaultKind::kWrongStore)},
}};

constexpr std::array<Named, 9> kFrameNames{{
    {"any", static_cast<int>(FrameKind::kAny)},
    {"id", static_cast<int>(FrameKind::kIdentification)},
    {"access-write", static_cast<int>(FrameKind::kAccessWrite)},
    {"access-read", static_cast<int>(FrameKind::kAccessRead)},
    {"control", static_cast<int>(FrameKind::kControl)},
    {"status", static_cast<int>(FrameKind::kStatus)},
    {"block-number", static_cast<int>(FrameKind::kBlockNumber)},
    {"data-write", static_cast<int>(FrameKind::kDataWrite)},
    {"data-read", static_cast<int>(FrameKind::kDataRead)},
}};

template <size_t N>
std::optional<int> Lookup(const std::array<Named, N>& names, std::string_view name) {
  for (const Named& named : names) {
    if (named.name == name) return named.value;
  }
  return std::nullopt;
}

template <size_t N>
std::string_view NameOf(const std::array<Named, N>& names, int value) {
  for (const Named& named : names) {
    if (named.value == value) return named.name;
  }
  return {};
}

// The whole text must be a decimal number from 0 up that fits an int; "12x", "+5", "-1" and an
// empty text give nothing.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Goes by the first address alone: a read from 0 or 1 is a status read even if it runs on into the
// window. An unknown code gives kAny, which only a fault without a frame filter matches.
FrameKind Classify(int code, int address, bool read) {
  switch (code) {
    case kIdentificationCode: return FrameKind::kIdentification;
    case kAccessCode: return read ? FrameKind::kAccessRead : FrameKind::kAccessWrite;
    case kControlCode:
      if (address >= kWindowAddress) return read ? FrameKind::kDataRead : FrameKind::kDataWrite;
      if (read) return FrameKind::kStatus;
      return address == kBlockNumberAddress ? FrameKind::kBlockNumber : FrameKind::kControl;
    default: return FrameKind::kAny;
  }
}

// Faults on data bytes need an answer with data; a busy status needs a
// status read; a wrong store needs a store.
bool Applies(const Fault& fault, FrameKind kind, bool read, bool store) {
  switch (fault.kind) {
    case FaultKind::kLostDataByte:
    case FaultKind::kCorruptDataByte:
    case FaultKind::kCutReply: return read;
    case FaultKind::kEndlessStatus: return kind == FrameKind::kStatus;
    case FaultKind::kWrongStore: return store;
    default: return true;
  }
}

}  // namespace

// Splits the text at commas: the first token must name the kind, and the later ones are key=value
// in any order. A key given twice keeps its last value; an unknown name or key gives no fault at
// all.
std::optional<Fault> ParseFault(std::string_view text) {
  Fault fault;
  bool first = true;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view token = text.substr(0, comma);
    // After the last token the rest is empty, which ends the loop.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (first) {
      const std::optional<int> kind = Lookup(kFaultNames, token);
      if (!kind) return std::nullopt;
      fault.kind = static_cast<FaultKind>(*kind);
      first = false;
      continue;
    }
    const size_t equals = token.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = token.substr(0, equals);
    const std::string_view value = token.substr(equals + 1);
    if (key == "frames") {
      const std::optional<int> frames = Lookup(kFrameNames, value);
      if (!frames) return std::nullopt;
      fault.frames = static_cast<FrameKind>(*frames);
      continue;
    }
    // Handled before Number, which takes neither the word nor the -1 behind kForever.
    if (key == "times" && value == "forever") {
      fault.times = kForever;
      continue;
    }
    const std::optional<int> number = Number(value);
    if (!number) return std::nullopt;
    if (key == "block") {
      fault.block = *number;
    } else if (key == "skip") {
      fault.skip = *number;
    } else if (key == "times") {
      fault.times = *number;
    } else if (key == "code") {
      fault.error_code = *number;
    } else if (key == "byte") {
      fault.byte_index = *number;
    } else if (key == "delay") {
      fault.delay_ms = *number;
    } else if (key == "xor" && *number >= 1 && *number <= 0xFF) {
      fault.change = static_cast<uint8_t>(*number);
    } else {
      return std::nullopt;
    }
  }
  if (first) return std::nullopt;
  return fault;
}

// Writes just the settings that differ from a fresh Fault, in a fixed order, so
// "lost-reply,times=1" comes back as "lost-reply".
std::string FaultText(const Fault& fault) {
  const Fault defaults;
  std::string text(NameOf(kFaultNames, static_cast<int>(fault.kind)));
  const auto add = [&text](std::string_view key, std::string_view value) {
    text.append(",").append(key).append("=").append(value);
  };
  if (fault.frames != defaults.frames) add("frames", NameOf(kFrameNames, static_cast<int>(fault.frames)));
  if (fault.block >= 0) add("block", std::to_string(fault.block));
  if (fault.skip != defaults.skip) add("skip", std::to_string(fault.skip));
  if (fault.times != defaults.times) add("times", fault.times == kForever ? "forever" : std::to_string(fault.times));
  if (fault.error_code != defaults.error_code) add("code", std::to_string(fault.error_code));
  if (fault.byte_index != defaults.byte_index) add("byte", std::to_string(fault.byte_index));
  if (fault.delay_ms != defaults.delay_ms) add("delay", std::to_string(fault.delay_ms));
  if (fault.change != defaults.change) add("xor", std::to_string(fault.change));
  return text;
}

// A whole frame taken apart. The data is a view into frame_, valid only until Receive clears it,
// and empty for a read.
struct SimulatedRadio::Decoded {
  bool read;
  int code;
  int address;
  int count;
  std::span<const uint8_t> data;
  uint8_t expected;
};

SimulatedRadio::SimulatedRadio(RadioSettings settings) : settings_(settings) {
  if (settings_.erased) memory_.fill(0xFF);
}

// Access, window and selected block outlive a break.
void SimulatedRadio::Break() {
  frame_.clear();
  ++breaks_;
}

// Gathers bytes until the frame's own head shows it to be whole, then runs it at once. The head is
// the command byte, two address bytes and, with the multiple bit, a count; a write's data follows.
// So 42h 00h 02h 20h waits for 32 more bytes, while a read is whole with its head. Once the radio
// has hung up, bytes are dropped.
std::optional<RadioAnswer> SimulatedRadio::Receive(uint8_t byte) {
  if (hung_up_) return std::nullopt;
  frame_.push_back(byte);
  const bool multiple = (frame_[0] & kMultipleBit) != 0;
  const bool read = (frame_[0] & kReadBit) != 0;
  const size_t head = 1 + kAddressBytes + (multiple ? 1 : 0);
  // The count byte may be read only once the head is in.
  if (frame_.size() < head) return std::nullopt;
  // The count is one byte, and 0 in it means 256.
  const size_t count = multiple ? (frame_[head - 1] == 0 ? 256 : frame_[head - 1]) : 1;
  if (frame_.size() < head + (read ? 0 : count)) return std::nullopt;
  std::optional<RadioAnswer> answer = Process();
  frame_.clear();
  return answer;
}

// Gives the first fault in the order added that fits the frame, and uses up one of its times. A
// fault still skipping only counts down and leaves the frame to later faults: with skip=1 the
// second matching frame is hit. The pointer leads into faults_, so it must not be kept across
// AddFault.
const Fault* SimulatedRadio::TakeFault(FrameKind kind, int block) {
  const bool read = (frame_[0] & kReadBit) != 0;
  // Judged before the frame is carried out, so a store that is then refused uses up a hit as well.
  const bool store = kind == FrameKind::kControl && frame_.back() == kStoreControl;
  for (Fault& fault : faults_) {
    if (fault.times == 0 || !Applies(fault, kind, read, store)) continue;
    if (fault.frames != FrameKind::kAny && fault.frames != kind) continue;
    if (fault.block >= 0 && fault.block != block) continue;
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    // kForever is negative, so it is never counted down to 0.
    if (fault.times > 0) --fault.times;
    ++fault.hits;
    return &fault;
  }
  return nullptr;
}

// Decodes and logs the frame in frame_, then picks its fault before carrying it out, because a
// hang-up or an error reply must keep the command from taking effect. The other faults let Execute
// run first and then change the answer or, for a wrong store, the memory.
std::optional<RadioAnswer> SimulatedRadio::Process() {
  const uint8_t command_byte = frame_[0];
  const bool multiple = (command_byte & kMultipleBit) != 0;
  Decoded frame{};
  frame.read = (command_byte & kReadBit) != 0;
  frame.code = command_byte & kCodeMask;
  // High byte first: 00h 02h is address 2.
  frame.address = frame_[1] << 8 | frame_[2];
  frame.count = multiple ? (frame_[3] == 0 ? 256 : frame_[3]) : 1;
  frame.data = std::span<const uint8_t>(frame_).subspan(1 + kAddressBytes + (multiple ? 1 : 0));
  // A good reply is the command's two flag bits inverted: C2h is answered with 00h, 82h with 40h,
  // 42h with 80h and 02h with C0h.
  frame.expected = (command_byte ^ 0xC0) & 0xC0;
  // Logged ahead of the fault, so refused and unanswered frames are in the log too.
  frame_log_.push_back(frame_);

  const FrameKind kind = Classify(frame.code, frame.address, frame.read);
  // Other kinds, identification reads included, go by the block selected so far, which is 0 at the
  // start.
  const int block = kind == FrameKind::kBlockNumber ? frame.data[0] : block_;
  const Fault* fault = TakeFault(kind, block);
  if (fault != nullptr && fault->kind == FaultKind::kHangUp) {
    hung_up_ = true;
    return std::nullopt;
  }
  if (fault != nullptr && fault->kind == FaultKind::kErrorReply) {
    // Only six bits of the code fit beside the flags: code 17 on a single write gives D1h.
    return RadioAnswer{{static_cast<uint8_t>(frame.expected | (fault->error_code & kCodeMask))}, 0};
  }
  RadioAnswer answer = Execute(frame);
  if (fault == nullptr) return answer;
  // The reply byte comes first, so data byte 0 is at index 1. An index past the data leaves the
  // answer whole.
  const size_t data_at = 1 + static_cast<size_t>(fault->byte_index);
  switch (fault->kind) {
    case FaultKind::kLostReply: return std::nullopt;
    case FaultKind::kLostDataByte:
      if (data_at < answer.bytes.size()) answer.bytes.erase(answer.bytes.begin() + static_cast<long>(data_at));
      break;
    case FaultKind::kCorruptDataByte:
      if (data_at < answer.bytes.size()) answer.bytes[data_at] ^= fault->change;
      break;
    case FaultKind::kCorruptReply: answer.bytes[0] ^= fault->change; break;
    case FaultKind::kCutReply:
      if (data_at < answer.bytes.size()) answer.bytes.resize(data_at);
      break;
    case FaultKind::kWrongStore:
      // Only a store that was carried out stored anything.
      if (answer.bytes.size() == 1 && answer.bytes[0] == frame.expected &&
          static_cast<size_t>(fault->byte_index) < kRadioBlockSize) {
        // The window keeps the right byte, so the host sees the change only after fetching the
        // block again.
        memory_[kRadioBlockSize * static_cast<size_t>(block_) + static_cast<size_t>(fault->byte_index)] ^=
            fault->change;
      }
      break;
    case FaultKind::kLateReply: answer.delay_ns = static_cast<uint64_t>(fault->delay_ms) * 1'000'000ull; break;
    case FaultKind::kEndlessStatus:
      // The status is the first data byte only when the read starts at address 0; a refused read
      // has no data to change.
      if (frame.address == 0 && answer.bytes.size() > 1) answer.bytes[1] &= static_cast<uint8_t>(~kActionDone);
      break;
    default: break;
  }
  return answer;
}

// Carries out a frame and builds its reply: the expected bits alone, then any data read, or those
// bits with an error code, as C3h for a single write denied access. Each refusal returns before
// any state has changed.
RadioAnswer SimulatedRadio::Execute(const Decoded& frame) {
  const auto refuse = [&frame](int code) { return RadioAnswer{{static_cast<uint8_t>(frame.expected | code)}, 0}; };
  RadioAnswer answer{{frame.expected}, 0};
  const size_t first = static_cast<size_t>(frame.address);
  const size_t count = static_cast<size_t>(frame.count);
  switch (frame.code) {
    case kIdentificationCode:
      if (!frame.read) return refuse(kUnknownCommand);
      if (first + count > settings_.identification.size()) return refuse(kBadAddress);
      answer.bytes.insert(answer.bytes.end(), settings_.identification.begin() + static_cast<long>(first),
                          settings_.identification.begin() + static_cast<long>(first + count));
      return answer;
    case kAccessCode:
      if (first + count > access_.size()) return refuse(kBadAddress);
      if (frame.read) {
        // A wrong pattern reads back as something else, so the host sees the refusal.
        for (size_t i = first; i < first + count; ++i) {
          answer.bytes.push_back(unlocked_ ? access_[i] : static_cast<uint8_t>(~access_[i]));
        }
        return answer;
      }
      std::copy(frame.data.begin(), frame.data.end(), access_.begin() + static_cast<long>(first));
      // The whole register is compared after each write, so a pattern sent in parts unlocks with
      // its last part, and one wrong byte closes access again. Unlocking alone opens nothing; that
      // takes control 04h.
      unlocked_ = access_ == settings_.access_pattern;
      if (!unlocked_) open_ = false;
      return answer;
    case kControlCode: break;
    default: return refuse(kUnknownCommand);
  }

  // The end may be 34 at most: 32 bytes from address 2 fit, from address 3 they do not.
  if (first + count > kWindowAddress + window_.size()) return refuse(kBadAddress);
  if (frame.read) {
    // The first two addresses can be read without access, but a read that runs on into the window
    // is refused whole.
    if (first + count > kWindowAddress && !open_) return refuse(kAccessDenied);
    // Taken before the count drops, so busy_polls = 2 shows two busy reads and then a done one.
    const uint8_t status = busy_left_ > 0 ? 0x00 : kActionDone;
    if (first == 0 && busy_left_ > 0) --busy_left_;
    for (size_t a = first; a < first + count; ++a) {
      if (a == 0) {
        answer.bytes.push_back(status);
      } else if (a == kBlockNumberAddress) {
        // Address 1 takes the block number when written but gives the last control byte when read.
        answer.bytes.push_back(last_control_);
      } else {
        answer.bytes.push_back(window_[a - kWindowAddress]);
      }
    }
    return answer;
  }
  // Keeps a write to the control or block number register from running on into the next address.
  if (first < kWindowAddress && count != 1) return refuse(kBadAddress);
  if (first == 0) {
    const std::optional<int> error = Control(frame.data[0]);
    return error ? refuse(*error) : answer;
  }
  if (first == kBlockNumberAddress) {
    // This bound keeps the block Control works on inside memory_.
    if (frame.data[0] >= kRadioBlocks) return refuse(kBadAddress);
    block_ = frame.data[0];
    return answer;
  }
  if (!open_) return refuse(kAccessDenied);
  // Only the window changes here; memory waits for a store, and window bytes outside the range
  // written stay as they were.
  std::copy(frame.data.begin(), frame.data.end(), window_.begin() + static_cast<long>(first - kWindowAddress));
  return answer;
}

// Gives an error code, or nothing when the control byte was carried out. 04h opens access, 40h
// fetches the selected block into the window, 60h stores the window there, 05h and 00h close
// access. Closing leaves the pattern accepted, so 04h can open again without a new one. Refused
// bytes return early and are neither listed nor shown as the last control.
std::optional<int> SimulatedRadio::Control(uint8_t control) {
  const std::span<uint8_t> block = std::span<uint8_t>(memory_).subspan(kRadioBlockSize * block_, kRadioBlockSize);
  switch (control) {
    case 0x04:
      if (!unlocked_) return kAccessDenied;
      open_ = true;
      break;
    case 0x40:
      if (!open_) return kAccessDenied;
      std::copy(block.begin(), block.end(), window_.begin());
      break;
    case kStoreControl:
      if (!open_) return kAccessDenied;
      std::copy(window_.begin(), window_.end(), block.begin());
      stored_.push_back(block_);
      break;
    case 0x05: open_ = false; break;
    case 0x00:
      open_ = false;
      // The answer to this byte still goes out; the silence starts with the next one. Without a
      // store the radio stays.
      if (settings_.leaves_after_program && !stored_.empty()) hung_up_ = true;
      break;
    default: return kUnknownCommand;
  }
  controls_.push_back(control);
  last_control_ = control;
  // The action is already done; the count only sets how many status reads show it running. A new
  // control byte starts the count afresh.
  busy_left_ = control == 0x00 ? 0 : settings_.busy_polls;
  return std::nullopt;
}

// Bytes go in singly, as each may complete a frame and bring an answer. Those sent during a break
// are counted but never reach the radio.
size_t SimulatedRadioPort::Write(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) {
    ++bytes_written_;
    if (break_on_) {
      ++bytes_during_break_;
      continue;
    }
    std::optional<RadioAnswer> answer = radio_.Receive(byte);
    if (!answer) continue;
    // Runs before the due time is worked out, so a delay set by the shaper counts.
    if (shaper_) shaper_(*answer);
    const uint64_t due = clock_.MonotonicNanoseconds() + answer->delay_ns;
    for (uint8_t out : answer->bytes) pending_.push_back({due, out});
    // Read and WaitReadable need the earliest byte in front, and a prompt answer may overtake a
    // delayed one. The stable sort keeps bytes due at the same time in the order sent.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.due_ns < b.due_ns; });
  }
  return bytes.size();
}

// Takes only bytes already due and never waits, so it may return 0.
size_t SimulatedRadioPort::Read(std::span<uint8_t> into) {
  const uint64_t now = clock_.MonotonicNanoseconds();
  size_t n = 0;
  while (n < into.size() && n < pending_.size() && pending_[n].due_ns <= now) {
    into[n] = pending_[n].byte;
    ++n;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
  return n;
}

// Moves the clock to the first byte due or the end of the wait, whichever is sooner: at 100 with a
// byte due at 400, a wait of 1000 ends at 400 and one of 200 at 300.
void SimulatedRadioPort::WaitReadable(uint64_t timeout_ns) {
  ++waits_;
  const uint64_t now = clock_.MonotonicNanoseconds();
  uint64_t until = now + timeout_ns;
  // An overdue byte must not put the end before now, or the unsigned difference below would wrap
  // round.
  if (!pending_.empty()) until = std::min(until, std::max(now, pending_.front().due_ns));
  clock_.Advance(until - now);
}

void SimulatedRadioPort::SetBreak(bool on) {
  // Only the change from off to on counts as a break.
  if (on && !break_on_) radio_.Break();
  break_on_ = on;
}

namespace {

// Passes each call on to a port it does not own, which must outlive it.
class PortHandle final : public SerialPort {
 public:
  explicit PortHandle(SerialPort& port) : port_(port) {}
  void SetLine(uint16_t divisor) override { port_.SetLine(divisor); }
  size_t Write(std::span<const uint8_t> bytes) override { return port_.Write(bytes); }
  size_t Read(std::span<uint8_t> into) override { return port_.Read(into); }
  void WaitReadable(uint64_t timeout_ns) override { port_.WaitReadable(timeout_ns); }
  void SetBreak(bool on) override { port_.SetBreak(on); }
  void Drain() override { port_.Drain(); }
  int Descriptor() const override { return port_.Descriptor(); }

 private:
  SerialPort& port_;
};

}  // namespace

std::unique_ptr<SerialPort> BorrowedPort(SerialPort& port) { return std::make_unique<PortHandle>(port); }

std::unique_ptr<SerialPort> SimulatedSerialPorts::Open(const std::string& path, int& error) {
  // Failed attempts are recorded too.
  opened_.push_back(path);
  if (path != path_) {
    error = ENOENT;
    return nullptr;
  }
  error = 0;
  // Each opening gets a new handle to the same port, so bytes still pending carry over from one to
  // the next.
  return BorrowedPort(port_);
}

}  // namespace pelkova::testing
