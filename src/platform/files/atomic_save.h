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

// What the commit of a temporary waits for. The user's work (a data file,
// the configuration) is flushed to the disk before it replaces the old file,
// and the rename after it, so that a crash cannot take a save back. A file
// made again at will from such work (an export, a report) replaces the old
// one in the same single step but without the wait.
enum class Durability { kFlushed, kReplaced };

// A new temporary file beside target, open for reading and writing: its
// path and descriptor.
int CreateTemporary(const FileCalls& calls, const std::string& target, std::string& temporary, int& fd);
// All of bytes; a write that writes nothing counts as a full disk.
int WriteAll(const FileCalls& calls, int fd, std::span<const uint8_t> bytes);
// Flushes (as durability asks) and closes the temporary, then puts it in
// place of target; on failure it is removed. fd is closed either way.
int CommitTemporary(const FileCalls& calls, int fd, const std::string& temporary, const std::string& target,
                    Durability durability = Durability::kFlushed);
// Closes and removes a temporary that is not to take the target's place.
void DiscardTemporary(const FileCalls& calls, int fd, const std::string& temporary);

}  // namespace pelkova
