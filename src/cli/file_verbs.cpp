/*
 * Runs the verbs that work on files: load an image, convert or compare it, and give an exit
 * status. Each one loads the messages first, because the readers, writers and value listings take
 * that store as an argument. An image travels with its mask from loading to writing, and diff
 * compares two images as lists of values, not byte by byte.
 */
#include "cli/file_verbs.h"

#include "cli/change_text.h"
#include "cli/exit_status.h"
#include "cli/link_verbs.h"
#include "cli/verb_files.h"
#include "files/channel_csv.h"
#include "files/image_diff.h"
#include "files/text_form.h"
#include "shell/version.h"

namespace pelkova {

namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// show is export with no output file and no CSV, so the text form goes to standard output.
int RunShow(const VerbHost& host, const ShowOptions& options) { return RunExport(host, {options.file, "", false}); }

int RunExport(const VerbHost& host, const ExportOptions& options) {
  MessageStore messages(host.files);
  LoadVerbMessages(host, messages);
  const ImageFile file = LoadImageFile(host, messages, options.file);
  WriteOutput(host, options.output,
              options.csv ? WriteChannelCsv(file.image, file.mask, messages)
                          : WriteTextForm(file.image, file.mask, messages, kVersion));
  return exit_status::kDone;
}

int RunImport(const VerbHost& host, const ImportOptions& options) {
  MessageStore messages(host.files);
  LoadVerbMessages(host, messages);
  const ImageFile base = options.base.empty() ? FreshImageFile() : LoadImageFile(host, messages, options.base);
  const std::string source = Text(ReadInputFile(host, options.source));
  // The content decides the reader, not the file name. Whatever does not look like a text form is
  // read as CSV, and its faults are then placed by row and column.
  const bool text_form = LooksLikeTextForm(source);
  TextFormRead read = text_form ? ReadTextForm(source, base.image, base.mask, messages)
                                : ReadChannelCsv(source, base.image, base.mask, messages);
  if (!read.faults.empty()) {
    FailWithFaults(host, options.source, read.faults, text_form ? FaultPlace::kLineAndKey : FaultPlace::kRowAndColumn);
  }
  // Only a note: the data file is still saved.
  if (read.image.TotalSize() >= kProgramSizeLimit) {
    read.notes.push_back("the image is " + std::to_string(read.image.TotalSize()) + " bytes: too large to program (" +
                         std::to_string(kProgramSizeLimit) + " at most)");
  }
  TellNotes(host, options.source, read.notes, options.quiet);
  ImageFile imported{read.image, read.mask};
  SaveDataFile(host, options.output, imported);
  return exit_status::kDone;
}

int RunDiff(const VerbHost& host, const DiffOptions& options) {
  MessageStore messages(host.files);
  LoadVerbMessages(host, messages);
  ImageFile first = LoadSide(host, messages, options.link, options.first);
  ImageFile second = LoadSide(host, messages, options.link, options.second);
  // A radio holds no template: it is compared under the file's.
  if (options.first == kRadioSide) first.mask = second.mask;
  // With radio on both sides this changes nothing, as both already share the second mask.
  if (options.second == kRadioSide) second.mask = first.mask;
  const std::vector<ValueChange> changes = CompareImageValues(ListImageValues(first.image, first.mask, messages),
                                                              ListImageValues(second.image, second.mask, messages));
  // quiet drops the output but not the comparison, which still sets the exit status.
  if (!options.link.quiet) WriteOutput(host, "", ChangesText(changes, options.json));
  return changes.empty() ? exit_status::kDone : exit_status::kNegative;
}

}  // namespace pelkova
