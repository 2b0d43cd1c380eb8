/*
 * Checks the parser, the unset and malformed states, and the variable's name, with a fake lookup
 * in place of the process environment.
 */
#include "link/access_pattern.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

TEST(AccessPatternTest, TakesExactlyTwelveHexDigits) {
  EXPECT_EQ(ParseAccessPattern("0123456789AB"), (AccessPattern{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}));
  EXPECT_EQ(ParseAccessPattern("a5c3f00f5a3c"), (AccessPattern{0xA5, 0xC3, 0xF0, 0x0F, 0x5A, 0x3C}));
  // The G and the leading space sit in texts of twelve characters, so the digit check must catch
  // them; the other four fail on length, the dashed one with eleven.
  for (const char* malformed : {"", "0123456789A", "0123456789ABC", "0123456789AG", " 123456789AB", "01-23-45-67"}) {
    SCOPED_TRACE(malformed);
    EXPECT_FALSE(ParseAccessPattern(malformed).has_value());
  }
}

TEST(AccessPatternTest, TheSettingTellsUnsetFromMalformed) {
  using State = AccessSetting::State;
  EXPECT_EQ(ReadAccessSetting(nullptr).state, State::kUnset);
  EXPECT_EQ(ReadAccessSetting("").state, State::kUnset);
  EXPECT_EQ(ReadAccessSetting("0123456789A").state, State::kMalformed);
  EXPECT_EQ(ReadAccessSetting("secret").state, State::kMalformed);
  const AccessSetting valid = ReadAccessSetting("FFEEDDCCBBAA");
  EXPECT_EQ(valid.state, State::kValid);
  EXPECT_EQ(valid.pattern, (AccessPattern{0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA}));
}

TEST(AccessPatternTest, ComesFromPelkovaAccess) {
  auto setting = [](const char* value) {
    // Any other name gives nullptr, so asking for the wrong variable would show up as kUnset and
    // fail the first two checks below.
    return [value](const char* name) { return std::string_view(name) == "PELKOVA_ACCESS" ? value : nullptr; };
  };
  EXPECT_EQ(AccessSettingFromEnvironment(setting("FFEEDDCCBBAA")).pattern,
            (AccessPattern{0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA}));
  EXPECT_EQ(AccessSettingFromEnvironment(setting("secret")).state, AccessSetting::State::kMalformed);
  EXPECT_EQ(AccessSettingFromEnvironment(setting(nullptr)).state, AccessSetting::State::kUnset);
}

}  // namespace
}  // namespace pelkova
