#pragma once
// The names the data file dialog starts from, kept for the whole run.

#include <string>

namespace pelkova {

inline constexpr char kDefaultDataFileMask[] = "*.DAT";

struct DataFileNames {
  std::string DataFileMask = kDefaultDataFileMask;  // what loading searches; the configuration replaces it
  std::string DataFileName;                         // the name last entered or picked
};

}  // namespace pelkova
