/*
 * Each test puts known bits into the working channel, runs one of the editors on it and then
 * compares the stored bits with the text on the emulated screen. The same editor call only shows
 * while EditPass is off and takes input once it is on, so keys must be queued with Type before an
 * edit call. EditPass and EscapePressed outlive a call, which is why the loops set them again for
 * each case. Bits next to the edited field are filled with a pattern and checked afterwards,
 * because the fields share bytes with other settings.
 */
#include "params/signalling_editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/editor_test_fixture.h"

namespace pelkova {
namespace {

class SignallingEditorTest : public testing::EditorTest {
 protected:
  int Code(const BitField& code) const { return code.Read(working_.WorkingChannel); }
  // The whole bytes are assigned first, since doing so after the two writes would wipe the code
  // bits that share them. The patterns A and C in the upper halves let a test see whether an edit
  // spilled over.
  void SetCodes(uint16_t transmit, uint16_t receive) {
    ChannelRecord& ch = working_.WorkingChannel;
    ch[channel::kTxSat.offset] = 0xA0;
    ch[channel::kRxSat.offset] = 0xC0;  // the low bits and the scan mode
    channel::kTxSat.Write(ch, transmit);
    channel::kRxSat.Write(ch, receive);
  }
  // The message box's first text row.
  std::string BoxText() const { return console_.Text(14, 10, 20); }
};

TEST_F(SignallingEditorTest, SelcallEntriesAreStoredAndShownAgain) {
  struct Case {
    std::vector<KeyCode> keys;
    std::array<uint8_t, 3> bytes;
    const char* shown;
  };
  // A short entry is filled with F digits: "123" becomes 1, 2, 3, F, F and so 12 3F F7. The low
  // half of the third byte is outside the address and must stay 7 in each case.
  const Case cases[] = {
      {Keys("123"), {0x12, 0x3F, 0xF7}, "123--"},
      {Keys("1"), {0x1F, 0xFF, 0xF7}, "1----"},
      {Keys("off"), {0xFF, 0xFF, 0xF7}, "OFF  "},
      {Keys("abcde"), {0xAB, 0xCD, 0xE7}, "ABCDE"},
      {Keys("7", key::kEsc), {0x12, 0x34, 0x57}, "12345"},
      {Keys("12 3x4"), {0x12, 0x34, 0xF7}, "1234-"},  // a blank and x cannot be typed
  };
  for (const Case& c : cases) {
    ChannelRecord& ch = working_.WorkingChannel;
    ch[0] = 0x12;
    ch[1] = 0x34;
    ch[2] = 0x57;
    signalling_.SelcallAddressEditor(kCol, 2, ch, channel::kTxAddress);
    EXPECT_EQ(Text(kCol, 2, 5), "12345");
    state_.EditPass = true;
    // An Esc from an earlier case must not carry over into this edit.
    state_.EscapePressed = false;
    Type(c.keys, 2);
    signalling_.SelcallAddressEditor(kCol, 2, ch, channel::kTxAddress);
    EXPECT_EQ(ch[0], c.bytes[0]) << c.shown;
    EXPECT_EQ(ch[1], c.bytes[1]) << c.shown;
    EXPECT_EQ(ch[2], c.bytes[2]) << c.shown;
    EXPECT_EQ(Text(kCol, 2, 5), c.shown);
    // Without this the next round's first call would take input instead of showing the address.
    state_.EditPass = false;
  }
}

TEST_F(SignallingEditorTest, DisplayDigits) {
  struct Case {
    std::vector<KeyCode> keys;
    uint8_t byte;
    const char* shown;
  };
  // Every case starts from 15. A single 7 gets a 0 in front, "e-" is raised to capitals and stored
  // as EF because the dash is digit F, and two backspaces leave an empty entry that reads as 00.
  const Case cases[] = {
      {Keys("7"), 0x07, "07"},
      {Keys("e-"), 0xEF, "E-"},
      {Keys("\b\b"), 0x00, "00"},
      {Keys("9F"), 0x09, "09"},  // F is no display digit
      {Keys("3", key::kEsc), 0x15, "15"},
  };
  for (const Case& c : cases) {
    uint8_t& byte = working_.WorkingChannel[channel::kDisplayDigits.offset];
    byte = 0x15;
    state_.EditPass = false;
    signalling_.DisplayDigitsEditor(kCol, 8, byte);
    EXPECT_EQ(Text(kCol, 8, 2), "15");
    EXPECT_EQ(byte, 0x15);
    state_.EditPass = true;
    state_.EscapePressed = false;
    Type(c.keys, 8);
    signalling_.DisplayDigitsEditor(kCol, 8, byte);
    EXPECT_EQ(byte, c.byte) << c.shown;
    // The third column is read too, so that nothing of the input field may remain behind the
    // digits.
    EXPECT_EQ(Text(kCol, 8, 3), std::string(c.shown) + " ");
  }
}

TEST_F(SignallingEditorTest, TheDisplayPassShowsBothToneCodes) {
  SetCodes(940, 5);
  signalling_.ToneCodeEditor(kCol, 5, true);
  signalling_.ToneCodeEditor(kCol, 6, false);
  EXPECT_EQ(Text(kCol, 5, 7), " 67.0  ");
  EXPECT_EQ(Text(kCol, 6, 7), "DCS 032");
  // Showing must leave the codes and the bits beside them as they were.
  EXPECT_EQ(Code(channel::kTxSat), 940);
  EXPECT_EQ(Code(channel::kRxSat), 5);
  EXPECT_EQ(working_.WorkingChannel[channel::kTxSat.offset] & 0xF0, 0xA0);
  EXPECT_EQ(working_.WorkingChannel[channel::kRxSat.offset] & 0xF0, 0xC0);
}

TEST_F(SignallingEditorTest, ToneCodeEntries) {
  struct Case {
    std::vector<KeyCode> keys;
    bool transmit;
    uint16_t transmit_after;
    uint16_t receive_after;
    const char* shown;
  };
  // Each case starts with transmit 940 and receive 1, and both are checked, so an edit that hit
  // the wrong direction would fail. "xz" names the same code as 67.0 Hz, namely 940, while 1 and 2
  // alone select the non-standard codes 101 and 102. Seven backspaces empty the whole field, which
  // means off.
  const Case cases[] = {
      {Keys("123.0"), true, 512, 1, "123.0  "},         {Keys("123"), true, 512, 1, "123.0  "},
      {Keys("xz"), false, 940, 940, " 67.0  "},         {Keys("d754"), true, 83, 1, "DCS 754"},
      {Keys("D23"), false, 940, 1, "DCS 023"},          {Keys("o"), false, 940, 0, "OFF    "},
      {Keys("\b\b\b\b\b\b\b"), true, 0, 1, "OFF    "},  {Keys("1"), true, 101, 1, "No.std1"},
      {Keys("2"), false, 940, 102, "No.std2"},          {Keys("no.std2"), false, 940, 102, "No.std2"},
      {Keys("67", key::kEsc), true, 940, 1, " 67.0  "},
  };
  for (const Case& c : cases) {
    SetCodes(940, 1);
    state_.EditPass = true;
    state_.EscapePressed = false;
    const int row = c.transmit ? 5 : 6;
    Type(c.keys, row);
    signalling_.ToneCodeEditor(kCol, row, c.transmit);
    EXPECT_EQ(Code(channel::kTxSat), c.transmit_after) << c.shown;
    EXPECT_EQ(Code(channel::kRxSat), c.receive_after) << c.shown;
    EXPECT_EQ(working_.WorkingChannel[channel::kTxSat.offset] & 0xF0, 0xA0) << c.shown;
    EXPECT_EQ(working_.WorkingChannel[channel::kRxSat.offset] & 0xF0, 0xC0) << c.shown;
    EXPECT_EQ(Text(kCol, row, 7), c.shown);
  }
}

TEST_F(SignallingEditorTest, ARefusedToneCodeIsReportedAndKeepsTheOldCode) {
  // 023 is a DCS code only with its D in front, so the bare digits are refused although "D23" is
  // accepted.
  for (const std::string_view typed : {"124", "023", "300"}) {
    SetCodes(940, 1);
    state_.EditPass = true;
    state_.EscapePressed = false;
    std::vector<std::string> boxes;
    std::vector<KeyCode> keys = Keys(typed);
    keys.push_back(' ');  // closes the box
    // The hook runs whenever the console waits for a key: it first records the box row, then hands
    // over one key. The last record is therefore the screen just before the blank closes the box.
    // Returning false once the keys are used up ends the supply.
    console_.SetWaitHook([&, next = size_t{0}](const WaitRequest&) mutable {
      boxes.push_back(BoxText());
      if (next == keys.size()) return false;
      console_.PushKeyCode(keys[next++]);
      return true;
    });
    signalling_.ToneCodeEditor(kCol, 5, true);
    EXPECT_EQ(Code(channel::kTxSat), 940) << typed;
    // A refused entry counts as escaped although Enter ended it, and the blank that closed the box
    // does not replace Enter in LastKey.
    EXPECT_TRUE(state_.EscapePressed) << typed;
    EXPECT_EQ(state_.LastKey, key::kEnter) << typed;
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "No such SAT code.   ") << typed;
    EXPECT_FALSE(pane_.shown);
    EXPECT_EQ(Text(kCol, 5, 7), " 67.0  ");
    EXPECT_EQ(console_.KeysLeft(), 0u);
  }
}

TEST_F(SignallingEditorTest, AnInvalidStoredCodeShowsOffAndIsOnlyReplacedWhenAnEditFails) {
  // Both numbers fit into 12 bits but name no tone code.
  SetCodes(2000, 3000);
  signalling_.ToneCodeEditor(kCol, 5, true);
  EXPECT_EQ(Text(kCol, 5, 7), "OFF    ");
  EXPECT_EQ(Code(channel::kTxSat), 2000);

  state_.EditPass = true;
  // Down leaves the text alone, so the stored 2000 survives instead of becoming the 0 that OFF
  // stands for.
  Type({key::kDown}, 5);
  signalling_.ToneCodeEditor(kCol, 5, true);
  EXPECT_EQ(Code(channel::kTxSat), 2000);

  // Here the text was changed before Esc, and the editor falls back to the code it had shown, OFF,
  // which is stored as 0.
  Type({'1', key::kEsc}, 5);
  signalling_.ToneCodeEditor(kCol, 5, true);
  EXPECT_EQ(Code(channel::kTxSat), 0);
  EXPECT_EQ(Code(channel::kRxSat), 3000);

  state_.EscapePressed = false;
  // The 5 is refused, the blank closes the message box, and the invalid receive code gives way to
  // 0 in the same way.
  Type({'5', key::kEnter, ' '}, 6);
  signalling_.ToneCodeEditor(kCol, 6, false);
  EXPECT_EQ(Code(channel::kRxSat), 0);
}

}  // namespace
}  // namespace pelkova
