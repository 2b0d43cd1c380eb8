#pragma once
// The files a verb reads and writes, through the same file layer as the
// full-screen program: a file written replaces the old one only once all of
// it is written, a data file only once all of it is on the disk. A file that
// cannot be read or written ends the verb with the exit status for files.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/verb_host.h"
#include "files/text_form_syntax.h"
#include "messages/message_store.h"
#include "params/radio_image.h"
#include "platform/field_mask.h"

namespace pelkova {

std::vector<uint8_t> ReadInputFile(const VerbHost& host, std::string_view path);
void WriteOutputFile(const VerbHost& host, std::string_view path, std::span<const uint8_t> bytes,
                     Durability durability);
// To the file at path, or to standard output when path is empty: a text
// made from a data file (an export, a report), so it is not flushed.
void WriteOutput(const VerbHost& host, std::string_view path, std::string_view text);

// The message file, found as the full-screen program finds it: the choice
// items and labels of every value come from it.
void LoadVerbMessages(const VerbHost& host, MessageStore& messages);

// An image with the template mask that travels with it in a data file.
struct ImageFile {
  RadioImage image;
  FieldMaskBits mask{};
};

// A fresh image, as the program saves one right after it starts.
ImageFile FreshImageFile();

// The data file at path, or the text form there read over a fresh image.
// The faults of a text form are told, each on a line, and end the verb.
ImageFile LoadImageFile(const VerbHost& host, const MessageStore& messages, std::string_view path);
void SaveDataFile(const VerbHost& host, std::string_view path, ImageFile& file);

// Each fault as FILE:LINE: key: reason (FILE:ROW:COLUMN: reason for a CSV);
// then ends the verb: a file with faults is no image.
enum class FaultPlace { kLineAndKey, kRowAndColumn };
[[noreturn]] void FailWithFaults(const VerbHost& host, std::string_view path, const std::vector<TextFault>& faults,
                                 FaultPlace place = FaultPlace::kLineAndKey);
// Notes on standard error as FILE: note, unless quiet.
void TellNotes(const VerbHost& host, std::string_view path, const std::vector<std::string>& notes, bool quiet);

}  // namespace pelkova
