/*
 * Checks splitting, expanding and comparing of DOS paths as text, so no test needs files on the
 * disk. Splitting and expanding run through tables of cases, and the expanding tests feed what
 * SplitDosPath returns straight into ExpandDosPath, so a fault in the first can show up in the
 * second.
 */
#include "platform/files/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelkova {
namespace {

struct SplitCase {
  const char* dos_path;
  bool absolute;
  bool trailing_separator;
  std::vector<std::string> components;
};

TEST(DosPathTest, SplitsOnBothSeparatorsAndDropsTheDrive) {
  const SplitCase cases[] = {
      {"TEST.DAT", false, false, {"TEST.DAT"}},
      {"C:TEST.DAT", false, false, {"TEST.DAT"}},
      {"c:\\DATA\\TEST.DAT", true, false, {"DATA", "TEST.DAT"}},
      {"/data/sub/test.dat", true, false, {"data", "sub", "test.dat"}},
      {"DATA/SUB\\TEST.DAT", false, false, {"DATA", "SUB", "TEST.DAT"}},
      {"DATA\\\\TEST.DAT", false, false, {"DATA", "TEST.DAT"}},
      {".\\PELKOVA.MSG", false, false, {".", "PELKOVA.MSG"}},
      {"DATA\\", false, true, {"DATA"}},
      {"A:\\", true, true, {}},
      {"C:", false, false, {}},
      {"", false, false, {}},
      // Only a letter and a colon make a drive.
      {"1:X", false, false, {"1:X"}},
  };
  for (const SplitCase& c : cases) {
    // Names the row in the message of a failed check, since the checks themselves look alike for
    // all rows.
    SCOPED_TRACE(c.dos_path);
    DosPathParts parts = SplitDosPath(c.dos_path);
    EXPECT_EQ(parts.absolute, c.absolute);
    EXPECT_EQ(parts.trailing_separator, c.trailing_separator);
    EXPECT_EQ(parts.components, c.components);
  }
}

TEST(DosPathTest, ExpandsAgainstTheBaseAndFoldsDots) {
  const struct {
    const char* dos_path;
    const char* expanded;
  } cases[] = {
      {"*.DAT", "/home/user/*.DAT"},
      {"DATA\\*.*", "/home/user/DATA/*.*"},
      {"DATA\\", "/home/user/DATA/"},
      {"", "/home/user"},
      {".\\X", "/home/user/X"},
      {"..\\OTHER\\X.DAT", "/home/OTHER/X.DAT"},
      {"C:\\TMP\\..\\X", "/X"},
      {"\\..\\..\\X", "/X"},
      {"C:\\", "/"},
      {"\\", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos_path);
    // The "." and the trailing slash of the base fold away to "/home/user"; "..\OTHER\X.DAT" then
    // drops "user" and gives "/home/OTHER/X.DAT".
    EXPECT_EQ(ExpandDosPath("/home/./user/", SplitDosPath(c.dos_path)), c.expanded);
  }
}

TEST(DosPathTest, ExpandsARelativeBaseFromTheCurrentDirectory) {
  // The base "." is put behind the current directory and must then fold away. What comes before
  // "/A.DAT" depends on where the test runs, so only the shape is checked.
  std::string expanded = ExpandDosPath(".", SplitDosPath("A.DAT"));
  // An assertion, because front() of an empty string is undefined.
  ASSERT_FALSE(expanded.empty());
  EXPECT_EQ(expanded.front(), '/');
  EXPECT_EQ(expanded.find("/./"), std::string::npos);
  EXPECT_TRUE(expanded.ends_with("/A.DAT")) << expanded;
}

TEST(DosPathTest, ComparesAsciiLettersIgnoringCaseOnly) {
  EXPECT_EQ(DosUpper('a'), 'A');
  EXPECT_EQ(DosUpper('z'), 'Z');
  EXPECT_EQ(DosUpper('A'), 'A');
  EXPECT_EQ(DosUpper('{'), '{');
  EXPECT_EQ(DosUpper('`'), '`');
  EXPECT_EQ(DosUpper('\x84'), '\x84');  // a-umlaut of the PC set stays
  EXPECT_TRUE(EqualIgnoringCase("Test.Dat", "TEST.DAT"));
  EXPECT_FALSE(EqualIgnoringCase("TEST.DAT", "TEST.DA"));
  EXPECT_FALSE(EqualIgnoringCase("A[", "a{"));  // 5Bh and 7Bh differ by the case bit only
  // These bytes differ by 20h, as "A" and "a" do, but lie outside a to z.
  EXPECT_FALSE(EqualIgnoringCase("\xC4", "\xE4"));
}

}  // namespace
}  // namespace pelkova
