#include "platform/files/dos_wildcard.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

struct MaskCase {
  const char* mask;
  const char* name;
  bool matches;
};

TEST(DosPathWildcardTest, MatchesAsADosDirectorySearch) {
  const MaskCase cases[] = {
      {"*.*", "TEST.DAT", true},
      {"*.*", "readme", true},
      {"*.*", "backup.tar.gz", true},
      {"*.DAT", "test.dat", true},
      {"*.DAT", "TEST.DAT", true},
      {"*.DAT", "TEST.DATA", false},
      {"*.DAT", "TEST.DA", false},
      {"*.DAT", "TEST", false},
      {"*.DAT", "old.dat.bak", false},
      {"*.GZ", "backup.tar.gz", true},
      {"TEST.DAT", "Test.Dat", true},
      {"TEST.DAT", "TEST.DAT1", false},
      {"TEST.DAT", "TEST1.DAT", false},
      // No extension in the mask asks for none in the name.
      {"A*", "ALPHA", true},
      {"A*", "ALPHA.DAT", false},
      {"A*", "BETA", false},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"*", "README", true},
      {"*", "README.TXT", false},
      // What follows "*" in its part is ignored.
      {"A*Z.DAT", "ABC.DAT", true},
      {"*.D*X", "A.DAT", true},
      // "?" takes one character, or the end of the part.
      {"FILE?.DAT", "FILE1.DAT", true},
      {"FILE?.DAT", "FILE.DAT", true},
      {"FILE?.DAT", "FILE12.DAT", false},
      {"???.DAT", "AB.DAT", true},
      {"???.DAT", "ABCD.DAT", false},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},
      {"*.??", "A.C", true},
      {"*.??", "A", true},
      {"*.??", "A.CDE", false},
      {"?", "A", true},
      {"?", "AB", false},
      // Long host names are matched whole, not cut to 8 + 3.
      {"LONGNAME.DAT", "LONGNAME1.DAT", false},
      {"*.DAT", "a long file name.dat", true},
      {"", "A", false},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(MatchesDosMask(c.name, c.mask), c.matches) << "mask " << c.mask << " name " << c.name;
  }
}

}  // namespace
}  // namespace pelkova
