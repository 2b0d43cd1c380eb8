// pelkova fleet on the real program: two simulated fleets of radios, each
// on a pseudo-terminal that goes away once its radio is programmed and comes
// back with the next one.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files/csv.h"
#include "files/data_file.h"
#include "tests/support/child_process.h"
#include "tests/support/program_copy.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_images.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using testing::ChildProcess;

const std::string kSimulator = std::string(PELKOVA_BIN_DIR) + "/radio_simulator";
constexpr const char* kAccess = "0123456789AB";

class FleetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const RadioImage image = testing::ExampleImage(3, 2, mask_);
    work_.WriteFile("TAXI.DAT", EncodeDataFile(image, mask_));
    const std::string units =
        "unit,radio_id_number,g1.selcall_own_address\n"
        "T1,301,30001\nT2,302,30002\nT3,303,30003\nT4,304,30004\n";
    work_.WriteFile("UNITS.csv", {units.begin(), units.end()});
  }

  // Two radios in turn on the line linked at name.
  void StartRadios(const std::string& name) {
    radios_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{kSimulator, "--access", kAccess, "--link", work_.Join(name), "--radios", "2", "--away",
                                 "1500", "--save", work_.Join(name + ".mem")}));
    ASSERT_TRUE(radios_.back()->Started()) << radios_.back()->Error();
    ASSERT_TRUE(radios_.back()->ReadLine()) << "the simulator announced no settings";
  }

  CommandResult Fleet(const std::vector<std::string>& arguments) const {
    std::string command = "cd '" + work_.Path().string() + "' && PELKOVA_ACCESS=" + kAccess + " PELKOVA_BACKUPS='" +
                          work_.Join("backups") + "' exec '" + program_.Program() + "' fleet";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    return RunProgram({"sh", "-c", command}, std::chrono::milliseconds(30000));
  }

  std::vector<CsvRow> LogRows() const {
    const std::vector<uint8_t> bytes = work_.ReadFile("UNITS-log.csv");
    return ReadCsv(std::string(bytes.begin(), bytes.end())).rows;
  }

  testing::TempDirectory work_;
  testing::ProgramCopy program_{PELKOVA_BIN_DIR};
  FieldMaskBits mask_{};
  std::vector<std::unique_ptr<ChildProcess>> radios_;
};

TEST_F(FleetTest, TwoPortsProgramAFleetAndASecondRunFindsNothingToDo) {
  // A plan whose radios would share an ID is refused before any port is tried.
  const std::string shared = "unit,radio_id_number\nA,5\nB,5\n";
  work_.WriteFile("SHARED.csv", {shared.begin(), shared.end()});
  const CommandResult bad = Fleet({"SHARED.csv", "--template", "TAXI.DAT", "--port", work_.Join("nowhere")});
  EXPECT_EQ(bad.exit_status, 1) << bad.output;
  EXPECT_NE(bad.output.find("SHARED.csv:3:radio_id_number: 5 is unit A's too (row 2)"), std::string::npos)
      << bad.output;

  StartRadios("port-a");
  StartRadios("port-b");
  const CommandResult run = Fleet({"UNITS.csv", "--template", "TAXI.DAT", "--port", work_.Join("port-a"), "--port",
                                   work_.Join("port-b"), "--trace", work_.Join("link.txt")});
  ASSERT_EQ(run.exit_status, 0) << run.output;

  std::map<std::string, int> verified;
  std::map<std::string, std::string> backup_of;
  for (const CsvRow& row : LogRows()) {
    ASSERT_EQ(row.fields.size(), 7U);
    if (row.fields[4] == "verified") {
      ++verified[row.fields[2]];
      backup_of[row.fields[2]] = row.fields[5];
    }
  }
  EXPECT_EQ(verified, (std::map<std::string, int>{{"T1", 1}, {"T2", 1}, {"T3", 1}, {"T4", 1}}));
  for (const auto& [unit, backup] : backup_of) {
    EXPECT_TRUE(backup.ends_with("-" + unit + "-before-program.BIN")) << backup;
  }

  // Each of the four radios holds one unit's ID, each ID once.
  for (auto& radio : radios_) EXPECT_EQ(radio->Stop(SIGTERM), 0);
  std::vector<int> ids;
  for (const char* name : {"port-a.mem.1", "port-a.mem.2", "port-b.mem.1", "port-b.mem.2"}) {
    const std::vector<uint8_t> memory = work_.ReadFile(name);
    ASSERT_GE(memory.size(), 4U) << name;
    RadioImage image;
    std::copy(memory.begin(), memory.end(), image.Bytes().begin());
    EXPECT_TRUE(image.ComputeChecksum(false)) << name;
    ids.push_back(header::kRadioIdNumber.Read(image.Bytes()));
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{301, 302, 303, 304}));

  // Each port traced its two runs to a file of its own, none of them mixed with the other port's lines.
  EXPECT_FALSE(std::filesystem::exists(work_.Join("link.txt")));
  for (const std::string port : {"port-a", "port-b"}) {
    SCOPED_TRACE(port);
    const std::vector<uint8_t> bytes = work_.ReadFile("link-" + port + ".txt");
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    int runs = 0;
    std::string last;
    for (std::string line; std::getline(lines, line); last = line) {
      if (line.starts_with(' ')) continue;
      EXPECT_NE(line.find(" program COM1 " + work_.Join(port) + " -> "), std::string::npos) << line;
      EXPECT_TRUE(runs == 0 || last.ends_with("end: done")) << "a run ends before the next begins: " << last;
      ++runs;
    }
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(last.ends_with("end: done")) << last;
  }

  // The same log again: every unit is done, no port is needed.
  const size_t lines = LogRows().size();
  const CommandResult again = Fleet({"UNITS.csv", "--template", "TAXI.DAT", "--port", work_.Join("port-a")});
  EXPECT_EQ(again.exit_status, 0) << again.output;
  EXPECT_EQ(LogRows().size(), lines);
}

}  // namespace
}  // namespace pelkova
