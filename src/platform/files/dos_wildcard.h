#pragma once
// File name masks with the wildcards "*" and "?", matched as DOS matches the
// mask of a directory search.
//
// Mask and name are each split at their last "." into a name part and an
// extension, and each part of the mask is matched against the same part of
// the name, letters in either case:
// - "*" matches the rest of its part; whatever follows it in that part is
//   ignored, as DOS ignores it ("A*B.DAT" is "A*.DAT").
// - "?" matches one character, or nothing once the name's part has ended, so
//   "FILE?.DAT" finds both FILE.DAT and FILE1.DAT, but "?" never skips a
//   character: "A?C" does not find "AC".
// - A mask without "." asks for names without an extension: "A*" finds ALPHA
//   but not ALPHA.DAT, "*." finds every name without an extension, and "*.*"
//   finds every name. (The file selector adds ".*" to a mask that has no
//   extension, so a user's bare "A*" still lists every A file.)
// Host names are not cut to 8 + 3 characters: long names are matched whole,
// and a name such as "backup.tar.gz" has the extension "gz".

#include <string_view>

namespace pelkova {

bool MatchesDosMask(std::string_view name, std::string_view mask);

}  // namespace pelkova
