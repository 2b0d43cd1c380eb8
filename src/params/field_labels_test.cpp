/*
 * Checks FieldLabel against the real message file, so a shifted message number or line shows up as
 * a wrong label.
 */
#include "params/field_labels.h"

#include <gtest/gtest.h>

#include "platform/files/dos_files.h"

namespace pelkova {
namespace {

TEST(FieldLabelsTest, EveryFieldHasTheLabelOfItsPage) {
  const DosFiles files(".");
  MessageStore messages(files);
  ASSERT_EQ(messages.LoadMessageFile(PELKOVA_MESSAGE_FILE, MessageStore::kCapacity), MessageStore::kLoaded);
  struct Case {
    int field;
    const char* label;
  };
  // Most cases sit at the ends of label runs: 34 and 47 lead to messages 316 and 329. From 78 on
  // labels are lines of message 58, so 85 skips seven lines.
  const Case cases[] = {
      {0, "Last programmed"},
      {17, "Squelch tail time"},
      {18, "PTT lead-in delay"},
      {34, "PIN code"},
      {47, "Control time"},
      {48, "Encoder 1st tone length"},
      {56, "Alert tone frequency"},
      {63, "Secondary TX address"},
      {77, "Call repeats"},
      {78, "TX frequency (MHz)"},
      {85, "Scan mode"},
      {88, "Default status"},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldLabel(c.field, messages), c.label) << c.field;
}

}  // namespace
}  // namespace pelkova
