#pragma once
// The program's texts: the index and the resident texts of the message file,
// loaded once at start, and page texts (help pages) read from the same file
// when they are wanted. The file is outside input: an entry, offset or length
// that points past what was read gives an empty text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_files.h"

namespace pelkova {

class MessageStore {
 public:
  static constexpr int kCapacity = 1024;
  enum LoadStatus { kLoaded = 0, kCannotOpen = 1, kReadFailed = 2 };

  explicit MessageStore(const DosFiles& files);

  int LoadMessageFile(std::string_view path, int capacity);

  // Resident message n as a short string; empty when n is no loaded resident message.
  std::string_view MessageText(int n) const;
  // The item of choice message n for the bit field of value that mask selects.
  std::string ChoiceText(int n, int width, uint8_t mask, uint8_t value) const;

  void ReadPage(int n);
  void ReleasePage();
  std::string_view Page() const { return {reinterpret_cast<const char*>(page_.data()), page_.size()}; }

  void SetHelpTopic(int n) { help_topic_ = n; }
  int HelpTopic() const { return help_topic_; }

 private:
  struct Entry {
    uint32_t raw;
    int resident_at;  // position of the length byte in the loaded area, or -1
  };

  const DosFiles& files_;
  std::string path_;  // the file that was loaded; pages are read from it
  std::array<Entry, kCapacity> table_;
  std::vector<uint8_t> resident_;
  std::vector<uint8_t> page_;
  int help_topic_ = 0;
};

}  // namespace pelkova
