#pragma once
// A file saved whole or not at all, as DosFiles and the backups both save
// one: the bytes go to a temporary file beside the target, which takes the
// target's place only once they are flushed to the disk, so that a save
// that fails or is given up leaves the old file as it was and nothing of
// the new one. The temporary is dotted, so that one a crash leaves behind
// shows in no directory search. Results are errno values, 0 for success.

#include <cstdint>
#include <span>
#include <string>

#include "platform/files/file_calls.h"

namespace pelkova {

// A new temporary file beside target, open for reading and writing: its
// path and descriptor.
int CreateTemporary(const FileCalls& calls, const std::string& target, std::string& temporary, int& fd);
// All of bytes; a write that writes nothing counts as a full disk.
int WriteAll(const FileCalls& calls, int fd, std::span<const uint8_t> bytes);
// Flushes and closes the temporary, then puts it in place of target; on
// failure it is removed. fd is closed either way.
int CommitTemporary(const FileCalls& calls, int fd, const std::string& temporary, const std::string& target);
// Closes and removes a temporary that is not to take the target's place.
void DiscardTemporary(const FileCalls& calls, int fd, const std::string& temporary);

}  // namespace pelkova
