/*
 * Runs ParseControlOption over a table of arguments, with the argument printed when a case fails.
 */
#include "shell/control_option.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

TEST(ControlOptionTest, OnlyTheOptionWithTheLetterESelectsModeE) {
  struct Case {
    const char* argument;
    ControlMode mode;
  };
  // "/control=express" selects kE because nothing after the tenth character counts; "/CONTROLE"
  // does not, as its ninth character is no equals sign.
  const Case cases[] = {
      {"/control=e", ControlMode::kE}, {"/CONTROL=E", ControlMode::kE}, {"/control=express", ControlMode::kE},
      {"/CONTROL=C", ControlMode::kC}, {"/CONTROL=X", ControlMode::kC}, {"/CONTROL", ControlMode::kC},
      {"/CONTROLE", ControlMode::kC},  {"/CONTROL=", ControlMode::kC},  {"", ControlMode::kC},
      {"-CONTROL=E", ControlMode::kC},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseControlOption(c.argument), c.mode) << c.argument;
}

}  // namespace
}  // namespace pelkova
