/*
 * Creates the scratch folder and the message store on first use and keeps both until the process
 * exits. A FuzzFinding thrown by an entry becomes a printed message and an abort; other exceptions
 * pass through RunForFuzzer.
 */
#include "fuzz/support/fuzz_target.h"

#include <cstdio>
#include <cstdlib>

namespace pelkova::fuzz {

const testing::TempDirectory& ScratchDirectory() {
  static const testing::TempDirectory directory;
  return directory;
}

const MessageStore& ShippedMessages() {
  // Declared before the store made from it, so it is destroyed after it.
  static const DosFiles files;
  static const MessageStore store = [] {
    MessageStore loaded(files);
    if (loaded.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity) != MessageStore::kLoaded) {
      std::fprintf(stderr, "cannot load %s\n", PELKOVA_MESSAGE_FILE);
      std::abort();
    }
    return loaded;
  }();
  return store;
}

int RunForFuzzer(FuzzEntry entry, const uint8_t* data, size_t size) {
  try {
    return entry(data, size);
  } catch (const FuzzFinding& finding) {
    std::fprintf(stderr, "finding: %s\n", finding.what());
    std::abort();
  }
}

}  // namespace pelkova::fuzz
