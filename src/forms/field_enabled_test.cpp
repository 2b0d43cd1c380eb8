/*
 * Checks FieldEnabled by counting over field numbers and comparing with lists of missing fields
 * written out by hand, so a changed bit in the model table shows up as a named model and field.
 * AllFieldsOn fills the template mask, which leaves the model as the only reason for a field to be
 * off.
 */
#include "forms/field_enabled.h"

#include <gtest/gtest.h>

#include <set>

namespace pelkova {
namespace {

constexpr int kFields = 89;

EditState AllFieldsOn(uint8_t model) {
  EditState state;
  state.FieldMask.fill(0xFF);
  state.Model = model;
  return state;
}

TEST(FieldEnabledTest, EachModelOffersItsFields) {
  struct Case {
    uint8_t model;
    std::set<int> missing;
  };
  std::set<int> all_but_one;
  for (int n = 0; n < kFields; ++n) {
    if (n != 1) all_but_one.insert(n);
  }
  // Field n is bit n % 8 of byte n / 8. Model 1 starts with 0x2E, whose clear bits 0, 4, 6 and 7
  // are the first missing fields. Models 3 and 200 lie past the table.
  const Case cases[] = {
      {0, {63}}, {1, {0, 4, 6, 7, 9, 12, 15, 23, 34, 35, 38, 40, 44, 59, 60, 67}}, {2, all_but_one}, {3, {}}, {200, {}},
  };
  for (const Case& c : cases) {
    const EditState state = AllFieldsOn(c.model);
    for (int n = 0; n < kFields; ++n) {
      EXPECT_EQ(FieldEnabled(state, n), c.missing.count(n) == 0) << "model " << +c.model << " field " << n;
    }
  }
}

TEST(FieldEnabledTest, AFieldSwitchedOffInTheMaskIsOffForEveryModel) {
  for (const uint8_t model : {0, 1, 2, 3}) {
    EditState state = AllFieldsOn(model);
    state.FieldMask[0] &= static_cast<uint8_t>(~0x02);  // field 1, which every model offers
    state.FieldMask[10] = 0x00;                         // fields 80 to 87
    EXPECT_FALSE(FieldEnabled(state, 1)) << +model;
    EXPECT_FALSE(FieldEnabled(state, 85)) << +model;
    EXPECT_EQ(FieldEnabled(state, 2), model != 2) << +model;  // its neighbour keeps its bit
  }
  EditState none = AllFieldsOn(3);
  none.FieldMask.fill(0);
  for (int n = 0; n < kFieldMaskFields; ++n) EXPECT_FALSE(FieldEnabled(none, n)) << n;
}

TEST(FieldEnabledTest, NumbersOutsideTheMaskAreOff) {
  const EditState state = AllFieldsOn(3);
  // Field 95 does not exist on the screen, but its bit does, so the limit is the mask's size.
  EXPECT_TRUE(FieldEnabled(state, kFieldMaskFields - 1));
  EXPECT_FALSE(FieldEnabled(state, kFieldMaskFields));
  EXPECT_FALSE(FieldEnabled(state, -1));
}

}  // namespace
}  // namespace pelkova
