/*
 * Loads an image file, runs the checks on it, prints the findings as lines or JSON and turns them
 * into an exit status. Both printers take the same list, and the JSON one adds the code of each
 * check. RunCheck prints before it judges, so a negative answer still comes with its findings.
 */
#include "cli/check_verb.h"

#include "cli/exit_status.h"
#include "cli/json_text.h"
#include "cli/verb_files.h"

namespace pelkova {
namespace {

std::string FindingsJson(std::span<const Finding> findings, const MessageStore& messages) {
  std::string json = "[";
  for (const Finding& finding : findings) {
    // Longer than the opening bracket means an object is already there, so a comma goes first.
    if (json.size() > 1) json += ",";
    json += "\n  {\"severity\": " + JsonString(SeverityKey(finding.severity)) +
            ", \"code\": " + JsonString(CheckCodeKey(finding.code)) +
            ", \"subject\": " + JsonString(FindingSubject(finding)) +
            ", \"text\": " + JsonString(FindingText(finding, messages)) + "}";
  }
  return json + (findings.empty() ? "]\n" : "\n]\n");
}

}  // namespace

std::string FindingLines(std::span<const Finding> findings, const MessageStore& messages) {
  std::string lines;
  for (const Finding& finding : findings) {
    lines += std::string(SeverityKey(finding.severity)) + ": " + FindingSubject(finding) + ": " +
             FindingText(finding, messages) + "\n";
  }
  return lines;
}

int RunCheck(const VerbHost& host, const CheckOptions& options) {
  MessageStore messages(host.files);
  LoadVerbMessages(host, messages);
  const ImageFile file = LoadImageFile(host, messages, options.file);
  // The image checked is the one the file holds, so it is saved in one.
  const std::vector<Finding> findings = CheckImage(file.image, messages, true);
  WriteOutput(host, "", options.json ? FindingsJson(findings, messages) : FindingLines(findings, messages));
  // One warning and no errors gives 0, or 1 with strict.
  const bool negative = HasErrors(findings) || (options.strict && !findings.empty());
  return negative ? exit_status::kNegative : exit_status::kDone;
}

}  // namespace pelkova
