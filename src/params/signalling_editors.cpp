#include "params/signalling_editors.h"

#include <array>
#include <string>

#include "params/signalling_codes.h"
#include "platform/byte_order.h"

namespace pelkova {
namespace {

constexpr int kDisplayDigitsWidth = 2;
const CharacterSet kSelcallCharacters = kDigits | CharacterSet::Range('A', 'F') | CharacterSet::Of("-O");
const CharacterSet kDisplayDigitCharacters = kDigits | CharacterSet::Range('A', 'E') | CharacterSet::Of("-");
const CharacterSet kToneCodeCharacters = kDigits | CharacterSet::Range('A', 'Z') | CharacterSet::Of(".");

}  // namespace

SignallingEditors::SignallingEditors(WindowManager& windows, FieldEditors& fields, MessageBoxes& boxes,
                                     const MessageStore& messages, EditState& state, WorkingCopies& working)
    : windows_(windows), fields_(fields), boxes_(boxes), messages_(messages), state_(state), working_(working) {}

void SignallingEditors::SelcallAddressEditor(int col, int row, std::span<uint8_t> copy, size_t k) {
  std::string text = FormatSelcall(copy, k);
  if (state_.EditPass) fields_.FieldInput(col, row, kSelcallLength, kSelcallCharacters, text);
  StoreSelcall(text, copy, k);
  windows_.WriteAt(col, row, kSelcallLength, FormatSelcall(copy, k));
}

void SignallingEditors::DisplayDigitsEditor(int col, int row, uint8_t& byte) {
  std::string text = FormatDisplayDigits(byte);
  if (state_.EditPass) fields_.FieldInput(col, row, kDisplayDigitsWidth, kDisplayDigitCharacters, text);
  byte = ReadDisplayDigits(text);
  windows_.WriteAt(col, row, kDisplayDigitsWidth, FormatDisplayDigits(byte));
}

void SignallingEditors::ToneCodeEditor(int col, int row, bool transmit) {
  ChannelRecord& channel = working_.WorkingChannel;
  std::array<uint16_t, 2> codes{Read12(channel, channel::kTxSat), Read12(channel, channel::kRxSat)};
  uint16_t& code = codes[transmit ? 0 : 1];
  if (state_.EditPass) {
    std::string text = FormatToneCode(code);
    fields_.FieldInput(col, row, kToneCodeWidth, kToneCodeCharacters, text);
    if (state_.FieldChanged) {
      const ToneEntry entry = ReadToneCodeEntry(text);
      if (entry.valid) {
        code = entry.code;
      } else {
        boxes_.MessageBox(messages_.MessageText(kInvalidToneCodeMessage), box_mode::kWithCursor);
        state_.EscapePressed = true;
      }
    }
  }
  if (state_.EscapePressed && ClassifyToneCode(code) == ToneKind::kInvalid) code = kToneOff;
  windows_.WriteAt(col, row, kToneCodeWidth, FormatToneCode(code));
  Write12(channel, channel::kTxSat, codes[0]);
  Write12(channel, channel::kRxSat, codes[1]);
}

}  // namespace pelkova
