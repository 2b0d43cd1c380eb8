#pragma once
// DOS file, directory and path services over POSIX. Paths are DOS paths:
// "\" and "/" both separate, a drive prefix "X:" is accepted and ignored, and
// each component matches an existing entry case-insensitively (an exact match
// first), so "TEST.DAT" finds test.dat; a new file gets its name as typed.
// Results are DOS result codes, 0 for success.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/atomic_save.h"
#include "platform/files/file_calls.h"

namespace pelkova {

enum DosResult : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosDiskFull = 101,
  kDosReadOnlyFileSystem = 150,
  kDosDeviceNotReady = 152,
};

// A result code in words, for messages that name the reason ("access denied").
std::string DosResultText(int result);

// An open file. A file made by DosFiles::Create is written to a temporary
// file beside its target and renamed over it only by a successful Close, so
// a failed or abandoned write never destroys the previous file.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();  // closes; an uncommitted created file is discarded

  bool IsOpen() const { return fd_ >= 0; }
  // Reads up to into.size() bytes; count is less at the end of the file.
  int Read(std::span<uint8_t> into, size_t& count);
  int Write(std::span<const uint8_t> bytes);
  int Seek(uint64_t position);
  int Size(uint64_t& size) const;
  // For a created file: flush to the disk (as its durability asks) and put
  // it in place of the target.
  int Close();

 private:
  friend class DosFiles;
  void Discard();

  const FileCalls* calls_ = nullptr;  // set while a file is open
  int fd_ = -1;
  std::string temporary_path_;  // non-empty for a created file until committed
  std::string target_path_;
  int write_error_ = kDosOk;  // the first failed write; Close then discards
  Durability durability_ = Durability::kFlushed;
};

struct DosDirectoryEntry {
  std::string name;  // as on disk
  uint64_t size = 0;
  bool read_only = false;
};

class DosFiles {
 public:
  // Relative paths are taken from base_directory (the program's current
  // directory, or a test's temporary directory). Files are opened, written,
  // flushed, closed, renamed and removed through calls.
  explicit DosFiles(std::string base_directory = ".", const FileCalls& calls = SystemFileCalls());

  int OpenRead(std::string_view dos_path, DosFile& file) const;
  int Create(std::string_view dos_path, DosFile& file, Durability durability = Durability::kFlushed) const;
  int Erase(std::string_view dos_path) const;
  // Regular files (no directories, no dotfiles) whose names match the
  // wildcards of the mask's last component by DOS rules; "*.*" matches all.
  int FindFiles(std::string_view dos_mask, std::vector<DosDirectoryEntry>& entries) const;
  // The host path a DOS path resolves to (existing components matched
  // case-insensitively, the rest as typed).
  std::string HostPath(std::string_view dos_path) const;
  // The full path, as DOS expands a path: the base directory in front of a
  // relative path, "." and ".." folded, "/" between components, a trailing
  // separator kept. Nothing is looked up; wildcards stay as they are.
  std::string ExpandPath(std::string_view dos_path) const;
  bool IsDirectory(std::string_view dos_path) const;
  // Makes the directory and those above it that are missing, private to the
  // user (0700) as a folder for the user's own state should be. kDosOk when
  // it is there afterwards.
  int CreateDirectories(std::string_view dos_path) const;
  // What files are made through, for the program's own files outside its DOS paths.
  const FileCalls& Calls() const { return calls_; }

 private:
  std::string base_directory_;
  const FileCalls& calls_;
};

}  // namespace pelkova
