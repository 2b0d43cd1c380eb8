/*
 * Checks the exact text a stream report writes for one fixed sequence of calls, gathered in a
 * string stream: as plain lines, quietly, and on a terminal. One helper builds the log lines,
 * another plays the sequence for the two flags, and the tests compare what comes back, in full for
 * plain and quiet output and by parts for the redrawn lines.
 */
#include "cli/fleet_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace pelkova {
namespace {

FleetLogLine Ended(const std::string& unit, const std::string& outcome, const std::string& backup = "") {
  FleetLogLine line;
  line.port = "ttyUSB0";
  line.unit = unit;
  line.outcome = outcome;
  line.backup = backup;
  return line;
}

// One unit verified, one failed, one interrupted, with the steps and the
// summary between them, as a run reports them.
std::string Reported(bool terminal, bool quiet) {
  std::ostringstream err;
  StreamFleetReport report(err, terminal, quiet, {"ttyUSB0"});
  report.PortState("ttyUSB0", "", "waiting for a radio", 0);
  report.PortState("ttyUSB0", "T1", "programming", 40);
  report.Logged(Ended("T1", "verified", "B1.DAT"));
  report.Summary(1, 0, 2);
  report.PortState("ttyUSB0", "T2", "programming", 10);
  report.Logged(Ended("T2", "failed: the radio stopped answering"));
  report.Logged(Ended("T3", "interrupted"));
  report.Summary(1, 1, 2);
  return err.str();
}

TEST(FleetReportTest, PlainLinesForEachStepAndUnitAndQuietOnlyTheUnitsThatDidNotEndVerified) {
  EXPECT_EQ(Reported(false, false),
            "ttyUSB0: waiting for a radio\n"
            "ttyUSB0: T1: programming 40%\n"
            "ttyUSB0: T1: verified (backup B1.DAT)\n"
            "done 1, failed 0, left 2\n"
            "ttyUSB0: T2: programming 10%\n"
            "ttyUSB0: T2: failed: the radio stopped answering\n"
            "ttyUSB0: T3: interrupted\n"
            "done 1, failed 1, left 2\n");
  const std::string quiet =
      "ttyUSB0: T2: failed: the radio stopped answering\n"
      "ttyUSB0: T3: interrupted\n";
  EXPECT_EQ(Reported(false, true), quiet);
  EXPECT_EQ(Reported(true, true), quiet) << "no status lines drawn on a terminal either";
}

TEST(FleetReportTest, OnATerminalTheStatusLinesAreRedrawnBelowEachUnitsLine) {
  const std::string shown = Reported(true, false);
  // Return to the first column and clear to the end of the line, then the text: the unit's line
  // takes the place of whatever stood there.
  EXPECT_NE(shown.find("\r\x1b[KttyUSB0: T1: verified (backup B1.DAT)\n"), std::string::npos);
  EXPECT_NE(shown.find("\r\x1b[Kdone 1, failed 1, left 2\n"), std::string::npos);
  // T3 is logged without a PortState call, and none follows T2's end, so the last redraw still
  // shows T2 at 10%.
  EXPECT_TRUE(shown.ends_with("\r\x1b[KttyUSB0: T2: programming 10%\n\r\x1b[Kdone 1, failed 1, left 2\n")) << shown;
}

}  // namespace
}  // namespace pelkova
