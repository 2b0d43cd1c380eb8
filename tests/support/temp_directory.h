#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pelkova::testing {

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Join(std::string_view name) const { return (path_ / name).string(); }

  void WriteFile(std::string_view name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> ReadFile(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace pelkova::testing
