#include "files/image_diff.h"

#include <functional>
#include <unordered_map>

namespace pelkova {
namespace {

// A value by key, in the lists being compared; hashed, as an image holds a
// value for every field of every channel.
struct ValueKey {
  ValuePlace place;
  int number;
  std::string_view key;
  bool operator==(const ValueKey&) const = default;
};

struct ValueKeyHash {
  size_t operator()(const ValueKey& k) const {
    constexpr int kPlaceBits = 2;
    return std::hash<std::string_view>{}(k.key) ^
           ((static_cast<size_t>(k.number) << kPlaceBits) | static_cast<size_t>(k.place));
  }
};

}  // namespace

std::vector<ValueChange> CompareImageValues(const std::vector<ImageValue>& before,
                                            const std::vector<ImageValue>& after) {
  std::unordered_map<ValueKey, const ImageValue*, ValueKeyHash> later;
  later.reserve(after.size());
  for (const ImageValue& v : after) later.emplace(ValueKey{v.place, v.number, v.key}, &v);
  std::vector<ValueChange> changes;
  for (const ImageValue& v : before) {
    const auto it = later.find({v.place, v.number, v.key});
    if (it == later.end()) {
      changes.push_back({v.place, v.number, v.key, v.cell, std::nullopt});
      continue;
    }
    if (it->second->cell != v.cell) changes.push_back({v.place, v.number, v.key, v.cell, it->second->cell});
    later.erase(it);
  }
  // What only the second image has, in its own order.
  for (const ImageValue& v : after) {
    if (later.contains({v.place, v.number, v.key})) changes.push_back({v.place, v.number, v.key, std::nullopt, v.cell});
  }
  return changes;
}

std::string_view PlaceName(ValuePlace place) {
  switch (place) {
    case ValuePlace::kGeneral: return "general";
    case ValuePlace::kTemplate: return "template";
    case ValuePlace::kGroup: return "group";
    case ValuePlace::kChannel: return "channel";
  }
  return {};
}

std::string ChangeLine(const ValueChange& change) {
  std::string line;
  if (change.place != ValuePlace::kGeneral) {
    line = std::string(PlaceName(change.place)) + " ";
    if (change.number != 0) line += std::to_string(change.number) + " ";
  }
  return line + change.key + ": " + change.before.value_or("(none)") + " \u2192 " + change.after.value_or("(none)");
}

}  // namespace pelkova
