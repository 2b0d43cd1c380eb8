#pragma once
// What differs between two images and their templates, value by value and
// named by key, as the text form writes each value. Pure.

#include <optional>
#include <string>
#include <vector>

#include "files/image_values.h"

namespace pelkova {

struct ValueChange {
  ValuePlace place = ValuePlace::kGeneral;
  int number = 0;  // the group or channel, from 1
  std::string key;
  std::optional<std::string> before;  // nothing where the first image has no such group or channel
  std::optional<std::string> after;
};

std::vector<ValueChange> CompareImageValues(const std::vector<ImageValue>& before,
                                            const std::vector<ImageValue>& after);

// "channel 5 tx_frequency: 146.5250 → 146.5375"; a value one side lacks reads "(none)".
std::string ChangeLine(const ValueChange& change);
// "general", "template", "group" or "channel".
std::string_view PlaceName(ValuePlace place);

}  // namespace pelkova
