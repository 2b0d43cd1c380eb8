/*
 * Works a plan of units off over several ports, one thread per port, with the log as the shared
 * record of what is claimed and done. A worker looks for a radio, claims a unit through the book,
 * programs it, records how it ended and waits for that radio to go before it looks for another.
 * The claim is written before the transfer and the end line after it, so a unit in between counts
 * as held. A stop request is looked at while a worker waits and before it starts a new round, and
 * a log failure in one worker stops the others.
 */
#include "cli/fleet_run.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/date_time.h"

namespace pelkova {

void FleetStop::Request() {
  {
    const std::lock_guard lock(mutex_);
    ++requests_;
  }
  changed_.notify_all();
}

bool FleetStop::Stopping() const {
  const std::lock_guard lock(mutex_);
  return requests_ >= 1;
}

bool FleetStop::Abandoning() const {
  const std::lock_guard lock(mutex_);
  return requests_ >= 2;
}

void FleetStop::Sleep(std::chrono::nanoseconds time) const {
  std::unique_lock lock(mutex_);
  // The count at entry is compared, not zero: after a first request a later Sleep still waits its
  // time out, and a second request ends it early. The predicate also covers spurious wake-ups.
  const int seen = requests_;
  changed_.wait_for(lock, time, [this, seen] { return requests_ != seen; });
}

std::optional<size_t> NextUnit(const std::vector<FleetUnit>& units, const FleetLogState& state,
                               const std::function<bool(int process)>& alive) {
  for (size_t i = 0; i < units.size(); ++i) {
    if (state.verified.contains(units[i].name)) continue;
    const auto claim = state.claimed.find(units[i].name);
    // A claim of a process that ended without a word leaves the unit free.
    if (claim != state.claimed.end() && alive(claim->second)) continue;
    return i;
  }
  return std::nullopt;
}

bool AllVerified(const std::vector<FleetUnit>& units, const FleetLogState& state) {
  for (const FleetUnit& unit : units) {
    if (!state.verified.contains(unit.name)) return false;
  }
  return true;
}

namespace {

// value as digits upper-case hex digits, the highest first.
std::string Hex(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Hex(0x504B, 4) takes shifts 12, 8, 4 and 0 and gives "504B". Digits above the number asked for
  // are dropped, and short values get leading zeros: Hex(5, 2) is "05".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) hex += kDigits[(value >> shift) & 0x0F];
  return hex;
}

}  // namespace

std::string IdentificationHex(const RadioIdentification& identification) {
  std::string hex;
  for (const uint8_t byte : identification) hex += Hex(byte, 2);
  return hex;
}

FleetBook::FleetBook(const std::vector<FleetUnit>& units, LockedFile& log, int process, std::function<bool(int)> alive,
                     const Clock& clock)
    : units_(units), log_(log), process_(process), alive_(std::move(alive)), clock_(clock) {}

FleetLogState FleetBook::Read(const std::string& text) const {
  FleetLogState state = ReadFleetLog(text);
  if (!state.error.empty()) throw FleetLogFailure("the fleet log is no fleet log: " + state.error);
  return state;
}

// The choice and the claim line happen in one turn of the log, so no other worker can take the
// same unit between the two. The callback returns the text to add; an empty one, when no unit is
// free, adds nothing.
const FleetUnit* FleetBook::Claim(const std::string& port, const std::string& identification) {
  const FleetUnit* claimed = nullptr;
  const int error = log_.Turn([&](const std::string& text) {
    const std::optional<size_t> next = NextUnit(units_, Read(text), alive_);
    if (!next) return std::string();
    claimed = &units_[*next];
    const std::string line = FleetLogRecord({.time = Now(),
                                             .port = port,
                                             .unit = claimed->name,
                                             .identification = identification,
                                             .outcome = ClaimOutcome(process_),
                                             .backup = "",
                                             .checksum = ""});
    return text.empty() ? FleetLogHeader() + line : line;
  });
  if (error != 0) throw FleetLogFailure(std::string("the fleet log cannot be written: ") + std::strerror(error));
  return claimed;
}

void FleetBook::Record(FleetLogLine line) {
  {
    const std::lock_guard lock(mutex_);
    // Counts the ends that are not verified, interrupted ones included, in this book alone. A unit
    // verified on a later radio stays counted, so one retry in a plan of four ends as done 4,
    // failed 1, left 0.
    if (line.outcome != kVerified) ++failed_;
  }
  const int error = log_.Turn([&line](const std::string& text) {
    return text.empty() ? FleetLogHeader() + FleetLogRecord(line) : FleetLogRecord(line);
  });
  if (error != 0) throw FleetLogFailure(std::string("the fleet log cannot be written: ") + std::strerror(error));
}

int FleetBook::Verified() {
  int verified = 0;
  const int error = log_.Turn([&](const std::string& text) {
    const FleetLogState state = Read(text);
    for (const FleetUnit& unit : units_) verified += state.verified.contains(unit.name) ? 1 : 0;
    return std::string();
  });
  if (error != 0) throw FleetLogFailure(std::string("the fleet log cannot be read: ") + std::strerror(error));
  return verified;
}

int FleetBook::Failed() const {
  const std::lock_guard lock(mutex_);
  return failed_;
}

namespace {

class Worker {
 public:
  Worker(FleetPort& port, FleetBook& book, FleetStop& stop, FleetReport& report, const Clock& clock, FleetTiming timing)
      : port_(port), book_(book), stop_(stop), report_(report), clock_(clock), timing_(timing) {}

  void Run() {
    while (!stop_.Stopping() && !book_.Complete()) {
      RadioIdentification identification{};
      const FleetRadio::Presence presence = Presence(identification);
      if (presence == FleetRadio::Presence::kSilent) stop_.Sleep(timing_.poll);
      if (presence != FleetRadio::Presence::kAnswered) continue;
      const FleetUnit* unit = book_.Claim(port_.name, IdentificationHex(identification));
      // The loop condition found the plan incomplete, so the units left are held by live
      // processes, this one's other ports included, or were just verified. A held unit may still
      // fail and come free, so the port keeps asking.
      if (unit == nullptr) {
        report_.PortState(port_.name, "", "a radio is here, every unit left is being programmed elsewhere", 0);
        stop_.Sleep(timing_.poll);
        continue;
      }
      Program(*unit, identification);
      WaitUntilGone(identification);
    }
    report_.PortState(port_.name, "", stop_.Stopping() ? "stopped" : "done", 100);
  }

 private:
  // Who is on the port. A port that is not there is looked for every
  // missing poll for as long as a poll lasts; only then is the log read again.
  FleetRadio::Presence Presence(RadioIdentification& identification) {
    // With the default times 500 ms / 20 ms gives 25 looks. At least one is kept when poll is
    // shorter than missing_poll, or the loop in Run would spin without a sleep.
    const auto looks = std::max<int64_t>(timing_.poll / timing_.missing_poll, 1);
    std::string why;
    FleetRadio::Presence presence = port_.radio->Identify(identification, why);
    for (int64_t look = 0; presence == FleetRadio::Presence::kNoPort && look < looks; ++look) {
      report_.PortState(port_.name, "", "no port: " + why, 0);
      stop_.Sleep(timing_.missing_poll);
      if (stop_.Stopping()) return presence;
      presence = port_.radio->Identify(identification, why);
    }
    if (presence == FleetRadio::Presence::kSilent) report_.PortState(port_.name, "", "waiting for a radio", 0);
    return presence;
  }

  void Program(const FleetUnit& unit, const RadioIdentification& identification) {
    // Stamped as the screen stamps a program run, so that the radio shows when it was programmed.
    RadioImage image = unit.image;
    // image is a copy, so the plan shared by the workers stays unstamped. The date goes in before
    // the checksum, and line.checksum is read after both, so the log names the checksum of the
    // image sent.
    header::kDate.Write(image.Bytes(), PackDate(RecordOf(clock_.Now())));
    image.ComputeChecksum(true);
    FleetLogLine line{.time = "",
                      .port = port_.name,
                      .unit = unit.name,
                      .identification = IdentificationHex(identification),
                      .outcome = "",
                      .backup = "",
                      .checksum = Hex(image.StoredChecksum(), 4)};
    try {
      const FleetRadio::Outcome outcome =
          port_.radio->Program(unit.name, image, [this, &unit](const std::string& step, int percent) {
            report_.PortState(port_.name, unit.name, step, percent);
          });
      line.outcome = outcome.verified ? std::string(kVerified) : std::string(kFailedPrefix) + outcome.failure;
      line.backup = outcome.backup;
    } catch (const FleetAbandoned&) {
      // The abandoned unit still gets an end line, which replaces its claim; without it the unit
      // would stay held while this process runs.
      line.outcome = kInterrupted;
    }
    line.time = book_.Now();
    book_.Record(line);
    report_.Logged(line);
    const int verified = book_.Verified();
    // A failed unit is also among those left: of three units with one verified and one failed,
    // this gives done 1, failed 1, left 2.
    report_.Summary(verified, book_.Failed(), book_.Units() - verified);
  }

  // The radio just programmed must not be taken for the next one: it is
  // gone when nothing answers, or another radio does.
  void WaitUntilGone(const RadioIdentification& programmed) {
    while (!stop_.Stopping()) {
      RadioIdentification identification{};
      std::string why;
      if (port_.radio->Identify(identification, why) != FleetRadio::Presence::kAnswered) return;
      if (identification != programmed) return;
      report_.PortState(port_.name, "", "waiting for the radio to be taken off", 100);
      if (book_.Complete()) return;
      stop_.Sleep(timing_.poll);
    }
  }

  FleetPort& port_;
  FleetBook& book_;
  FleetStop& stop_;
  FleetReport& report_;
  const Clock& clock_;
  FleetTiming timing_;
};

}  // namespace

FleetEnd RunFleet(std::vector<FleetPort>& ports, FleetBook& book, FleetStop& stop, FleetReport& report,
                  const Clock& clock, FleetTiming timing, std::string& log_error) {
  std::mutex error_mutex;
  std::vector<std::thread> threads;
  threads.reserve(ports.size());
  for (FleetPort& port : ports) {
    threads.emplace_back([&, port_ptr = &port] {
      try {
        Worker(*port_ptr, book, stop, report, clock, timing).Run();
      } catch (const FleetLogFailure& failure) {
        {
          const std::lock_guard lock(error_mutex);
          if (log_error.empty()) log_error = failure.what();
        }
        // Without a log no unit can be claimed safely: every port stops.
        stop.Request();
        // Two requests bring the count to 2 at once, so Abandoning holds too and running transfers
        // are given up, not just the taking of new units.
        stop.Request();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Read without the mutex, since the joined threads can no longer write it. The caller passes it
  // in empty: text already there would count as a failure.
  if (!log_error.empty()) return FleetEnd::kLogFailed;
  return book.Complete() ? FleetEnd::kComplete : FleetEnd::kStopped;
}

}  // namespace pelkova
