/*
 * Puts together the text shown for a failed link operation: the cause, then details such as a
 * port, path or number, then the step it happened in. Backup failures and differing memory return
 * early, without the step text. Message wording comes from the MessageStore, by numbers taken
 * mostly from tables indexed by the enum values.
 */
#include "link/link_failure.h"

#include <system_error>

#include "windows/text_rows.h"

namespace pelkova {
namespace {

constexpr std::string_view kNewLine = "\r\n";

std::string BlockFigure(const LinkStep& step) {
  std::string text = std::to_string(step.block);
  // Block 7 with blocks 32 reads "7 of 32."; with blocks 0 it is "7."
  if (step.blocks > 0) text += " of " + std::to_string(step.blocks);
  return text + ".";
}

int CauseMessage(FailureCause cause, FailureReader reader) {
  if (reader == FailureReader::kCommandLine) {
    if (cause == FailureCause::kNoAnswer) return kNoAnswerByCommandMessage;
    if (cause == FailureCause::kNoRadioData) return kNoRadioDataByCommandMessage;
  }
  // Indexed by the enum's value, so the table has to follow the order of FailureCause.
  return kFailureCauseMessages[static_cast<size_t>(cause)];
}

// error is an errno value; its text goes on a row of its own.
std::string Reason(int error) { return std::string(kNewLine) + std::generic_category().message(error) + "."; }

}  // namespace

std::string BackupFailureText(const std::string& folder, int error, const MessageStore& messages, size_t columns) {
  return std::string(messages.MessageText(kNoBackupMessage)) + LiteralRows(folder, columns) + Reason(error);
}

std::string LinkFailureText(const LinkFailure& failure, const MessageStore& messages, size_t columns,
                            FailureReader reader) {
  const auto text = [&messages](int n) { return std::string(messages.MessageText(n)); };
  std::string lines = text(CauseMessage(failure.cause, reader));
  // What failure.code holds depends on the cause: an errno for ports and backups, a plain number
  // printed as it is for kErrorReply and kMemoryDiffers.
  switch (failure.cause) {
    case FailureCause::kAccessUnset:
    case FailureCause::kAccessMalformed: lines += text(kAccessExampleMessage); break;
    case FailureCause::kPortNotOpened:
      if (failure.port > 0) lines += " COM" + std::to_string(failure.port);
      lines += ":" + LiteralRows(failure.device, columns) + Reason(failure.code);
      break;
    case FailureCause::kErrorReply: lines += std::to_string(failure.code) + "."; break;
    // The backups fail at no step of the protocol.
    case FailureCause::kNoBackupFolder: return lines + text(kBackupSettingMessage);
    case FailureCause::kBackupFolderNotWritable:
      return lines + BackupFailureText(failure.path, failure.code, messages, columns) + text(kBackupSettingMessage);
    case FailureCause::kBackupNotWritten:
      return lines + BackupFailureText(failure.path, failure.code, messages, columns) + text(kNothingWrittenMessage);
    case FailureCause::kMemoryDiffers:
      // The block is named here, so the step adds nothing.
      lines += std::to_string(failure.code) + " (block " + std::to_string(failure.step.block) + ").";
      if (!failure.path.empty()) lines += text(kOldContentsMessage) + LiteralRows(failure.path, columns);
      return lines;
    default: break;
  }
  // Causes without a case of their own get here too, with just their message so far.
  lines += text(kLinkStepMessages[static_cast<size_t>(failure.step.kind)]);
  switch (failure.step.kind) {
    case LinkStep::Kind::kBlock:
    case LinkStep::Kind::kStoreStatus:
    case LinkStep::Kind::kBackupRead:
    case LinkStep::Kind::kVerify: lines += BlockFigure(failure.step); break;
    default: break;
  }
  return lines;
}

}  // namespace pelkova
