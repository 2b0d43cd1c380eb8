#include "files/image_diff.h"

#include <functional>
#include <unordered_map>

namespace pelkova {
namespace {

struct ValueKey {
  ValuePlace place;
  int number;
  std::string_view key;
  bool operator==(const ValueKey&) const = default;
};

ValueKey KeyOf(const ImageValue& v) { return {v.place, v.number, v.key}; }

struct ValueKeyHash {
  size_t operator()(const ValueKey& k) const {
    constexpr int kPlaceBits = 2;
    return std::hash<std::string_view>{}(k.key) ^
           ((static_cast<size_t>(k.number) << kPlaceBits) | static_cast<size_t>(k.place));
  }
};

// Where each value of the second list is. Two images of one layout list the
// same keys in the same order, so a value is looked for in its own place
// first, and by key (the whole list indexed at the first need) only where
// the layouts part.
class LaterValues {
 public:
  explicit LaterValues(const std::vector<ImageValue>& values) : values_(values), taken_(values.size(), false) {}

  // The value with the key of v, the one at i first; each is found once.
  const ImageValue* Take(const ImageValue& v, size_t i) {
    if (i >= values_.size() || KeyOf(values_[i]) != KeyOf(v)) i = Where(KeyOf(v));
    if (i >= values_.size() || taken_[i]) return nullptr;
    taken_[i] = true;
    return &values_[i];
  }

  bool Taken(size_t i) const { return taken_[i]; }

 private:
  size_t Where(const ValueKey& key) {
    if (by_key_.empty()) {
      by_key_.reserve(values_.size());
      for (size_t i = 0; i < values_.size(); ++i) by_key_.emplace(KeyOf(values_[i]), i);
    }
    const auto it = by_key_.find(key);
    return it == by_key_.end() ? values_.size() : it->second;
  }

  const std::vector<ImageValue>& values_;
  std::vector<bool> taken_;
  std::unordered_map<ValueKey, size_t, ValueKeyHash> by_key_;
};

}  // namespace

std::vector<ValueChange> CompareImageValues(const std::vector<ImageValue>& before,
                                            const std::vector<ImageValue>& after) {
  LaterValues later(after);
  std::vector<ValueChange> changes;
  for (size_t i = 0; i < before.size(); ++i) {
    const ImageValue& v = before[i];
    const ImageValue* then = later.Take(v, i);
    if (then == nullptr) {
      changes.push_back({v.place, v.number, std::string(v.key), v.cell, std::nullopt});
    } else if (then->cell != v.cell) {
      changes.push_back({v.place, v.number, std::string(v.key), v.cell, then->cell});
    }
  }
  // What only the second image has, in its own order.
  for (size_t i = 0; i < after.size(); ++i) {
    const ImageValue& v = after[i];
    if (!later.Taken(i)) changes.push_back({v.place, v.number, std::string(v.key), std::nullopt, v.cell});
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
