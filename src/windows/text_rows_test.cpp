#include "windows/text_rows.h"

#include <gtest/gtest.h>

namespace pelkova {
namespace {

TEST(TextRowsTest, LongTextTakesAsManyRowsAsItNeedsAndControlsShowAsMarks) {
  struct Case {
    const char* text;
    size_t columns;
    const char* rows;
  };
  const Case cases[] = {
      {"/a/PELKOVA.SAV", 46, "\r\n/a/PELKOVA.SAV"},
      {"abcdefgh", 4, "\r\nabcd\r\nefgh"},
      {"abcdefghi", 4, "\r\nabcd\r\nefgh\r\ni"},
      {"a\x1b*b\r\n", 10, "\r\na?*b??"},  // the window would clear itself and break the row
      {"", 4, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LiteralRows(c.text, c.columns), c.rows) << c.text;
}

}  // namespace
}  // namespace pelkova
