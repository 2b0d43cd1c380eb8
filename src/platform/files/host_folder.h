#pragma once
// A folder of the host that the program keeps files of its own in (the
// backups), named by host paths rather than DOS paths. Results are errno
// values, 0 for success.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/files/file_calls.h"

namespace pelkova {

// Makes the folder and any missing folders above it, each private to the
// user (0700), as state folders are; a folder that exists is left as it is.
int MakeFolder(const std::string& path);
// 0 when path is a folder in which this process may create and remove files.
int CheckFolderWritable(const std::string& path);
// The names of the regular files in the folder, in no particular order.
int ListFolder(const std::string& path, std::vector<std::string>& names);
// Writes a file that must not exist yet, through calls: EEXIST when the
// name is taken, and nothing of another file is ever replaced. The name is
// taken first; then the file is saved whole over it as DosFiles saves one,
// so it is never seen half written. On failure neither is left.
int WriteNewFile(const FileCalls& calls, const std::string& folder, const std::string& name,
                 std::span<const uint8_t> bytes);
int RemoveFile(const FileCalls& calls, const std::string& folder, const std::string& name);

}  // namespace pelkova
