/*
 * Turns a list of value changes into output text, either one ChangeLine per change or a JSON array
 * of objects.
 */
#include "cli/change_text.h"

#include "cli/json_text.h"

namespace pelkova {
namespace {

std::string JsonChange(const ValueChange& change) {
  auto text = [](const std::optional<std::string>& value) { return value ? JsonString(*value) : "null"; };
  // A number of 0 and an absent old or new value are written as null, without quotes.
  return "{\"place\": " + JsonString(PlaceName(change.place)) +
         ", \"number\": " + (change.number != 0 ? std::to_string(change.number) : "null") +
         ", \"key\": " + JsonString(change.key) + ", \"old\": " + text(change.before) +
         ", \"new\": " + text(change.after) + "}";
}

}  // namespace

std::string ChangesText(const std::vector<ValueChange>& changes, bool json) {
  std::string out;
  if (!json) {
    for (const ValueChange& change : changes) out += ChangeLine(change) + "\n";
    return out;
  }
  out = "[";
  for (size_t i = 0; i < changes.size(); ++i) out += (i == 0 ? "\n  " : ",\n  ") + JsonChange(changes[i]);
  // No changes give [] on one line.
  return out + (changes.empty() ? "]\n" : "\n]\n");
}

}  // namespace pelkova
