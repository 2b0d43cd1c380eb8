#include "link/link_failure.h"

#include <algorithm>
#include <system_error>

namespace pelkova {
namespace {

constexpr std::string_view kNewLine = "\r\n";

std::string BlockFigure(const LinkStep& step) {
  std::string text = std::to_string(step.block);
  if (step.blocks > 0) text += " of " + std::to_string(step.blocks);
  return text + ".";
}

// Device paths can be long (/dev/serial/by-id/...): they take as many rows
// as they need, so the user sees all of the name.
std::string DeviceRows(std::string device, size_t columns) {
  std::replace_if(device.begin(), device.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; }, '?');
  std::string rows;
  for (size_t at = 0; at < device.size(); at += columns) rows += std::string(kNewLine) + device.substr(at, columns);
  return rows;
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
      lines += " COM" + std::to_string(failure.port) + ":" + DeviceRows(failure.device, columns) +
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
