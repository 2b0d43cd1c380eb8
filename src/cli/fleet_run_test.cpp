/*
 * Runs whole fleet runs against simulated radios, each port a succession of them, and checks the
 * log file, the memories and the backups that come out. Two tests at the top need no radio and
 * check how log text turns into verified and claimed units. The fixture holds a plan of four
 * units, a fixed day and a temporary directory; its Run puts book, links and workers together
 * around a log path, so runs given the same path share a log.
 */
#include "cli/fleet_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "cli/fleet_link.h"
#include "files/csv.h"
#include "files/data_file.h"
#include "platform/date_time.h"
#include "platform/files/dos_files.h"
#include "platform/files/dos_path.h"
#include "tests/support/radio_succession.h"
#include "tests/support/sample_images.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using testing::RadioSuccession;
using testing::SuccessionRadio;

// NextUnit and AllVerified read only the name, so a blank image will do.
FleetUnit Unit(const std::string& name) { return {name, 0, RadioImage()}; }

TEST(FleetLogTest, TheStateOfTheFleetFollowsTheLastLineOfEachUnit) {
  const auto line = [](const std::string& unit, const std::string& outcome) {
    return FleetLogRecord({"2026-12-25 10:00:00", "ttyUSB0", unit, "504B52323031", outcome, "", ""});
  };
  // A ends failed and D interrupted, so neither keeps its claim; B ends verified; C and E stop at
  // a claim, which holds or not depending on whether the process in it still runs.
  const std::string log = FleetLogHeader() + line("A", ClaimOutcome(11)) + line("A", std::string(kFailedPrefix) + "x") +
                          line("B", ClaimOutcome(11)) + line("B", std::string(kVerified)) +
                          line("C", ClaimOutcome(12)) + line("D", ClaimOutcome(11)) +
                          line("D", std::string(kInterrupted)) + line("E", ClaimOutcome(99));
  const FleetLogState state = ReadFleetLog(log);
  ASSERT_EQ(state.error, "");
  EXPECT_EQ(state.verified, (std::set<std::string>{"B"}));
  EXPECT_EQ(state.claimed, (std::map<std::string, int>{{"C", 12}, {"E", 99}}));

  const std::vector<FleetUnit> units = {Unit("B"), Unit("C"), Unit("E"), Unit("A"), Unit("D")};
  const auto alive = [](int process) { return process != 99; };
  // C is held by a running process; E's claimer is gone, so E is free again.
  EXPECT_EQ(NextUnit(units, state, alive), 2U);
  // With every process taken for alive E is held as well, and the first free unit is A at index 3:
  // its failure gave it back.
  EXPECT_EQ(NextUnit(units, state, [](int) { return true; }), 3U);
  EXPECT_FALSE(AllVerified(units, state));
  EXPECT_TRUE(AllVerified({Unit("B")}, state));
  EXPECT_FALSE(NextUnit({Unit("B")}, state, alive).has_value());

  // A log whose values hold commas and quotes reads back as written.
  const FleetLogState quoted =
      ReadFleetLog(FleetLogHeader() + FleetLogRecord({"t", "p", "Taxi, \"7\"", "", std::string(kVerified), "", ""}));
  EXPECT_EQ(quoted.verified, (std::set<std::string>{"Taxi, \"7\""}));
}

TEST(FleetLogTest, AFileThatIsNoFleetLogIsRefused) {
  // In turn a wrong header, a right header with a row of two fields instead of seven, and a quote
  // left open.
  for (const char* text :
       {"unit,outcome\nA,verified\n", "time,port,unit,identification,outcome,backup,checksum\nx,y\n", "\"open"}) {
    EXPECT_NE(ReadFleetLog(text).error, "") << text;
  }
  // An empty log is valid: the first claim finds it so and writes the header before its own line.
  EXPECT_EQ(ReadFleetLog("").error, "");
}

// A radio that has been programmed with a unit's image holds it stamped with the day of the run.
RadioImage Stamped(const RadioImage& image, const DosDateTime& day) {
  // The same steps in the same order as Worker::Program, so both the bytes and the checksum can be
  // compared with what a run leaves.
  RadioImage stamped = image;
  header::kDate.Write(stamped.Bytes(), PackDate(RecordOf(day)));
  stamped.ComputeChecksum(true);
  return stamped;
}

class FleetRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(messages_.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
    template_ = testing::ExampleImage(3, 2, mask_);
    for (int i = 1; i <= 4; ++i) {
      RadioImage image = template_;
      // Ids 1001 to 1004 make the four images differ, so a radio holding another unit's image is
      // noticed. The checksum is redone after the change.
      header::kRadioIdNumber.Write(image.Bytes(), 1000 + i);
      image.ComputeChecksum(true);
      units_.push_back({"U" + std::to_string(i), i + 1, image});
    }
    day_.year = 2026;
    day_.month = 12;
    day_.day = 25;
    // Only the date is set, so log times come out as "2026-12-25 00:00:00".
    clock_.Set(day_);
  }

  // A radio with its own identification; holding the template when asked.
  SuccessionRadio Radio(char id, bool holds_template, std::vector<testing::Fault> faults = {}) const {
    SuccessionRadio radio;
    radio.settings.identification = {'R', 'A', 'D', 'I', 'O', static_cast<uint8_t>(id)};
    // The first 2048 bytes of the template, which let the radio's old content be kept as a data
    // file; without them its backup is a raw .BIN.
    if (holds_template) radio.memory.assign(template_.Bytes().begin(), template_.Bytes().begin() + 2048);
    radio.faults = std::move(faults);
    return radio;
  }

  class Report final : public FleetReport {
   public:
    void PortState(const std::string&, const std::string& unit, const std::string&, int percent) override {
      // Waits until a unit is named and some percent is reached, so the hook fires with a transfer
      // under way. It is called without the lock, on the worker's thread.
      if (!unit.empty() && percent > 0) on_progress();
    }
    void Logged(const FleetLogLine& line) override {
      const std::lock_guard lock(mutex);
      lines.push_back(line);
    }
    void Summary(int, int, int) override {}
    std::mutex mutex;
    std::vector<FleetLogLine> lines;
    std::function<void()> on_progress = [] {};
  };

  struct Port {
    Port(std::string path, std::vector<SuccessionRadio> radios) : succession(path, std::move(radios), 3), path(path) {}
    RadioSuccession succession;
    std::string path;
  };

  // Opens the log anew for each call, so two calls in two threads stand for two processes with
  // their own numbers and books. Claims by any process count as live here, so a claim is given up
  // by an end line alone.
  FleetEnd Run(std::vector<Port*> ports, const std::string& log_path, int process, FleetStop& stop, Report& report) {
    LockedFile log;
    EXPECT_EQ(log.Open(log_path), 0);
    FleetBook book(
        units_, log, process, [](int) { return true; }, clock_);
    std::vector<FleetPort> fleet_ports;
    for (Port* port : ports) {
      FleetLinkSettings settings{.device = port->path,
                                 .access = {AccessSetting::State::kValid, testing::kDefaultAccessPattern},
                                 .backups = {.path = JoinHostPath(dir_.Path().string(), "backups"), .off = false},
                                 .serial = {}};
      fleet_ports.push_back({port->path, std::make_unique<FleetLink>(port->succession, port->succession.Clock(),
                                                                     messages_, stop, settings)});
    }
    std::string log_error;
    // A port that is not there is looked for a few times between two reads of the log.
    const FleetEnd end = RunFleet(fleet_ports, book, stop, report, clock_,
                                  {std::chrono::milliseconds(4), std::chrono::milliseconds(1)}, log_error);
    EXPECT_EQ(log_error, "");
    return end;
  }

  std::vector<std::vector<std::string>> LogRows(const std::string& path) const {
    DosFile file;
    EXPECT_EQ(files_.OpenRead(path, file), kDosOk);
    std::vector<uint8_t> bytes(1 << 20);
    size_t count = 0;
    EXPECT_EQ(file.Read(bytes, count), kDosOk);
    std::vector<std::vector<std::string>> rows;
    for (const CsvRow& row : ReadCsv(std::string(bytes.begin(), bytes.begin() + static_cast<long>(count))).rows) {
      rows.push_back(row.fields);
    }
    return rows;
  }

  // The name must be in the plan, since the result of the search is used unchecked.
  const FleetUnit& UnitNamed(const std::string& name) const {
    return *std::find_if(units_.begin(), units_.end(), [&name](const FleetUnit& u) { return u.name == name; });
  }

  testing::TempDirectory dir_;
  // Declared before messages_, which is built from it.
  const DosFiles files_{"."};
  MessageStore messages_{files_};
  RadioImage template_;
  FieldMaskBits mask_{};
  std::vector<FleetUnit> units_;
  DosDateTime day_{};
  SettableClock clock_;
};

TEST_F(FleetRunTest, TwoPortsProgramEveryUnitOnceAndRetryAFailedVerifyOnTheNextRadio) {
  // The second radio on port a stores a wrong byte into block 0, once: only the read-back finds it.
  const testing::Fault wrong_read_back{.kind = testing::FaultKind::kWrongStore, .block = 0, .byte_index = 5};
  // Five radios for four units: the failed verify uses one radio up, and its unit goes to another
  // one.
  Port a("/sim/a", {Radio('1', true), Radio('2', true, {wrong_read_back}), Radio('3', false)});
  Port b("/sim/b", {Radio('4', false), Radio('5', false)});
  const std::string log_path = JoinHostPath(dir_.Path().string(), "FLEET-LOG.csv");
  FleetStop stop;
  Report report;
  ASSERT_EQ(Run({&a, &b}, log_path, 41, stop, report), FleetEnd::kComplete);

  const std::vector<std::vector<std::string>> rows = LogRows(log_path);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"time", "port", "unit", "identification", "outcome", "backup", "checksum"}));
  std::map<std::string, int> verified;
  int claims = 0;
  int failures = 0;
  std::map<std::string, std::string> unit_of_radio;
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 7U);
    const std::string& outcome = rows[i][4];
    if (outcome == ClaimOutcome(41)) ++claims;
    if (outcome == kVerified) {
      ++verified[rows[i][2]];
      // Which port gets which unit depends on timing, so the pairs are taken from the log and not
      // assumed.
      unit_of_radio[rows[i][3]] = rows[i][2];
      EXPECT_EQ(rows[i][0], "2026-12-25 00:00:00");
      char checksum[5];
      std::snprintf(checksum, sizeof checksum, "%04X", Stamped(UnitNamed(rows[i][2]).image, day_).StoredChecksum());
      EXPECT_EQ(rows[i][6], checksum);
    }
    if (outcome.starts_with(kFailedPrefix)) {
      ++failures;
      EXPECT_EQ(rows[i][3], IdentificationHex({'R', 'A', 'D', 'I', 'O', '2'}));
      EXPECT_NE(outcome.find("differs from the data sent"), std::string::npos) << outcome;
    }
  }
  EXPECT_EQ(verified, (std::map<std::string, int>{{"U1", 1}, {"U2", 1}, {"U3", 1}, {"U4", 1}}));
  // Four claims that ended verified and one that failed.
  EXPECT_EQ(claims, 5);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(report.lines.size(), 5U);

  // Every radio that verified holds its unit's image, stamped, and nothing else of it changed.
  std::vector<std::array<uint8_t, testing::kRadioMemorySize>> memories = a.succession.Finished();
  const std::vector<std::array<uint8_t, testing::kRadioMemorySize>> on_b = b.succession.Finished();
  // Port a's three radios first, then port b's two: the order that ids follows.
  memories.insert(memories.end(), on_b.begin(), on_b.end());
  ASSERT_EQ(memories.size(), 5U);
  const char ids[] = {'1', '2', '3', '4', '5'};
  for (size_t r = 0; r < memories.size(); ++r) {
    const std::string id = IdentificationHex({'R', 'A', 'D', 'I', 'O', static_cast<uint8_t>(ids[r])});
    // Its unit failed on the wrong byte, so its memory is not expected to match a stamped image.
    if (id == IdentificationHex({'R', 'A', 'D', 'I', 'O', '2'})) continue;
    ASSERT_TRUE(unit_of_radio.contains(id)) << id;
    const RadioImage expected = Stamped(UnitNamed(unit_of_radio[id]).image, day_);
    EXPECT_TRUE(std::equal(expected.Bytes().begin(), expected.Bytes().begin() + static_cast<long>(expected.TotalSize()),
                           memories[r].begin()))
        << id;
  }

  // What each radio held is kept under its unit's name.
  std::vector<DosDirectoryEntry> backups;
  files_.FindFiles(JoinHostPath(JoinHostPath(dir_.Path().string(), "backups"), "*.DAT"), backups);
  // Radios 1 and 2 held the template; the three blank ones were saved as .BIN.
  EXPECT_EQ(backups.size(), 2U);
  for (const FleetLogLine& line : report.lines) {
    if (line.identification == IdentificationHex({'R', 'A', 'D', 'I', 'O', '1'}) ||
        line.identification == IdentificationHex({'R', 'A', 'D', 'I', 'O', '2'})) {
      ASSERT_NE(line.backup, "");
      EXPECT_TRUE(line.backup.ends_with("-" + line.unit + "-before-program.DAT")) << line.backup;
      DosFile file;
      ASSERT_EQ(files_.OpenRead(line.backup, file), kDosOk);
      std::vector<uint8_t> bytes(8192);
      size_t count = 0;
      ASSERT_EQ(file.Read(bytes, count), kDosOk);
      RadioImage kept;
      FieldMaskBits mask{};
      ASSERT_EQ(DecodeDataFile(std::span(bytes).first(count), kept, mask), 0);
      // The template and not the unit's image: the backup holds what was there before the write.
      EXPECT_TRUE(std::equal(template_.Bytes().begin(),
                             template_.Bytes().begin() + static_cast<long>(template_.TotalSize()),
                             kept.Bytes().begin()));
    } else {
      // A blank radio's raw memory is kept.
      EXPECT_TRUE(line.backup.ends_with("-" + line.unit + "-before-program.BIN")) << line.backup;
    }
  }

  // Run again with the same log: nothing is left to do, and no radio is touched.
  Port c("/sim/c", {Radio('6', false)});
  FleetStop again;
  Report quiet;
  // Complete is true before the first look at the port, so the radio is not even identified.
  EXPECT_EQ(Run({&c}, log_path, 42, again, quiet), FleetEnd::kComplete);
  EXPECT_EQ(LogRows(log_path).size(), rows.size());
  const auto untouched = c.succession.Finished();
  EXPECT_TRUE(untouched.empty() ||
              std::all_of(untouched[0].begin(), untouched[0].end(), [](uint8_t b) { return b == 0; }));
}

// Either port has radios enough for the whole plan, so nothing but the claims in the log keeps the
// two from doing the same unit.
TEST_F(FleetRunTest, TwoProcessesSharingALogNeverProgramAUnitTwice) {
  const std::string log_path = JoinHostPath(dir_.Path().string(), "SHARED.csv");
  Port a("/sim/a", {Radio('1', false), Radio('2', false), Radio('3', false), Radio('4', false)});
  Port b("/sim/b", {Radio('5', false), Radio('6', false), Radio('7', false), Radio('8', false)});
  FleetStop stop_a;
  FleetStop stop_b;
  Report report_a;
  Report report_b;
  FleetEnd end_a{};
  // Stop request and report are separate for each run, as they would be in two processes; the runs
  // meet in the log file.
  std::thread first([&] { end_a = Run({&a}, log_path, 51, stop_a, report_a); });
  const FleetEnd end_b = Run({&b}, log_path, 52, stop_b, report_b);
  first.join();
  EXPECT_EQ(end_a, FleetEnd::kComplete);
  EXPECT_EQ(end_b, FleetEnd::kComplete);
  std::map<std::string, int> verified;
  for (const auto* lines : {&report_a.lines, &report_b.lines}) {
    for (const FleetLogLine& line : *lines) verified[line.unit] += line.outcome == kVerified ? 1 : 0;
  }
  EXPECT_EQ(verified, (std::map<std::string, int>{{"U1", 1}, {"U2", 1}, {"U3", 1}, {"U4", 1}}));
  // No faults are simulated, so four ends in total also means that no unit was tried twice.
  EXPECT_EQ(report_a.lines.size() + report_b.lines.size(), 4U);
}

TEST_F(FleetRunTest, AStopBeforeAnyRadioTakesNoUnit) {
  Port a("/sim/a", {Radio('1', false)});
  FleetStop stop;
  // One request is enough: Worker::Run tests Stopping first, so neither the radio nor a claim is
  // reached, and the log stays without even its header.
  stop.Request();
  Report report;
  const std::string log_path = JoinHostPath(dir_.Path().string(), "STOPPED.csv");
  EXPECT_EQ(Run({&a}, log_path, 61, stop, report), FleetEnd::kStopped);
  EXPECT_TRUE(report.lines.empty());
  EXPECT_TRUE(LogRows(log_path).empty());
}

TEST_F(FleetRunTest, ASecondStopAbandonsTheTransferAndTheLogSaysSo) {
  Port a("/sim/a", {Radio('1', false)});
  FleetStop stop;
  Report report;
  // Two requests at the first progress make Abandoning true in the middle of the transfer; after
  // one alone the running transfer would be left to finish.
  report.on_progress = [&stop] {
    stop.Request();
    stop.Request();
  };
  const std::string log_path = JoinHostPath(dir_.Path().string(), "ABANDONED.csv");
  EXPECT_EQ(Run({&a}, log_path, 71, stop, report), FleetEnd::kStopped);
  ASSERT_EQ(report.lines.size(), 1U);
  EXPECT_EQ(report.lines[0].outcome, kInterrupted);
  // Turns the parsed rows back into log text, so that it is judged by the same reader the book
  // uses to claim units.
  const FleetLogState state = ReadFleetLog([&] {
    std::string text;
    for (const auto& row : LogRows(log_path)) text += CsvRecord(row);
    return text;
  }());
  EXPECT_TRUE(state.verified.empty());
  // The interrupted line has ended the claim, though process 71 counts as alive.
  EXPECT_TRUE(state.claimed.empty()) << "the unit is free for a later run";
}

}  // namespace
}  // namespace pelkova
