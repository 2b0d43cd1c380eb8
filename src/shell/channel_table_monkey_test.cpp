// Random keys on the whole program, weighted towards the channel table and
// template mode: whatever is typed, the image keeps the invariants of its
// channel and group records at every moment the program waits.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "channels/templates.h"
#include "platform/terminal/memory_console.h"
#include "shell/program.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

constexpr KeyCode kIns = key::kExtended + 0x52;
constexpr KeyCode kDel = key::kExtended + 0x53;

// Keys for each state the program may wait in. Outside the table and
// template mode no key that saves, loads, prints, talks to a radio or quits.
constexpr KeyCode kEditingKeys[] = {'0',
                                    '1',
                                    '4',
                                    '6',
                                    '9',
                                    '.',
                                    ' ',
                                    'y',
                                    'n',
                                    key::kEnter,
                                    key::kBackspace,
                                    key::kUp,
                                    key::kDown,
                                    key::kDown,
                                    key::kLeft,
                                    key::kRight,
                                    key::kPgUp,
                                    key::kPgDn,
                                    key::kPgDn,
                                    key::kHome,
                                    key::kEnd,
                                    key::kF4,
                                    key::kF7,
                                    key::kF7,
                                    key::kF9,
                                    key::kTab};
// A key listed more than once is drawn more often: kIns is 3 of 18, kDel 2 of 18. Insertions thus
// outweigh deletions, which helps the channel count to grow past the bound checked at the end.
constexpr KeyCode kTableKeys[] = {key::kUp,  key::kDown, key::kDown,  key::kPgUp, key::kPgDn, key::kHome,
                                  key::kEnd, kIns,       kIns,        kIns,       kDel,       kDel,
                                  key::kF8,  key::kEsc,  key::kEnter, key::kF7,   'x',        key::kF5};
// F5 and F6 stand twice among the 12, so each is drawn one time in six.
constexpr KeyCode kTemplateKeys[] = {key::kDown, key::kUp, key::kPgDn, key::kF6,  key::kF6, key::kF4,
                                     key::kF5,   key::kF5, key::kF9,   key::kEsc, key::kF7, ' '};

// What a run has reached so far. The invariants also hold for a program that never leaves its
// first screen, so the test needs these to show that the keys did something.
struct Extremes {
  int most_channels = 0;
  int most_groups = 0;
  bool table_seen = false;
  bool template_seen = false;
};

// A failed ASSERT returns from this function only, so the caller has to ask HasFatalFailure
// afterwards. The counts are checked first because the loops below index by them.
void ExpectInvariants(Program& program) {
  const RadioImage& image = program.Image();
  const WorkingCopies& working = program.Working();
  const int nc = image.ChannelCount();
  const int ng = image.GroupCount();
  ASSERT_GE(nc, 1);
  ASSERT_GE(ng, 1);
  ASSERT_LE(ng, 16);
  for (int c = 0; c < nc; ++c) {
    // The index counts from 0: with three groups, 2 is the last valid one and 3 already fails.
    ASSERT_LT(channel::kGroupIndex.Read(image.Channel(c)), ng) << "channel " << c;
  }
  // Groups change only when the working copies are stored.
  for (int g = 0; g < ng; ++g) {
    // Starting at g + 1 compares each pair once and no group with itself; 16 groups make 120 pairs
    // at each wait.
    for (int h = g + 1; h < ng; ++h) {
      ASSERT_FALSE(std::ranges::equal(image.Group(g), image.Group(h))) << "groups " << g << " and " << h;
    }
  }
  // The working copies must agree with the image as well: the same counts in the header, and a
  // current channel that still exists after deletions.
  ASSERT_EQ(working.WorkingHeader[header::kChannelCount.offset], nc);
  ASSERT_EQ(working.WorkingHeader[header::kGroupCount.offset], ng);
  ASSERT_LT(working.CurrentChannelIndex, nc);
}

// Each seed gets a fresh console, directory and program and up to 4000 keys. The wait hook does
// the work: whenever the program waits for input, it checks the image, notes how far the run has
// come and pushes one key chosen for the current state.
TEST(ChannelTableMonkeyTest, RandomKeysKeepTheChannelAndGroupInvariants) {
  const std::filesystem::path bin = std::filesystem::path(PELKOVA_MESSAGE_FILE).parent_path();
  constexpr int kKeys = 4000;
  for (unsigned seed : {11u, 12u, 13u, 14u}) {
    SCOPED_TRACE(seed);
    MemoryConsole console;
    SettableClock clock;
    const testing::TempDirectory directory;
    const DosFiles files(directory.Path().string());
    Program program(Host{console, clock, files, [](const char*) -> const char* { return nullptr; }},
                    (bin / "PELKOVA.EXE").string(), {});
    ASSERT_TRUE(program.Startup());
    std::mt19937 random(seed);
    Extremes extremes;
    int typed = 0;
    console.SetWaitHook([&](const WaitRequest&) {
      ExpectInvariants(program);
      // This comes after the check, so the state left by the last key is examined too. Returning
      // false ends the script, and with it Run, by way of ConsoleScriptEnded.
      if (::testing::Test::HasFatalFailure() || typed == kKeys) return false;
      extremes.most_channels = std::max(extremes.most_channels, program.Image().ChannelCount());
      extremes.most_groups = std::max(extremes.most_groups, program.Image().GroupCount());
      const bool table = program.ProgramWindowSet().channel_table->shown;
      // Template mode is recognised by what the screen shows. The mode text and its five blanks
      // must fill exactly the 18 columns read, or the comparison could never hold.
      const bool template_mode = console.Text(40, 0, 18) == std::string(kTemplateModeText) + "     ";
      extremes.table_seen |= table;
      extremes.template_seen |= template_mode;
      // The table is asked first, so its keys are used even if the template text still stands on
      // the screen. The spans give the three arrays, which differ in length, one common type.
      const std::span<const KeyCode> keys = table           ? std::span<const KeyCode>(kTableKeys)
                                            : template_mode ? std::span<const KeyCode>(kTemplateKeys)
                                                            : std::span<const KeyCode>(kEditingKeys);
      // The distribution includes its upper bound, hence the size less one. Its algorithm is left
      // to the standard library, so a seed repeats the same keys only with the same library.
      console.PushKeyCode(keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(random)]);
      ++typed;
      return true;
    });
    try {
      program.Run();
    } catch (const ConsoleScriptEnded&) {
      // All keys typed; the program never quits on these keys.
    }
    // Stops at the first seed that broke an invariant. Such a run ends early, so its key count and
    // extremes would only add noise.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(typed, kKeys);
    // The keys got the program where it matters.
    EXPECT_TRUE(extremes.table_seen);
    // If one of these fails after a change to the key lists, the keys may simply no longer reach
    // the states the test is about.
    EXPECT_TRUE(extremes.template_seen);
    EXPECT_GT(extremes.most_channels, 10);
    EXPECT_GT(extremes.most_groups, 1);
  }
}

}  // namespace
}  // namespace pelkova
