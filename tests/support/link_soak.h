#pragma once
// Seeded runs of reading (F6) and programming (F5) through the link window
// against the simulated radio, with random faults on the line and in the
// radio, on the simulated clock, with backups on or off. Each run is judged
// by what it left: the image in memory after a read, the radio's memory
// after a program, and the backups. The seed alone gives the run again.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/simulated_radio.h"

namespace pelkova::testing {

class MessageFileFixture;

enum class SoakOutcome {
  kReadExact,                    // completed: the image is what the radio holds
  kReadWarned,                   // completed, and the checksum warning told of damage
  kReadPowerOnChannel,           // completed, and only byte 15 differs, which the checksum leaves out
  kReadNoRadioData,              // the radio holds nothing that can be an image: the image as it was
  kReadFailedKept,               // failed: the image as it was
  kProgramExact,                 // completed: the radio holds the image
  kProgramFailed,                // failed, and said so: the radio may hold part of the image
  kProgramTooLarge,              // refused before a block went out
  kProgramBackupDamaged,         // the read for the backup was damaged on the line, which its checksum shows
  kProgramBackupPowerOnChannel,  // so was its byte 15 only, which the checksum leaves out
  kProgramRawBackupDamaged,      // so was the raw backup of a radio that holds no image, which nothing can show
  // Never acceptable:
  kReadSilentDamage,     // completed with different data and no warning
  kReadFailedChanged,    // failed, and the image is not as it was
  kImplausibleImage,     // the image breaks the plausibility rules after the run
  kProgramSilentDamage,  // completed, and the radio holds other data than a wrong store explains
  kProgramChangedImage,  // the image changed beyond the date and checksum a programming stamps
  kStoredWithoutBackup,  // the backup before programming failed, yet the radio was changed
  kBackupWrong,          // a backup is not what the radio held, or what the read brought, and nothing shows it
  kHung,                 // the run took longer on the line than any run can
};
inline constexpr size_t kSoakOutcomes = static_cast<size_t>(SoakOutcome::kHung) + 1;

std::string_view OutcomeName(SoakOutcome outcome);
// An outcome that no fault may cause.
bool IsDefect(SoakOutcome outcome);

struct SoakRun {
  uint64_t seed = 0;
  bool program = false;
  std::vector<Fault> faults;  // as given to the radio, with the hits of the run
  SoakOutcome outcome = SoakOutcome::kReadExact;
  uint64_t link_ns = 0;  // simulated time from the start to the end of the link window
};

// "seed 7: program with hang-up,block=3 (hit 1): program failed ..."
std::string Describe(const SoakRun& run);

class LinkSoak {
 public:
  LinkSoak();
  ~LinkSoak();
  LinkSoak(const LinkSoak&) = delete;
  LinkSoak& operator=(const LinkSoak&) = delete;

  SoakRun Run(uint64_t seed);

 private:
  std::unique_ptr<MessageFileFixture> texts_;
};

// How many runs ended how, and the runs that ended in a defect.
class SoakTally {
 public:
  void Add(const SoakRun& run);
  int Count(SoakOutcome outcome) const { return counts_[static_cast<size_t>(outcome)]; }
  int Runs() const { return runs_; }
  int RunsWithHits() const { return runs_with_hits_; }
  // Program runs in which a byte was stored wrong and that then failed.
  int WrongStoresFailed() const { return wrong_stores_failed_; }
  uint64_t LongestLinkNs() const { return longest_ns_; }
  const std::vector<SoakRun>& Defects() const { return defects_; }
  // One line per outcome that occurred, then the totals.
  std::string Table() const;

 private:
  std::array<int, kSoakOutcomes> counts_{};
  int runs_ = 0;
  int runs_with_hits_ = 0;
  int wrong_stores_failed_ = 0;
  uint64_t longest_ns_ = 0;
  std::vector<SoakRun> defects_;
};

}  // namespace pelkova::testing
