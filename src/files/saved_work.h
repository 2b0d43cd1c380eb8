#pragma once
// Work that a hang-up or a termination would have thrown away: written as a
// data file named PELKOVA.SAV on the way out, in the current directory or,
// when that cannot be written, in the backups folder, and found there at the
// next start. Nothing here shows anything: the program is ending when it
// writes, and standard error gets the report once the terminal is back.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_files.h"

namespace pelkova {

inline constexpr char kSavedWorkName[] = "PELKOVA.SAV";

struct SaveAttempt {
  std::string path;  // the full path, as the report names it
  int result = kDosOk;
};

struct SavedWorkOutcome {
  std::vector<SaveAttempt> attempts;  // in the order tried; one that worked is the last
  bool Saved() const { return !attempts.empty() && attempts.back().result == kDosOk; }
};

// Writes data_file in the current directory, else in backups_folder (made
// when missing; empty: there is none). An earlier PELKOVA.SAV there is
// replaced only by a complete new one.
SavedWorkOutcome WriteSavedWork(const DosFiles& files, std::span<const uint8_t> data_file,
                                std::string_view backups_folder);

// The lines for standard error: each place that could not be written and
// why, then where the work is, or that it is lost.
std::vector<std::string> SavedWorkReport(const SavedWorkOutcome& outcome);

// The PELKOVA.SAV of the current directory, else that of the backups
// folder, as a path for files; empty when there is none.
std::string FindSavedWork(const DosFiles& files, std::string_view backups_folder);

}  // namespace pelkova
