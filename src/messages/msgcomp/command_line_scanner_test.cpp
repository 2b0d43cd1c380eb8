/*
 * Feeds whole command lines to the scanner and compares every item with a table of expected flags,
 * texts and numbers. The parameterized test calls Next once per expected item and then checks that
 * the line is used up; a separate test covers numbers too long for 32 bits. Many lines end in a
 * blank, the form JoinArguments produces.
 */
#include "messages/msgcomp/command_line_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelkova::msgcomp {
namespace {

constexpr uint8_t kWord = ScannedItem::kWord;
constexpr uint8_t kComma = ScannedItem::kComma;
constexpr uint8_t kNumber = ScannedItem::kNumber;
constexpr uint8_t kLoneSign = ScannedItem::kLoneSign;
constexpr uint8_t kOptionName = ScannedItem::kOptionName;
constexpr uint8_t kOption = ScannedItem::kOption;
constexpr uint8_t kBadDigit = ScannedItem::kBadDigit;

struct Expected {
  uint8_t flags;
  std::string word;
  std::string option_name;
  int32_t number;
};

// An empty items list means that the very first call already finds nothing, as with a line of
// blanks or an empty pair of quotes.
struct ScanCase {
  std::string line;
  std::vector<Expected> items;  // then an empty item
};

class MsgcompScanner : public testing::TestWithParam<ScanCase> {};

TEST_P(MsgcompScanner, ReadsItemsInOrderThenNothing) {
  const ScanCase& scan = GetParam();
  // The scanner keeps only a view of the line, so the string must outlive it; the parameter does.
  CommandLineScanner scanner(scan.line);
  for (size_t i = 0; i < scan.items.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const ScannedItem item = scanner.Next();
    const Expected& expected = scan.items[i];
    EXPECT_EQ(item.flags, expected.flags);
    EXPECT_EQ(item.word, expected.word);
    EXPECT_EQ(item.option_name, expected.option_name);
    EXPECT_EQ(item.number, expected.number);
  }
  // Asked twice, because a scanner at the end of its line has to keep answering with an empty
  // item.
  EXPECT_EQ(scanner.Next().flags, 0);
  EXPECT_EQ(scanner.Next().flags, 0);
}

// Some rows follow from the order of the steps. In "A+-3" the word state simply appends signs and
// digits. In "//" the second mark ends the first option and is left for the next call, which sees
// a blank after it and reports an empty name. In "/ X" the blank closes an empty name, so X
// becomes the word of the same item. In "A,-5" the minus follows a comma, not a blank, and is
// therefore a sign. An unclosed quote runs to the end of the line and keeps the final blank.
INSTANTIATE_TEST_SUITE_P(
    Lines, MsgcompScanner,
    testing::Values(
        ScanCase{"", {}}, ScanCase{"    ", {}}, ScanCase{"text ", {{kWord, "TEXT", "", 0}}},
        ScanCase{"A.HLP  b.msg ", {{kWord, "A.HLP", "", 0}, {kWord, "B.MSG", "", 0}}},
        // Quotes keep blanks and case, are dropped, and make digits plain characters.
        ScanCase{"\"my File.hlp\" ", {{kWord, "my File.hlp", "", 0}}}, ScanCase{"a'b c'd ", {{kWord, "Ab cD", "", 0}}},
        ScanCase{"\"1.hlp\" ", {{kWord, "1.hlp", "", 0}}}, ScanCase{"\"\" ", {}},
        ScanCase{"\"/x,y ", {{kWord, "/x,y ", "", 0}}},
        // Numbers: decimal, "$" hexadecimal, and what spoils them.
        ScanCase{"123 ", {{kNumber, "", "", 123}}},
        ScanCase{"$1F $ff ", {{kNumber, "", "", 31}, {kNumber, "", "", 255}}},
        ScanCase{"1.HLP ", {{kNumber | kBadDigit, "", "", 1}}}, ScanCase{"12A ", {{kNumber | kBadDigit, "", "", 12}}},
        ScanCase{"$1$2 ", {{kNumber | kBadDigit, "", "", 0x12}}}, ScanCase{"$1G ", {{kNumber | kBadDigit, "", "", 1}}},
        ScanCase{"5-3 ", {{kNumber | kBadDigit, "", "", 53}}},
        // Signs: "+" anywhere, "-" where it is no option mark.
        ScanCase{"+5 ", {{kNumber, "", "", 5}}},
        ScanCase{"A,-5 ", {{kWord | kComma, "A", "", 0}, {kNumber, "", "", -5}}},
        ScanCase{"+ ", {{kLoneSign, "", "", 0}}}, ScanCase{"+x ", {{kLoneSign, "", "", 0}, {kWord, "X", "", 0}}},
        ScanCase{"+", {{kLoneSign, "", "", 0}}}, ScanCase{"A+-3 ", {{kWord, "A+-3", "", 0}}},
        ScanCase{"A-B ", {{kWord, "A-B", "", 0}}},
        // Options.
        ScanCase{"/x ", {{kOption | kOptionName, "", "X", 0}}},
        ScanCase{"-abc", {{kOption | kOptionName, "", "ABC", 0}}},
        ScanCase{"/ABC/DEF ", {{kOption | kOptionName, "", "ABC", 0}, {kOption | kOptionName, "", "DEF", 0}}},
        ScanCase{"/ABC DEF ", {{kOption | kOptionName | kWord, "DEF", "ABC", 0}}},
        ScanCase{"/X -Y ", {{kOption | kOptionName, "", "X", 0}, {kOption | kOptionName, "", "Y", 0}}},
        ScanCase{"/X 5 ", {{kOption | kOptionName | kNumber, "", "X", 5}}},
        ScanCase{"/x-5 ", {{kOption | kOptionName | kNumber, "", "X", -5}}},
        ScanCase{"-5 ", {{kOption | kNumber, "", "", 5}}},
        ScanCase{"/ X ", {{kOption | kOptionName | kWord, "X", "", 0}}},
        ScanCase{"// ", {{kOption, "", "", 0}, {kOption | kOptionName, "", "", 0}}},
        ScanCase{"A/B ", {{kWord, "A", "", 0}, {kOption | kOptionName, "", "B", 0}}},
        ScanCase{"A -B ", {{kWord, "A", "", 0}, {kOption | kOptionName, "", "B", 0}}},
        // A comma ends any item and is taken.
        ScanCase{"A,B ", {{kWord | kComma, "A", "", 0}, {kWord, "B", "", 0}}}, ScanCase{", ", {{kComma, "", "", 0}}},
        ScanCase{"12,", {{kNumber | kComma, "", "", 12}}},
        // Bytes that are no ASCII letters pass unchanged.
        ScanCase{std::string("\x80\xff\x01\x00z", 5), {{kWord, std::string("\x80\xff\x01\x00Z", 5), "", 0}}}));

// The value is gathered in 32 unsigned bits and wraps without setting kBadDigit. Eight F digits
// already give FFFFFFFFh, and each further one leaves it there, since times 16 plus 15 wraps to
// the same value; read as signed it is -1. For the decimal number only the flags are checked.
TEST(MsgcompScannerNumbers, LongNumbersWrapWithoutFault) {
  CommandLineScanner scanner("99999999999999999999 $FFFFFFFFFF ");
  EXPECT_EQ(scanner.Next().flags, kNumber);
  const ScannedItem hex = scanner.Next();
  EXPECT_EQ(hex.flags, kNumber);
  EXPECT_EQ(hex.number, -1);
}

}  // namespace
}  // namespace pelkova::msgcomp
