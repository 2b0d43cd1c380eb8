/*
 * Pins the byte layout of the configuration record and the small conversions around it. The record
 * tests write through the setters and then look both at the raw bytes and at what the getters
 * return, so an error made alike in both directions still shows. The others run tables of inputs
 * with their expected results.
 */
#include "shell/config_record.h"

#include <gtest/gtest.h>

#include "platform/files/dos_files.h"

namespace pelkova {
namespace {

TEST(ConfigRecordTest, StringsAreCutToTheirRoomWhateverTheLengthByteSays) {
  ConfigRecord record{};
  SetConfigString(record, config::kDataFileMask, config::kDataFileMaskLength, "C:\\RADIOS\\NORTH\\SITE7\\*.DAT");
  EXPECT_EQ(record[config::kDataFileMask], 20);
  EXPECT_EQ(ConfigString(record, config::kDataFileMask, config::kDataFileMaskLength), "C:\\RADIOS\\NORTH\\SITE");
  // The length byte is at offset 0 and the text at 1 to 20, so 21 is the first byte outside.
  EXPECT_EQ(record[config::kDataFileMask + 21], 0) << "the byte after the mask's room is not its";

  // A file may say 255: only the room counts.
  record[config::kConfigText] = 0xFF;
  // Forty characters are more than the room of 31, so a reader that trusted the length byte would
  // return too many.
  for (size_t i = 1; i <= 40; ++i) record[config::kConfigText + i] = 'x';
  EXPECT_EQ(ConfigString(record, config::kConfigText, config::kConfigTextLength), std::string(31, 'x'));
}

TEST(ConfigRecordTest, AShorterTextClearsTheEndOfTheOlderOne) {
  ConfigRecord record{};
  // A filler other than 0 tells cleared bytes from bytes that were never written.
  record.fill(0xEE);
  SetConfigString(record, config::kReportText[1], config::kReportTextLength, "LONG PRINTER START STRING");
  SetConfigString(record, config::kReportText[1], config::kReportTextLength, "AB");
  EXPECT_EQ(ConfigString(record, config::kReportText[1], config::kReportTextLength), "AB");
  for (size_t i = 3; i <= config::kReportTextLength; ++i) EXPECT_EQ(record[config::kReportText[1] + i], 0) << i;
  EXPECT_EQ(record[config::kReportText[1] + 42], 0xEE) << "unnamed bytes keep their values";
}

TEST(ConfigRecordTest, NumbersAreLittleEndian) {
  ConfigRecord record{};
  SetConfigNumber(record, config::kPageLength, 0x1234);
  // The offsets are written out as numbers, so moving the constant fails here: existing files have
  // the page length at 320.
  EXPECT_EQ(record[320], 0x34);
  EXPECT_EQ(record[321], 0x12);
  EXPECT_EQ(ConfigNumber(record, config::kPageLength), 0x1234);
}

TEST(ConfigRecordTest, TypedDigitsKeepTheLow16Bits) {
  struct Case {
    const char* digits;
    uint16_t value;
  };
  const Case cases[] = {{"", 0}, {"0", 0}, {"007", 7}, {"65535", 65535}, {"65536", 0}, {"99999", 34463}};
  for (const Case& c : cases) EXPECT_EQ(NumberFromDigits(c.digits), c.value) << c.digits;
}

TEST(ConfigRecordTest, PrinterPortChoicesNameTheirDevices) {
  struct Case {
    uint8_t choice;
    std::string_view device;
  };
  // The values on both sides of each border are tried: 2 and 3, then 8, 9 and 10.
  const Case cases[] = {{0, "LPT1"}, {1, "LPT2"}, {2, "LPT3"}, {3, ""}, {8, ""}, {9, "PRN"}, {10, ""}, {255, ""}};
  for (const Case& c : cases) EXPECT_EQ(PrinterDeviceName(c.choice), c.device) << int{c.choice};
}

TEST(ConfigRecordTest, SaveErrorsHaveTheirMessages) {
  struct Case {
    int result;
    int message;
  };
  // The last two codes have no case of their own and fall to the general message.
  const Case cases[] = {{kDosAccessDenied, 40},   {kDosReadOnlyFileSystem, 41}, {151, 42},
                        {kDosDeviceNotReady, 43}, {kDosDiskFull, 44},           {kDosPathNotFound, 44}};
  for (const Case& c : cases) EXPECT_EQ(ConfigSaveErrorMessage(c.result), c.message) << c.result;
}

}  // namespace
}  // namespace pelkova
