#include "params/field_labels.h"

#include <array>

namespace pelkova {
namespace {

// Runs of fields whose labels are messages in a row.
struct LabelRun {
  int first_field;
  int last_field;
  int first_message;
};
constexpr std::array<LabelRun, 7> kLabelRuns{{
    {0, 17, 260},
    {18, 33, 278},
    {34, 47, 316},
    {48, 55, 294},
    {56, 62, 332},
    {63, 63, 339},
    {64, 77, 302},
}};
// The channel page's labels are the lines of one message.
constexpr int kChannelPageFirstField = 78;
constexpr int kChannelPageLabels = 58;

}  // namespace

std::string FieldLabel(int field, const MessageStore& messages) {
  for (const LabelRun& run : kLabelRuns) {
    if (field >= run.first_field && field <= run.last_field) {
      return std::string(messages.MessageText(run.first_message + field - run.first_field));
    }
  }
  std::string_view lines = messages.MessageText(kChannelPageLabels);
  for (int line = kChannelPageFirstField; line < field && !lines.empty(); ++line) {
    const size_t end = lines.find('\n');
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
  }
  return std::string(lines.substr(0, lines.find_first_of("\r\n")));
}

}  // namespace pelkova
