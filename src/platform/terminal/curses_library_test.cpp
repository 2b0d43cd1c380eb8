/*
 * Checks that the default library resolves without a problem, and that one which cannot be loaded
 * is named in Problem() and leaves newterm null.
 */
#include "platform/terminal/curses_library.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

TEST(CursesLibraryTest, TheProgramsNcurseswHasEveryFunctionAndAMissingOneIsAProblem) {
  const CursesLibrary curses;
  EXPECT_EQ(curses.Problem(), "");
  EXPECT_NE(curses.newterm, nullptr);
  EXPECT_NE(curses.COLOR_PAIR, nullptr);

  const CursesLibrary missing("libpelkova-no-such-curses.so.6");
  EXPECT_NE(missing.Problem().find("libpelkova-no-such-curses.so.6"), std::string::npos) << missing.Problem();
  EXPECT_EQ(missing.newterm, nullptr);
}

}  // namespace
}  // namespace pelkova
