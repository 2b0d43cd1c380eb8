#pragma once
// A radio of our own for the link tests: the radio's side of the register
// protocol (identification, access register, control and status, block
// number, the 32-byte data window over 64 blocks of memory), with faults that
// a test can inject, and an in-process serial line to it whose time is a
// settable clock.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/access_pattern.h"
#include "platform/clock.h"
#include "platform/serial/serial_port.h"

namespace pelkova::testing {

inline constexpr size_t kRadioBlockSize = 32;
inline constexpr size_t kRadioBlocks = 64;
inline constexpr size_t kRadioMemorySize = kRadioBlockSize * kRadioBlocks;
inline constexpr AccessPattern kDefaultAccessPattern{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};

// The frames a fault can pick out.
enum class FrameKind {
  kAny,
  kIdentification,  // read of command 0
  kAccessWrite,     // command 1
  kAccessRead,
  kControl,      // control byte to command 2, address 0
  kStatus,       // status read from command 2, address 0
  kBlockNumber,  // command 2, address 1
  kDataWrite,    // the data window, command 2 from address 2
  kDataRead,
};

enum class FaultKind {
  kLostReply,        // the frame is carried out, its answer never arrives
  kErrorReply,       // the frame is refused with error_code
  kLostDataByte,     // data byte byte_index of the answer goes missing
  kCorruptDataByte,  // data byte byte_index of the answer arrives changed
  kLateReply,        // the answer starts delay_ms late
  kEndlessStatus,    // a status read shows the action still running
  kHangUp,           // the radio goes silent for good (on a pseudo-terminal the line closes)
  kCorruptReply,     // the frame is carried out, its reply byte arrives changed
  kCutReply,         // the answer breaks off before data byte byte_index
  kWrongStore,       // a store puts byte byte_index of the block into memory changed; the reply is normal
};

inline constexpr int kForever = -1;

struct Fault {
  FaultKind kind = FaultKind::kLostReply;
  FrameKind frames = FrameKind::kAny;
  int block = -1;  // only frames about this block (a block number write: the number written)
  int skip = 0;    // matching frames let through first
  int times = 1;   // matching frames hit, or kForever
  int error_code = 1;
  int byte_index = 0;
  int delay_ms = 300;
  uint8_t change = 0xFF;  // what a changed byte is XORed with
  int hits = 0;           // frames hit so far
};

// "kind[,frames=F][,block=N][,skip=N][,times=N|forever][,code=N][,byte=N][,delay=MS][,xor=N]",
// kinds lost-reply, error-reply, lost-byte, corrupt-byte, late-reply,
// endless-status, hang-up, corrupt-reply, cut-reply, wrong-store; frames
// any, id, access-write, access-read, control, status, block-number,
// data-write, data-read; xor 1 to 255.
std::optional<Fault> ParseFault(std::string_view text);
// The text ParseFault reads back as the same fault (its hits aside).
std::string FaultText(const Fault& fault);

// What the radio sends for a frame, and how long after the frame it starts.
struct RadioAnswer {
  std::vector<uint8_t> bytes;
  uint64_t delay_ns = 0;
};

struct RadioSettings {
  AccessPattern access_pattern = kDefaultAccessPattern;
  std::array<uint8_t, 6> identification{'P', 'K', 'R', '2', '0', '1'};
  int busy_polls = 0;   // status reads that show an action still running
  bool erased = false;  // memory all FFh, as after an erase; else all zero, as from the factory
  // Goes away (hangs up) once a run that stored into it has finished, as a
  // radio of a fleet is taken off once it is programmed.
  bool leaves_after_program = false;
};

class SimulatedRadio {
 public:
  explicit SimulatedRadio(RadioSettings settings = {});

  // One byte from the host; the answer when it completed a frame.
  std::optional<RadioAnswer> Receive(uint8_t byte);
  // A line break: a frame in progress is forgotten.
  void Break();
  void AddFault(const Fault& fault) { faults_.push_back(fault); }
  // The faults as added, each with what is left of it and its hits.
  const std::vector<Fault>& Faults() const { return faults_; }

  std::span<uint8_t> Memory() { return memory_; }
  std::span<const uint8_t> Memory() const { return memory_; }
  void SetBusyPolls(int polls) { settings_.busy_polls = polls; }

  bool HungUp() const { return hung_up_; }
  bool AccessOpen() const { return open_; }
  const AccessPattern& AccessRegister() const { return access_; }
  int Breaks() const { return breaks_; }
  // Blocks stored into memory, in order.
  const std::vector<int>& StoredBlocks() const { return stored_; }
  // Control bytes carried out, in order.
  const std::vector<uint8_t>& Controls() const { return controls_; }
  // Every whole frame received, as its bytes.
  const std::vector<std::vector<uint8_t>>& FrameLog() const { return frame_log_; }
  void ClearFrameLog() { frame_log_.clear(); }

 private:
  struct Decoded;
  std::optional<RadioAnswer> Process();
  RadioAnswer Execute(const Decoded& frame);
  std::optional<int> Control(uint8_t control);
  const Fault* TakeFault(FrameKind kind, int block);

  RadioSettings settings_;
  std::array<uint8_t, kRadioMemorySize> memory_{};
  std::array<uint8_t, kRadioBlockSize> window_{};
  AccessPattern access_{};
  bool unlocked_ = false;
  bool open_ = false;
  int block_ = 0;
  int busy_left_ = 0;
  uint8_t last_control_ = 0;
  bool hung_up_ = false;
  std::vector<uint8_t> frame_;
  std::vector<Fault> faults_;
  int breaks_ = 0;
  std::vector<int> stored_;
  std::vector<uint8_t> controls_;
  std::vector<std::vector<uint8_t>> frame_log_;
};

// The radio on an in-process line. Answers become readable when the clock
// reaches them; a wait for bytes moves the clock on to the next answer or
// to the end of the wait, so a test of many seconds of link time runs at once.
class SimulatedRadioPort final : public SerialPort {
 public:
  // Sees every answer before it goes on the line and may change, cut, delay
  // or drop it (an answer left without bytes sends nothing).
  using AnswerShaper = std::function<void(RadioAnswer&)>;

  SimulatedRadioPort(SimulatedRadio& radio, SettableClock& clock) : radio_(radio), clock_(clock) {}

  void SetLine(uint16_t divisor) override { divisor_ = divisor; }
  size_t Write(std::span<const uint8_t> bytes) override;
  size_t Read(std::span<uint8_t> into) override;
  void WaitReadable(uint64_t timeout_ns) override;
  void SetBreak(bool on) override;
  void Drain() override {}
  int Descriptor() const override { return -1; }

  void SetAnswerShaper(AnswerShaper shaper) { shaper_ = std::move(shaper); }

  uint16_t Divisor() const { return divisor_; }
  bool BreakOn() const { return break_on_; }
  size_t BytesWritten() const { return bytes_written_; }
  size_t BytesWrittenDuringBreak() const { return bytes_during_break_; }
  int Waits() const { return waits_; }

 private:
  struct Pending {
    uint64_t due_ns;
    uint8_t byte;
  };

  SimulatedRadio& radio_;
  SettableClock& clock_;
  AnswerShaper shaper_;
  std::vector<Pending> pending_;  // in due order
  uint16_t divisor_ = 0;
  bool break_on_ = false;
  size_t bytes_written_ = 0;
  size_t bytes_during_break_ = 0;
  int waits_ = 0;
};

// The line as a driver holds it, for what opens a line the test keeps: the
// driver's close of its handle leaves the line itself open.
std::unique_ptr<SerialPort> BorrowedPort(SerialPort& port);

// Opens the simulated radio at one path; any other path fails with ENOENT.
class SimulatedSerialPorts final : public SerialPorts {
 public:
  SimulatedSerialPorts(SimulatedRadioPort& port, std::string path) : port_(port), path_(std::move(path)) {}
  std::unique_ptr<SerialPort> Open(const std::string& path, int& error) override;
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  SimulatedRadioPort& port_;
  std::string path_;
  std::vector<std::string> opened_;
};

}  // namespace pelkova::testing
