#pragma once
// A fleet: one template and a table of units, one row per radio, each
// naming the values its radio holds apart from the template's. The columns
// are "unit" and the keys of the text form: header fields by their key,
// group fields as g<N>.<key>, channel fields as ch<N>.<key>, with values in
// the text form's notation. Every unit's image is built and checked here,
// before any radio is touched: every image passes the checks before
// programming, and its errors are faults of the plan. Pure.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/message_store.h"
#include "params/radio_image.h"
#include "platform/field_mask.h"

namespace pelkova {

inline constexpr std::string_view kUnitColumn = "unit";

struct FleetUnit {
  std::string name;
  int row = 0;  // of the table, the header row being 1
  RadioImage image;
};

struct FleetPlan {
  std::vector<FleetUnit> units;
  // "FILE:ROW:COLUMN: reason" (or "FILE:ROW: reason" for a whole row); any
  // fault and the plan is not to be used.
  std::vector<std::string> faults;
  // Warnings of the checks before programming that a unit's values bring
  // and the template has not, each as "FILE:ROW: subject: text".
  std::vector<std::string> warnings;
};

// The keys whose value must differ from unit to unit, where the table sets them.
bool MustBeUnique(std::string_view column_key);

FleetPlan ReadFleetPlan(std::string_view file_name, std::string_view csv, const RadioImage& base,
                        const FieldMaskBits& base_mask, const MessageStore& messages);

}  // namespace pelkova
