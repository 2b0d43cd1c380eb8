/*
 * Runs one compilation from arguments to exit code. The names are settled and both files opened
 * first; then the source goes through SourceCompiler in chunks, the resulting table is laid out
 * and written, and the listing follows. Errors with a code go to the output stream, disk failures
 * and the usage reminder to the error stream. An error in the source does not stop the writing:
 * the messages stored before it still reach the file.
 */
#include "messages/msgcomp/run_compiler.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "messages/msgcomp/command_line.h"
#include "messages/msgcomp/compiler_errors.h"
#include "messages/msgcomp/message_file_writer.h"
#include "messages/msgcomp/source_compiler.h"

namespace pelkova::msgcomp {
namespace {

// Also the measure for the end of the source: a read that fills less than this is the last.
constexpr size_t kReadChunk = 64 * 1024;

constexpr std::string_view kUsageLine = "Usage: msgcomp SOURCE[.HLP] [DESTINATION[.MSG]]\n";
constexpr std::string_view kHelpText =
    "       msgcomp --help | -h\n"
    "\n"
    "Compiles the message source SOURCE (extension .HLP when none is given)\n"
    "into the message file DESTINATION (default: the source name with the\n"
    "extension .MSG) and lists each message written: its number, its kind\n"
    "(0 resident, 1 page) and its offset in the file. The first error in the\n"
    "source is reported as \"Error [code]: text (Line#n)\" and ends the\n"
    "compilation; what was compiled up to there is still written.\n"
    "\n"
    "Names are DOS names: upper-cased unless quoted, at most 20 characters,\n"
    "matched case-insensitively. \"/\" starts an option, so write a path with\n"
    "\"\\\" and quote it for the shell (msgcomp 'texts\\PELKOVA.HLP'), or run\n"
    "msgcomp in the folder of the source.\n"
    "\n"
    "Exit codes: 0 compiled, 1 an error was reported, 2 a disk read or write\n"
    "failed.\n";

// Lets WriteMessageFile write to a DosFile. It only refers to the file, which the caller keeps
// open and closes.
class DosFileSink final : public RecordSink {
 public:
  explicit DosFileSink(DosFile& file) : file_(file) {}
  int Write(std::span<const uint8_t> records) override { return file_.Write(records); }
  int Seek(uint64_t position) override { return file_.Seek(position); }

 private:
  DosFile& file_;
};

int DiskFailure(std::ostream& err, std::string_view what, std::string_view name, int result) {
  err << "msgcomp: " << what << ' ' << name << ": " << DosResultText(result) << '\n';
  return kExitDiskFailure;
}

// For the codes without a source line, hence the 0; the report then has no line end.
int Reported(std::ostream& out, int error) {
  out << FormatError(error, 0);
  return kExitReportedError;
}

// Only the first argument counts; later on the line "-h" is handled as a name.
bool AsksForUsage(std::span<const std::string_view> arguments) {
  return !arguments.empty() && (arguments.front() == "--help" || arguments.front() == "-h");
}

// Two names can reach one host file ("X:A.HLP", ".\A.HLP", a link); writing
// the message file over its own source would destroy the source.
bool SameHostFile(const DosFiles& files, std::string_view source, std::string_view destination) {
  // The overload with an error code does not throw. When the paths cannot be compared, as with a
  // destination that does not exist yet, the answer is false.
  std::error_code ignored;
  return std::filesystem::equivalent(files.HostPath(source), files.HostPath(destination), ignored);
}

}  // namespace

int RunMessageCompiler(std::span<const std::string_view> arguments, const DosFiles& files, std::ostream& out,
                       std::ostream& err) {
  if (AsksForUsage(arguments)) {
    out << kUsageLine << kHelpText;
    return kExitSuccess;
  }
  const std::string command_line = JoinArguments(arguments);
  CommandLineScanner scanner(command_line);
  std::string source_name;
  if (const int error = MakeFileName(scanner, "", "HLP", source_name); error != kNoError) {
    const int exit_code = Reported(out, error);
    if (error == kNoSourceName) {
      // The report ends without a line end; on a terminal both streams
      // share one screen, so the usage goes after it on a line of its own.
      out.flush();
      err << '\n' << kUsageLine;
    }
    return exit_code;
  }
  DosFile source;
  // The source is opened before the destination name is made, so a missing source is reported
  // ahead of a bad second name.
  if (files.OpenRead(source_name, source) != kDosOk) return Reported(out, kSourceNotFound);
  std::string destination_name;
  int error = MakeFileName(scanner, source_name, "MSG", destination_name);
  // MakeFileName compares only the names; this compares the files behind them. It has to come
  // before Create, which would already touch the source.
  if (error == kNoError && SameHostFile(files, source_name, destination_name)) error = kSameFile;
  if (error != kNoError) return Reported(out, error);
  DosFile destination;
  if (files.Create(destination_name, destination) != kDosOk) return Reported(out, kDestinationNotCreated);

  SourceCompiler compiler;
  std::vector<uint8_t> chunk(kReadChunk);
  size_t count = 0;
  do {
    if (const int result = source.Read(chunk, count); result != kDosOk) {
      return DiskFailure(err, "cannot read", source_name, result);
    }
    compiler.Feed(std::span(chunk).first(count));
  } while (count == chunk.size() && !compiler.Failed());
  compiler.Finish();
  // Printed ahead of the listing, which still follows for the messages that were stored.
  if (compiler.Failed()) out << FormatError(compiler.error(), compiler.error_line());

  const MessageFileLayout layout = LayOutMessageFile(compiler.messages());
  // Tested before anything is written, since the index would carry a P that does not fit its
  // field.
  if (!HeaderHolds(layout)) {
    err << "msgcomp: " << destination_name << " not written: the resident texts pass the 65535 records "
        << "the file header can address\n";
    return kExitDiskFailure;
  }
  DosFileSink sink(destination);
  if (const int result = WriteMessageFile(compiler.messages(), layout, sink); result != kDosOk) {
    return DiskFailure(err, "cannot write", destination_name, result);
  }
  // Closing can fail too, so the listing waits until it has succeeded and names only messages that
  // were written.
  if (const int result = destination.Close(); result != kDosOk) {
    return DiskFailure(err, "cannot write", destination_name, result);
  }
  for (const ListingEntry& text : layout.texts) out << FormatListingLine(text);
  // A source error still gives exit code 1, although a message file was written.
  return compiler.Failed() ? kExitReportedError : kExitSuccess;
}

}  // namespace pelkova::msgcomp
