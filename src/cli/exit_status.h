#pragma once
// How a verb ends, the same for every verb, so that a script can tell a
// negative answer from a failure.

namespace pelkova::exit_status {

inline constexpr int kDone = 0;
inline constexpr int kNegative = 1;  // files differ, checks found problems, a verify found a mismatch
inline constexpr int kUsage = 2;     // the command line is wrong
inline constexpr int kFile = 3;      // a file could not be read or written, or is not a data file
inline constexpr int kPort = 4;      // the serial port could not be opened
inline constexpr int kLink = 5;      // the radio link failed

}  // namespace pelkova::exit_status
