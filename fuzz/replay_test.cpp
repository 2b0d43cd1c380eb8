// Every file of every fuzz corpus through its target's entry: the seeds and
// every input a fuzzer ever found to fail, so each stays fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_target.h"

namespace pelkova::fuzz {

// Test names and failures show the target by its name.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

namespace {

namespace fs = std::filesystem;

// The build has to define this path. It holds one folder for each target, named after it.
const fs::path kCorpus = PELKOVA_FUZZ_CORPUS;

std::vector<uint8_t> ReadInput(const fs::path& path) {
  // Binary mode keeps each byte as stored. A file that cannot be opened reads as empty input.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplayTest : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(CorpusReplayTest, EveryFileRunsWithoutAFinding) {
  const FuzzTarget& target = GetParam();
  const fs::path folder = kCorpus / target.name;
  // A missing or empty folder fails the test, since the loop below would otherwise pass without
  // running anything.
  ASSERT_TRUE(fs::is_directory(folder)) << "a target without a seed corpus: " << folder;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  ASSERT_FALSE(files.empty()) << "an empty corpus: " << folder;
  // Directory order is unspecified; sorting makes failures come in the same order each time.
  std::ranges::sort(files);
  for (const fs::path& file : files) {
    const std::vector<uint8_t> input = ReadInput(file);
    // An exception is noted against its file and the loop goes on, so one bad input does not hide
    // those after it.
    try {
      EXPECT_EQ(target.entry(input.data(), input.size()), 0) << file;
    } catch (const std::exception& failure) {
      ADD_FAILURE() << file << ": " << failure.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplayTest, ::testing::ValuesIn(FuzzTargets().begin(), FuzzTargets().end()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

// The replay starts from the targets, so it would never notice a folder that matches none, such as
// one left behind by a renamed target. This test looks from the folders' side.
TEST(CorpusLayoutTest, EveryCorpusFolderBelongsToATarget) {
  for (const fs::directory_entry& entry : fs::directory_iterator(kCorpus)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(std::ranges::any_of(FuzzTargets(), [&](const FuzzTarget& target) { return target.name == name; }))
        << "a corpus without a target: " << name;
  }
}

}  // namespace
}  // namespace pelkova::fuzz
