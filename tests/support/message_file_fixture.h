#pragma once
// Message files laid out by hand, independently of the compiler, so that the
// reader is checked against the format rather than against the writer.

#include <map>
#include <string>
#include <vector>

#include "messages/message_store.h"
#include "platform/files/dos_files.h"
#include "tests/support/temp_directory.h"

namespace pelkova::testing {

struct MessageFileBuilder {
  std::map<int, std::string> resident;
  std::map<int, std::string> pages;

  std::vector<uint8_t> Build() const;
};

// A message store loaded from a file of the given texts in a temporary directory.
class MessageFileFixture {
 public:
  void Load(std::map<int, std::string> resident, std::map<int, std::string> pages = {});
  MessageStore& Store() { return store_; }
  const TempDirectory& Directory() const { return directory_; }

 private:
  TempDirectory directory_;
  DosFiles files_{directory_.Path().string()};
  MessageStore store_{files_};
};

}  // namespace pelkova::testing
