/*
 * Writes the fleet log's header and records as text, and folds the text of a log back into the
 * state of its units. Writing and reading share the column list and the claim prefix, so a change
 * to either leaves logs already written refused or their claims unseen. Rows are taken in order,
 * and a unit's last row settles whether it is still claimed.
 */
#include "cli/fleet_log.h"

#include <charconv>

#include "files/csv.h"
#include "platform/date_time.h"

namespace pelkova {
namespace {

constexpr std::string_view kClaimPrefix = "claimed by process ";
const std::vector<std::string> kColumns = {"time", "port", "unit", "identification", "outcome", "backup", "checksum"};
constexpr size_t kUnitColumn = 2;
constexpr size_t kOutcomeColumn = 4;

}  // namespace

std::string FleetLogHeader() { return CsvRecord(kColumns); }

std::string FleetLogRecord(const FleetLogLine& line) {
  return CsvRecord({line.time, line.port, line.unit, line.identification, line.outcome, line.backup, line.checksum});
}

std::string LogTime(const DosDateTime& now) {
  return std::to_string(now.year) + "-" + TwoDigits(now.month) + "-" + TwoDigits(now.day) + " " + TwoDigits(now.hour) +
         ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

std::string ClaimOutcome(int process) { return std::string(kClaimPrefix) + std::to_string(process); }

FleetLogState ReadFleetLog(std::string_view text) {
  FleetLogState state;
  const CsvTable table = ReadCsv(text);
  if (!table.error.empty()) {
    state.error = "row " + std::to_string(table.error_row) + ": " + table.error;
    return state;
  }
  if (table.rows.empty()) return state;
  if (table.rows.front().fields != kColumns) {
    state.error = "the first row is not the header of a fleet log (" +
                  FleetLogHeader().substr(0, FleetLogHeader().size() - 2) + ")";
    return state;
  }
  for (auto row = table.rows.begin() + 1; row != table.rows.end(); ++row) {
    // Five fields are enough, up to the outcome; a row may lack its backup and checksum.
    if (row->fields.size() <= kOutcomeColumn) {
      state.error = "row " + std::to_string(row->number) + ": not every column is there";
      return state;
    }
    const std::string& unit = row->fields[kUnitColumn];
    const std::string_view outcome = row->fields[kOutcomeColumn];
    // A further row of a unit ends its claim, so a claim followed by a failure leaves the unit
    // free again. A verified unit stays verified.
    state.claimed.erase(unit);
    if (outcome == kVerified) {
      state.verified.insert(unit);
    } else if (outcome.starts_with(kClaimPrefix)) {
      // Stays 0 when no number can be read after the prefix; the unit counts as claimed all the
      // same.
      int process = 0;
      const std::string_view number = outcome.substr(kClaimPrefix.size());
      std::from_chars(number.data(), number.data() + number.size(), process);
      state.claimed[unit] = process;
    }
  }
  return state;
}

}  // namespace pelkova
