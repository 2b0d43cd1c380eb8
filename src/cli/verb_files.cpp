/*
 * Carries a verb's data between files and memory, and turns every failure it finds into a
 * VerbFailure with the file exit status. Input is read whole into bytes, tried as a data file and
 * then as a text form, both over a fresh image. Output goes through one write routine, whose
 * durability the caller picks: flushed for data files, replaced for texts that can be made again.
 */
#include "cli/verb_files.h"

#include "channels/channel_records.h"
#include "cli/exit_status.h"
#include "files/data_file.h"
#include "files/text_form.h"
#include "params/working_copies.h"
#include "shell/program_files.h"

namespace pelkova {
namespace {

[[noreturn]] void FileFailure(std::string_view path, std::string_view reason) {
  throw VerbFailure(exit_status::kFile, std::string(path) + ": " + std::string(reason));
}

}  // namespace

std::vector<uint8_t> ReadInputFile(const VerbHost& host, std::string_view path) {
  DosFile file;
  int result = host.files.OpenRead(path, file);
  uint64_t size = 0;
  // Each step runs only while result is still kDosOk, so the first failure is the one that reaches
  // the message.
  if (result == kDosOk) result = file.Size(size);
  std::vector<uint8_t> bytes;
  if (result == kDosOk) {
    bytes.resize(size);
    size_t count = 0;
    result = file.Read(bytes, count);
    // The read may bring fewer bytes than the size promised; cutting to count keeps the zeros of
    // the first resize from passing as file contents.
    bytes.resize(count);
  }
  if (result != kDosOk) FileFailure(path, DosResultText(result));
  return bytes;
}

void WriteOutputFile(const VerbHost& host, std::string_view path, std::span<const uint8_t> bytes,
                     Durability durability) {
  DosFile file;
  int result = host.files.Create(path, file, durability);
  if (result == kDosOk) result = file.Write(bytes);
  // Only a successful close puts the new file in place of the old one.
  if (result == kDosOk) result = file.Close();
  if (result != kDosOk) FileFailure(path, DosResultText(result));
}

void WriteOutput(const VerbHost& host, std::string_view path, std::string_view text) {
  if (path.empty()) {
    host.out.write(text.data(), static_cast<std::streamsize>(text.size()));
    host.out.flush();
    // The stream is tested after the flush because a buffered write may fail only when its bytes
    // leave the buffer.
    if (!host.out) throw VerbFailure(exit_status::kFile, "standard output: cannot be written");
    return;
  }
  // An export or a report is made again from its data file at will.
  WriteOutputFile(host, path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, Durability::kReplaced);
}

void LoadVerbMessages(const VerbHost& host, MessageStore& messages) {
  if (LoadProgramMessages(messages, host.program_path)) return;
  throw VerbFailure(exit_status::kFile,
                    std::string(kMessageFileName) + ": not found beside the program nor in its installed data folder");
}

ImageFile FreshImageFile() {
  ImageFile fresh;
  WorkingCopies working;
  ResetImage(true, fresh.image, working, fresh.mask);
  FrequencyPlan plan;
  // The plan comes from a byte of the working header, so ResetImage has to run first;
  // StoreWorkingCopies then needs the plan.
  plan.ResetPlan(working.WorkingHeader[header::kFrequencyPlan.offset]);
  // What the program saves right after its start: the working copies stored.
  StoreWorkingCopies(fresh.image, working, plan, 0);
  // Comes last, since storing the working copies can change the bytes that the checksum covers.
  fresh.image.ComputeChecksum(true);
  return fresh;
}

ImageFile LoadImageFile(const VerbHost& host, const MessageStore& messages, std::string_view path) {
  const std::vector<uint8_t> bytes = ReadInputFile(host, path);
  ImageFile loaded = FreshImageFile();
  // The binary form is tried first; only bytes it refuses are looked at as text.
  if (DecodeDataFile(bytes, loaded.image, loaded.mask) == kDataFileOk) return loaded;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!LooksLikeTextForm(text)) {
    FileFailure(path, "neither a data file (its length, check byte, counts or checksum are wrong) nor a text form");
  }
  TextFormRead read = ReadTextForm(text, loaded.image, loaded.mask, messages);
  if (!read.faults.empty()) FailWithFaults(host, path, read.faults);
  return {read.image, read.mask};
}

void FailWithFaults(const VerbHost& host, std::string_view path, const std::vector<TextFault>& faults,
                    FaultPlace place) {
  for (const TextFault& fault : faults) {
    // A column follows the row without a space, as in "f.csv:12:3: reason", while a key is set off
    // by one, as in "f.txt:12: key: reason". With an empty key both places give "f.txt:12:
    // reason".
    host.err << path << ':' << fault.line << (place == FaultPlace::kRowAndColumn && !fault.key.empty() ? ":" : ": ");
    if (!fault.key.empty()) host.err << fault.key << ": ";
    host.err << fault.reason << '\n';
  }
  const size_t count = faults.size();
  throw VerbFailure(exit_status::kFile, std::string(path) + ": " + std::to_string(count) +
                                            (count == 1 ? " fault" : " faults") + ", nothing written");
}

void TellNotes(const VerbHost& host, std::string_view path, const std::vector<std::string>& notes, bool quiet) {
  if (quiet) return;
  for (const std::string& note : notes) host.err << path << ": " << note << '\n';
}

void SaveDataFile(const VerbHost& host, std::string_view path, ImageFile& file) {
  // Brought up to date before encoding, so that the file carries the checksum of the image as it
  // is now.
  file.image.ComputeChecksum(true);
  WriteOutputFile(host, path, EncodeDataFile(file.image, file.mask), Durability::kFlushed);
}

}  // namespace pelkova
