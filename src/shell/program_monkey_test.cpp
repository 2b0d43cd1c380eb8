// Thousands of random keys on the whole program: it must never crash or
// hang, and the image must keep its invariants whatever was typed.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/terminal/memory_console.h"
#include "shell/program.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

constexpr KeyCode kVocabulary[] = {'0', '1', '5', '9', '.', 'a', 'X', ' ', key::kEnter, key::kBackspace,
                                   key::kUp, key::kDown, key::kLeft, key::kRight, key::kPgUp, key::kPgDn,
                                   key::kHome, key::kEnd, key::kTab, key::kF1, key::kF4, key::kEsc, 'n', 'N',
                                   key::kF2, key::kF3, key::kF7, key::kF9, key::kF10, key::kAltX};

void ExpectImageInvariants(Program& program) {
  const RadioImage& image = program.Image();
  const WorkingCopies& working = program.Working();
  ASSERT_GE(image.ChannelCount(), 1);
  ASSERT_GE(image.GroupCount(), 1);
  ASSERT_LE(image.GroupCount(), 16);
  for (int c = 0; c < image.ChannelCount(); ++c) {
    EXPECT_LT(channel::kGroupIndex.Read(image.Channel(c)), image.GroupCount()) << c;
  }
  EXPECT_EQ(working.WorkingHeader[header::kChannelCount.offset], image.ChannelCount());
  EXPECT_EQ(working.WorkingHeader[header::kGroupCount.offset], image.GroupCount());
  EXPECT_LT(channel::kGroupIndex.Read(working.WorkingChannel), image.GroupCount());
  EXPECT_LT(working.CurrentChannelIndex, image.ChannelCount());
}

TEST(ProgramMonkeyTest, RandomKeysNeverBreakTheProgramOrTheImage) {
  const std::filesystem::path bin = std::filesystem::path(PELKOVA_MESSAGE_FILE).parent_path();
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    MemoryConsole console;
    SettableClock clock;
    const testing::TempDirectory directory;
    const DosFiles files(directory.Path().string());
    Program program(Host{console, clock, files, [](const char*) -> const char* { return nullptr; }},
                    (bin / "PELKOVA.EXE").string(), {});
    ASSERT_TRUE(program.Startup());
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, std::size(kVocabulary) - 1);
    int typed = 0;
    console.SetWaitHook([&](const WaitRequest&) {
      if (typed == 3000) return false;
      // Mostly quit questions answered no, so the run goes on to the end.
      const KeyCode k = kVocabulary[pick(random)];
      console.PushKeyCode(k == key::kAltX && typed % 7 != 0 ? 'n' : k);
      ++typed;
      return true;
    });
    try {
      program.Run();
    } catch (const ConsoleScriptEnded&) {
      // All keys typed without the quit being confirmed.
    }
    SCOPED_TRACE(seed);
    ExpectImageInvariants(program);
    EXPECT_EQ(typed, 3000);
  }
}

}  // namespace
}  // namespace pelkova
