/*
 * Edits selcall addresses, display digits and tone codes in place. Each editor formats the stored
 * value, lets the user change the text during an edit pass, parses it, and shows the value that is
 * kept. A refused text leaves the stored value as it was; the tone editor also reports it in a
 * message box.
 */
#include "params/signalling_editors.h"

#include <string>

#include "params/signalling_codes.h"
#include "params/value_codecs.h"

namespace pelkova {
namespace {

constexpr int kDisplayDigitsWidth = 2;
const CharacterSet kSelcallCharacters = CharacterSet::Of(SelcallCodec::kCharacters);
const CharacterSet kDisplayDigitCharacters = CharacterSet::Of(kSelcallDigits);
const CharacterSet kToneCodeCharacters = kDigits | CharacterSet::Range('A', 'Z') | CharacterSet::Of(".");

}  // namespace

SignallingEditors::SignallingEditors(WindowManager& windows, FieldEditors& fields, MessageBoxes& boxes,
                                     const MessageStore& messages, EditState& state, WorkingCopies& working)
    : windows_(windows), fields_(fields), boxes_(boxes), messages_(messages), state_(state), working_(working) {}

void SignallingEditors::SelcallAddressEditor(int col, int row, std::span<uint8_t> copy, const BitField& field) {
  const SelcallCodec codec;
  std::string text = codec.Format(field.Read(copy));
  if (state_.EditPass) fields_.FieldInput(col, row, kSelcallLength, kSelcallCharacters, text);
  const Parsed entered = codec.Parse(text);
  if (entered.Accepted()) field.Write(copy, entered.value);
  // The text is formatted again from the stored field, so the screen shows what was kept, not what
  // was typed.
  windows_.WriteAt(col, row, kSelcallLength, codec.Format(field.Read(copy)));
}

void SignallingEditors::DisplayDigitsEditor(int col, int row, uint8_t& byte) {
  const DisplayDigitsCodec codec;
  std::string text = codec.Format(byte);
  if (state_.EditPass) fields_.FieldInput(col, row, kDisplayDigitsWidth, kDisplayDigitCharacters, text);
  const Parsed entered = codec.Parse(text);
  if (entered.Accepted()) byte = static_cast<uint8_t>(entered.value);
  windows_.WriteAt(col, row, kDisplayDigitsWidth, codec.Format(byte));
}

void SignallingEditors::ToneCodeEditor(int col, int row, bool transmit) {
  ChannelRecord& ch = working_.WorkingChannel;
  const BitField& field = transmit ? channel::kTxSat : channel::kRxSat;
  const ToneCodeCodec codec;
  int code = field.Read(ch);
  if (state_.EditPass) {
    std::string text = codec.Format(code);
    fields_.FieldInput(col, row, kToneCodeWidth, kToneCodeCharacters, text);
    // An untouched text must not be parsed back: FormatToneCode shows divider 939 as 67.0, which
    // reads as 940, so merely passing through the field would alter the code.
    if (state_.FieldChanged) {
      const Parsed entered = codec.Parse(text);
      if (entered.Accepted()) {
        code = entered.value;
      } else {
        boxes_.MessageBox(messages_.MessageText(kInvalidToneCodeMessage), box_mode::kWithCursor);
        state_.EscapePressed = true;
      }
    }
  }
  // An invalid stored code survives a pass without Esc, though it shows as off. Esc or a refused
  // entry replaces it with off.
  if (state_.EscapePressed && ClassifyToneCode(static_cast<uint16_t>(code)) == ToneKind::kInvalid) code = kToneOff;
  windows_.WriteAt(col, row, kToneCodeWidth, codec.Format(code));
  field.Write(ch, code);
}

}  // namespace pelkova
