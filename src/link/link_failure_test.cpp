/*
 * Compares, character for character, the lines LinkFailureText makes from a LinkFailure with the
 * lines a user should see. The fixture loads short texts under the message numbers of
 * link_failure.h, so an expected string shows which messages were picked, in what order, and where
 * numbers, paths and the system's reasons were put in. Each test fills in a failure, and most pass
 * it to the Text helper, which takes the screen's wording. The system's reasons are expected in
 * the C library's English, so these tests depend on its wording and on the locale.
 */
#include "link/link_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using Kind = LinkStep::Kind;

class LinkFailureTextTest : public ::testing::Test {
 protected:
  // Each text begins with a line break and ends without one, so a missing or doubled break shows
  // in the comparisons. Texts that end in a space, such as 208 and 213, are followed by a number
  // on the same line; 203, 841 and 845 end without one because a colon, a port or a new line
  // follows.
  LinkFailureTextTest() {
    messages_.Load({{200, "\r\nAccess unset."},
                    {201, "\r\nAccess malformed."},
                    {202, "\r\nSet it, for example X."},
                    {203, "\r\nCannot open"},
                    {204, "\r\nNo answer at all."},
                    {205, "\r\nAccess refused."},
                    {206, "\r\nStopped answering."},
                    {207, "\r\nByte missing."},
                    {208, "\r\nError code "},
                    {209, "\r\nNot done."},
                    {210, "\r\nNo radio data. F4, F5."},
                    {211, "\r\nAt: identification."},
                    {212, "\r\nAt: access check."},
                    {213, "\r\nAt: block "},
                    {214, "\r\nAt: storing block "},
                    {215, "\r\nAt: end of the read."},
                    {840, "\r\nNo folder."},
                    {841, "\r\nNo backup in"},
                    {842, "\r\nSet it or off."},
                    {843, "\r\nNothing written."},
                    {844, "\r\nDiffers at byte "},
                    {845, "\r\nOld contents:"},
                    {846, "\r\nAt: backup read of block "},
                    {847, "\r\nAt: read-back of block "},
                    {851, "\r\nNo answer at all: --port?"},
                    {852, "\r\nNo radio data. pelkova program."}});
  }

  // Leaves the reader at its default, the screen. No line expected at 46 columns is longer than
  // that, so breaking over rows shows only where a test passes a smaller width.
  std::string Text(const LinkFailure& failure, size_t columns = 46) {
    return LinkFailureText(failure, messages_.Store(), columns);
  }

  testing::MessageFileFixture messages_;
};

TEST_F(LinkFailureTextTest, EachCauseHasItsLineAndEachStepItsOwn) {
  struct Case {
    FailureCause cause;
    LinkStep step;
    int code;
    std::string text;
  };
  // A step of kBlock with 5 and 63 gives "block 5 of 63", while a total of 0 drops the "of" part
  // and gives "block 2". A step left empty adds no line at all. Only the kErrorReply row has a
  // code, 17, and it lands inside the cause's own line.
  const std::vector<Case> cases{
      {FailureCause::kAccessUnset, {}, 0, "\r\nAccess unset.\r\nSet it, for example X."},
      {FailureCause::kAccessMalformed, {}, 0, "\r\nAccess malformed.\r\nSet it, for example X."},
      {FailureCause::kNoAnswer, {Kind::kIdentification}, 0, "\r\nNo answer at all.\r\nAt: identification."},
      {FailureCause::kAccessRefused, {Kind::kAccessCheck}, 0, "\r\nAccess refused.\r\nAt: access check."},
      {FailureCause::kNoReply, {Kind::kBlock, 5, 63}, 0, "\r\nStopped answering.\r\nAt: block 5 of 63."},
      {FailureCause::kNoReply, {Kind::kBlock, 2, 0}, 0, "\r\nStopped answering.\r\nAt: block 2."},
      {FailureCause::kDataMissing, {Kind::kBlock, 1, 3}, 0, "\r\nByte missing.\r\nAt: block 1 of 3."},
      {FailureCause::kErrorReply, {Kind::kStoreStatus, 3, 3}, 17, "\r\nError code 17.\r\nAt: storing block 3 of 3."},
      {FailureCause::kNotDone, {Kind::kEndOfRead}, 0, "\r\nNot done.\r\nAt: end of the read."},
      {FailureCause::kNoRadioData, {}, 0, "\r\nNo radio data. F4, F5."},
      {FailureCause::kNoReply, {Kind::kBackupRead, 4, 0}, 0, "\r\nStopped answering.\r\nAt: backup read of block 4."},
      {FailureCause::kDataMissing, {Kind::kVerify, 7, 9}, 0, "\r\nByte missing.\r\nAt: read-back of block 7 of 9."},
      {FailureCause::kNoBackupFolder, {}, 0, "\r\nNo folder.\r\nSet it or off."},
  };
  for (const Case& c : cases) {
    // All rows share one assertion, so the expected text is attached to tell which row failed.
    SCOPED_TRACE(c.text);
    LinkFailure failure;
    failure.cause = c.cause;
    failure.step = c.step;
    failure.code = c.code;
    EXPECT_EQ(Text(failure), c.text);
  }
}

TEST_F(LinkFailureTextTest, APortThatCannotBeOpenedIsNamedWithItsDeviceAndTheSystemsReason) {
  LinkFailure failure;
  failure.cause = FailureCause::kPortNotOpened;
  failure.port = 3;
  failure.device = "/dev/ttyUSB0";
  failure.code = ENOENT;
  EXPECT_EQ(Text(failure), "\r\nCannot open COM3:\r\n/dev/ttyUSB0\r\nNo such file or directory.");
  failure.code = EACCES;
  EXPECT_EQ(Text(failure), "\r\nCannot open COM3:\r\n/dev/ttyUSB0\r\nPermission denied.");
  failure.port = 0;  // named by its device alone
  // Without a port number the colon follows "open" directly; the device and the reason keep their
  // own lines.
  EXPECT_EQ(Text(failure), "\r\nCannot open:\r\n/dev/ttyUSB0\r\nPermission denied.");
}

TEST_F(LinkFailureTextTest, ALongDeviceNameTakesTheRowsItNeedsAndShowsControlCharacters) {
  LinkFailure failure;
  failure.cause = FailureCause::kPortNotOpened;
  failure.code = ENOENT;
  failure.port = 2;
  // The asterisk ends the escape: \x takes all the hexadecimal digits that follow, so a "b" right
  // after \x1b would become part of the number. Each control character counts as one column, so
  // the 26 characters break into rows of 10, 10 and 6.
  failure.device = "/dev/serial/\x1b*by-id/usb-0\r";
  EXPECT_EQ(Text(failure, 10),
            "\r\nCannot open COM2:\r\n/dev/seria\r\nl/?*by-id/\r\nusb-0?\r\nNo such file or directory.");
}

// The folder, or the backup that holds what the radio held, is named in full.
TEST_F(LinkFailureTextTest, BackupFailuresNameTheFolderAndAReadBackThatDiffersNamesTheBackup) {
  LinkFailure failure;
  failure.cause = FailureCause::kBackupFolderNotWritable;
  failure.code = EACCES;
  // At 20 columns these 39 characters take one full row and one of 19.
  failure.path = "/home/tech/.local/state/pelkova/backups";
  EXPECT_EQ(Text(failure, 20),
            "\r\nNo backup in\r\n/home/tech/.local/st\r\nate/pelkova/backups\r\nPermission denied.\r\nSet it or off.");
  // The opening message stays 841, but the closing one changes from the advice on the setting
  // (842) to the assurance that nothing was written (843).
  failure.cause = FailureCause::kBackupNotWritten;
  failure.code = ENOSPC;
  failure.path = "/b";
  EXPECT_EQ(Text(failure), "\r\nNo backup in\r\n/b\r\nNo space left on device.\r\nNothing written.");

  failure = {};
  failure.cause = FailureCause::kMemoryDiffers;
  failure.code = 1000;
  // For this cause the step gets no line of its own: its block goes in brackets after the byte,
  // and the total of 63 is not shown.
  failure.step = {Kind::kVerify, 32, 63};
  failure.path = "/b/20260309-070504-before-program.DAT";
  EXPECT_EQ(Text(failure),
            "\r\nDiffers at byte 1000 (block 32).\r\nOld contents:\r\n/b/20260309-070504-before-program.DAT");
  failure.path.clear();  // backups off: there is nothing to name
  EXPECT_EQ(Text(failure), "\r\nDiffers at byte 1000 (block 32).");
}

TEST_F(LinkFailureTextTest, TheCommandLineIsToldNoKeysOfTheScreen) {
  LinkFailure failure;
  failure.cause = FailureCause::kNoAnswer;
  failure.step = {Kind::kIdentification};
  EXPECT_EQ(LinkFailureText(failure, messages_.Store(), 46, FailureReader::kCommandLine),
            "\r\nNo answer at all: --port?\r\nAt: identification.");
  // Clears the step too, which is why no "At:" line is expected below.
  failure = {};
  failure.cause = FailureCause::kNoRadioData;
  EXPECT_EQ(LinkFailureText(failure, messages_.Store(), 46, FailureReader::kCommandLine),
            "\r\nNo radio data. pelkova program.");
  failure.cause = FailureCause::kNotDone;  // words with no key in them are the screen's
  EXPECT_EQ(LinkFailureText(failure, messages_.Store(), 46, FailureReader::kCommandLine), "\r\nNot done.");
}

// Not even a line break comes back, so the result can be appended without first asking whether
// there was a failure.
TEST_F(LinkFailureTextTest, NoFailureAddsNothing) { EXPECT_EQ(Text({}), ""); }

}  // namespace
}  // namespace pelkova
