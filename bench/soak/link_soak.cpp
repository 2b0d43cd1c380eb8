// The fault soak of the radio link on demand: many seeded runs of reading
// and programming against the simulated radio with random faults, and how
// each ended (README.md).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/link_soak.h"

namespace {

// Runs the soak over a range of consecutive seeds and prints a tally, then one line for each
// defect, or runs a single seed and describes it. A seed listed among the defects can be given
// back with --seed. Both ways end in status 1 for a defect and 0 without one, and arguments that
// do not parse end in 2.
constexpr std::string_view kUsage =
    "usage: link_soak [RUNS [FIRST_SEED]]\n"
    "       link_soak --seed SEED\n"
    "Runs RUNS seeded runs (default 10000) from FIRST_SEED (default 1) and\n"
    "counts how they ended; with --seed, runs the one run and tells it.\n"
    "Exits 1 when a run ended in a defect.\n";

// Accepts only text that strtoull consumes to its end: "12x" stops at the x and fails, as does
// empty text. The value is overwritten even then.
bool Number(const char* text, uint64_t& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return *text != '\0' && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  using pelkova::testing::LinkSoak;
  using pelkova::testing::SoakTally;
  uint64_t runs = 10000;
  uint64_t first = 1;
  LinkSoak soak;
  if (argc == 3 && std::string_view(argv[1]) == "--seed") {
    uint64_t seed = 0;
    if (!Number(argv[2], seed)) {
      std::fputs(kUsage.data(), stderr);
      return 2;
    }
    const pelkova::testing::SoakRun run = soak.Run(seed);
    std::printf("%s\n", Describe(run).c_str());
    return IsDefect(run.outcome) ? 1 : 0;
  }
  // Number fills the defaults in place, so an omitted argument keeps its own. Given 500 and 42,
  // the seeds run from 42 to 541.
  if (argc > 3 || (argc > 1 && !Number(argv[1], runs)) || (argc > 2 && !Number(argv[2], first))) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  SoakTally tally;
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t seed = first; seed < first + runs; ++seed) tally.Add(soak.Run(seed));
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("seeds %llu to %llu\n%s", static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(first + runs - 1), tally.Table().c_str());
  std::printf("  %.1f s, %.0f runs a second\n", took.count(), static_cast<double>(runs) / took.count());
  for (const pelkova::testing::SoakRun& run : tally.Defects()) std::printf("%s\n", Describe(run).c_str());
  return tally.Defects().empty() ? 0 : 1;
}
