#pragma once
// The fleet log: a CSV file with a header row and one line per event of a
// unit (claimed by a process, verified, failed, interrupted), appended as it
// happens. Read back, it tells which units are done and which are being
// worked on, so that an interrupted fleet goes on where it stopped and
// several processes can share one plan. Pure: lines in, text out; text in,
// the state of the fleet out.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace pelkova {

struct FleetLogLine {
  std::string time;  // YYYY-MM-DD HH:MM:SS
  std::string port;
  std::string unit;
  std::string identification;  // the radio's, in hex
  std::string outcome;         // kVerified, a claim, "interrupted", or "failed: " and the cause
  std::string backup;          // the file the radio's memory was kept in before the run
  std::string checksum;        // of the image programmed, 4 hex digits
};

inline constexpr std::string_view kVerified = "verified";
inline constexpr std::string_view kInterrupted = "interrupted";
inline constexpr std::string_view kFailedPrefix = "failed: ";

std::string FleetLogHeader();
std::string FleetLogRecord(const FleetLogLine& line);
std::string LogTime(const DosDateTime& now);
// A unit taken by a process, not yet done.
std::string ClaimOutcome(int process);

struct FleetLogState {
  std::set<std::string> verified;
  // The units whose last line is a claim, and the process that claimed each.
  std::map<std::string, int> claimed;
  // Set when the text is no fleet log; nothing is to be appended to it then.
  std::string error;
};

FleetLogState ReadFleetLog(std::string_view text);

}  // namespace pelkova
