#include "link/link_failure.h"

#include <system_error>

#include "windows/text_rows.h"

namespace pelkova {
namespace {

constexpr std::string_view kNewLine = "\r\n";

std::string BlockFigure(const LinkStep& step) {
  std::string text = std::to_string(step.block);
  if (step.blocks > 0) text += " of " + std::to_string(step.blocks);
  return text + ".";
}

}  // namespace

std::string LinkFailureText(const LinkFailure& failure, const MessageStore& messages, size_t columns) {
  const auto text = [&messages](int n) { return std::string(messages.MessageText(n)); };
  std::string lines = text(kFailureCauseMessages[static_cast<size_t>(failure.cause)]);
  switch (failure.cause) {
    case FailureCause::kAccessUnset:
    case FailureCause::kAccessMalformed:
      lines += text(kAccessExampleMessage);
      break;
    case FailureCause::kPortNotOpened:
      lines += " COM" + std::to_string(failure.port) + ":" + LiteralRows(failure.device, columns) +
               std::string(kNewLine) + std::generic_category().message(failure.code) + ".";
      break;
    case FailureCause::kErrorReply:
      lines += std::to_string(failure.code) + ".";
      break;
    default:
      break;
  }
  lines += text(kLinkStepMessages[static_cast<size_t>(failure.step.kind)]);
  if (failure.step.kind == LinkStep::Kind::kBlock || failure.step.kind == LinkStep::Kind::kStoreStatus) {
    lines += BlockFigure(failure.step);
  }
  return lines;
}

}  // namespace pelkova
