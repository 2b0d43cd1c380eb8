/*
 * Turns a field number into a call of the matching editor. RunEditor looks up the field's
 * description and its page's value column, RunTableEditor picks the editor by kind and hands it
 * the working copy or byte to change, and RunEditor then does the extra step the description asks
 * for. Results go straight into the shared working copies, and the key that ended the input stays
 * in the edit state for the screen.
 */
#include "params/field_runner.h"

#include <string>

#include "params/value_codecs.h"
#include "platform/byte_order.h"
#include "platform/date_time.h"
#include "platform/num_str.h"

namespace pelkova {

namespace {

constexpr int kControlHeadingColumn = 20;
constexpr int kGroupNumberColumn = 31;
constexpr int kChannelNumberColumn = 30;

}  // namespace

// Only the frequency callback is owned. The control mode is held by reference too, so a later
// change of it takes effect at the next field run.
FieldRunner::FieldRunner(WindowManager& windows, EditState& edit, ParameterScreenState& state, WorkingCopies& working,
                         ParameterEditors& editors, SignallingEditors& signalling, FrequencyEditor frequency,
                         const ControlMode& control_mode)
    : windows_(windows),
      edit_(edit),
      state_(state),
      working_(working),
      editors_(editors),
      signalling_(signalling),
      frequency_(std::move(frequency)),
      control_mode_(control_mode) {}

// The span views the working copy itself, so a write through it changes the record being edited.
std::span<uint8_t> FieldRunner::Copy(Record record) {
  switch (record) {
    case Record::kHeader: return working_.WorkingHeader;
    case Record::kGroup: return working_.WorkingGroup;
    case Record::kChannel: return working_.WorkingChannel;
  }
  return {};
}

void FieldRunner::RunEditor(int field) {
  // FieldAt comes first because it throws for a number outside the table, whereas PageOfField
  // would still return a page.
  const FieldDescription& d = FieldAt(field);
  const int col = kPages[PageOfField(field)].value_column;
  // The editor runs before the extra step, so a title shows the group or channel number as the
  // editor left it.
  RunTableEditor(d, col);
  switch (d.after) {
    case AfterEditor::kNothing: break;
    case AfterEditor::kMarkControlModeE:
      // The bit is set on each run of the field in mode E, even if the value was not changed; in
      // mode C it is left as it is, not cleared.
      if (control_mode_ == ControlMode::kE) header::kControlModeE.Write(working_.WorkingHeader, 1);
      break;
    case AfterEditor::kGroupNumberInTitle:
      windows_.WriteTitleAt(kGroupNumberColumn, 3, NumStr(working_.CurrentGroupNumber, 3));
      break;
    case AfterEditor::kChannelNumberInTitle:
      windows_.WriteTitleAt(kChannelNumberColumn, 3, NumStr(working_.CurrentChannelNumber, 3));
      break;
  }
}

void FieldRunner::RunTableEditor(const FieldDescription& d, int col) {
  const std::span<uint8_t> copy = Copy(d.value.record);
  // The reference is formed for every kind, even those that do not use it, so each description
  // needs an offset inside its record.
  uint8_t& byte = copy[d.value.offset];
  // Editors that take a byte get the low eight bits of the mask; fields that may span more bytes
  // are passed as the copy and the whole BitField.
  const auto mask = static_cast<uint8_t>(d.value.mask);
  switch (d.kind) {
    case FieldKind::kDate: return ShowDate(DateCodec{}.Format(d.value.Read(copy)), col);
    case FieldKind::kModel: return editors_.ModelEditor(col, d.row, state_.ResumeField);
    case FieldKind::kWordNumber: return editors_.WordNumberEditor(col, d.row, copy, d.value);
    case FieldKind::kFrequencyPlan: return editors_.FrequencyPlanEditor(col, d.row);
    case FieldKind::kPowerOnChannel: return editors_.PowerOnChannelEditor(col, d.row);
    case FieldKind::kChoice: return editors_.ChoiceEditor(col, d.row, d.width, d.message, mask, byte);
    case FieldKind::kBits:
      // The table keeps the step of a kBits field in the double scale but fills it from an int, so
      // the cast loses nothing.
      return editors_.BitFieldEditor(col, d.row, d.min, d.max, static_cast<int>(d.scale), mask, d.value.shift, byte,
                                     d.unit);
    case FieldKind::kScaled: return editors_.ScaledByteEditor(col, d.row, d.min, d.max, d.scale, byte, d.unit);
    case FieldKind::kDigitCode: return editors_.DigitCodeEditor(col, d.row, copy, d.value);
    case FieldKind::kHeaderTone: return editors_.HeaderToneEditor(col, d.row, copy, d.value, d.unit);
    case FieldKind::kTenths:
      return editors_.TenthsEditor(col, d.row, d.min, d.max, mask, d.value.shift, d.scale, byte, d.unit);
    case FieldKind::kGroupTone: return editors_.GroupToneEditor(col, d.row, copy, d.value, d.unit);
    case FieldKind::kSelcall: return signalling_.SelcallAddressEditor(col, d.row, copy, d.value);
    case FieldKind::kChoicePair: return editors_.ChoicePairEditor(col, d.row);
    case FieldKind::kFrequency: return frequency_(d.transmit);
    case FieldKind::kToneCode: return signalling_.ToneCodeEditor(col, d.row, d.transmit);
    case FieldKind::kDisplayDigits: return signalling_.DisplayDigitsEditor(col, d.row, byte);
    case FieldKind::kChannelGroup: return editors_.ChannelGroupEditor(col, d.row);
  }
}

// Field 0 is only shown: the control heading in the title bar and the date
// of the last programming; editing passes straight on to field 1.
void FieldRunner::ShowDate(const std::string& date, int col) {
  // Both headings are exactly 11 characters, so one fully replaces the other.
  windows_.WriteTitleAt(kControlHeadingColumn, 11, control_mode_ == ControlMode::kE ? "(Control=E)" : "(Control=C)");
  Window& window = windows_.CurrentWindow();
  // The date is drawn in the normal attribute whatever the screen has chosen, and the old one is
  // put back for the fields that follow.
  const uint16_t attr = window.attr;
  window.attr = windows_.Attributes().normal;
  windows_.WriteAt(col, 0, kValueWidth, date);
  window.attr = attr;
  // No input runs here, so without this the screen would act on a key left from an earlier field.
  edit_.LastKey = key::kDown;
}

}  // namespace pelkova
