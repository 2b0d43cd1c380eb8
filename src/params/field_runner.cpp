#include "params/field_runner.h"

#include <string>

#include "platform/byte_order.h"
#include "platform/date_time.h"
#include "platform/num_str.h"

namespace pelkova {

namespace {

constexpr int kControlHeadingColumn = 20;
constexpr int kGroupNumberColumn = 31;
constexpr int kChannelNumberColumn = 30;
constexpr uint8_t kControlModeBit = 0x08;

}  // namespace

FieldRunner::FieldRunner(WindowManager& windows, EditState& edit, ParameterScreenState& state,
                         WorkingCopies& working, ParameterEditors& editors, SignallingEditors& signalling,
                         FrequencyEditor frequency, const ControlMode& control_mode)
    : windows_(windows),
      edit_(edit),
      state_(state),
      working_(working),
      editors_(editors),
      signalling_(signalling),
      frequency_(std::move(frequency)),
      control_mode_(control_mode) {}

std::span<uint8_t> FieldRunner::Copy(FieldStore store) {
  switch (store) {
    case FieldStore::kHeader: return working_.WorkingHeader;
    case FieldStore::kGroup: return working_.WorkingGroup;
    case FieldStore::kChannel: return working_.WorkingChannel;
  }
  return {};
}

void FieldRunner::RunEditor(int field) {
  const FieldDescription& d = FieldAt(field);
  const int col = kPages[PageOfField(field)].value_column;
  RunTableEditor(d, col);
  if (field == 47 && control_mode_ == ControlMode::kE) working_.WorkingHeader[header::kControlAndBand] |= kControlModeBit;
  if (field == 48 || field == 64) windows_.WriteTitleAt(kGroupNumberColumn, 3, NumStr(working_.CurrentGroupNumber, 3));
  if (field == 78) windows_.WriteTitleAt(kChannelNumberColumn, 3, NumStr(working_.CurrentChannelNumber, 3));
}

void FieldRunner::RunTableEditor(const FieldDescription& d, int col) {
  const std::span<uint8_t> copy = Copy(d.store);
  uint8_t& byte = copy[d.offset];
  switch (d.kind) {
    case FieldKind::kDate: return ShowDate(col);
    case FieldKind::kModel: return editors_.ModelEditor(col, d.row, state_.ResumeField);
    case FieldKind::kWordNumber: return editors_.WordNumberEditor(col, d.row, copy, d.offset);
    case FieldKind::kFrequencyPlan: return editors_.FrequencyPlanEditor(col, d.row);
    case FieldKind::kPowerOnChannel: return editors_.PowerOnChannelEditor(col, d.row);
    case FieldKind::kChoice: return editors_.ChoiceEditor(col, d.row, d.width, d.message, d.mask, byte);
    case FieldKind::kBits:
      return editors_.BitFieldEditor(col, d.row, d.min, d.max, static_cast<int>(d.scale), d.mask, d.shift, byte,
                                     d.unit);
    case FieldKind::kScaled: return editors_.ScaledByteEditor(col, d.row, d.min, d.max, d.scale, byte, d.unit);
    case FieldKind::kDigitCode: return editors_.DigitCodeEditor(col, d.row, copy, d.offset);
    case FieldKind::kHeaderTone: return editors_.HeaderToneEditor(col, d.row, copy, d.offset, d.unit);
    case FieldKind::kTenths:
      return editors_.TenthsEditor(col, d.row, d.min, d.max, d.mask, d.shift, d.scale, byte, d.unit);
    case FieldKind::kGroupTone: return editors_.GroupToneEditor(col, d.row, copy, d.offset, d.unit);
    case FieldKind::kSelcall: return signalling_.SelcallAddressEditor(col, d.row, copy, d.offset);
    case FieldKind::kChoicePair: return editors_.ChoicePairEditor(col, d.row);
    case FieldKind::kFrequency: return frequency_(d.transmit);
    case FieldKind::kToneCode: return signalling_.ToneCodeEditor(col, d.row, d.transmit);
    case FieldKind::kDisplayDigits: return signalling_.DisplayDigitsEditor(col, d.row, byte);
    case FieldKind::kChannelGroup: return editors_.ChannelGroupEditor(col, d.row);
  }
}

// Field 0 is only shown: the control heading in the title bar and the date
// of the last programming; editing passes straight on to field 1.
void FieldRunner::ShowDate(int col) {
  windows_.WriteTitleAt(kControlHeadingColumn, 11,
                        control_mode_ == ControlMode::kE ? "(Control=E)" : "(Control=C)");
  DateTimeRecord date;
  UnpackDate(ReadLittle16(working_.WorkingHeader, header::kDate), date);
  Window& window = windows_.CurrentWindow();
  const uint16_t attr = window.attr;
  window.attr = windows_.Attributes().normal;
  windows_.WriteAt(col, 0, kValueWidth, FormatDate(date, false));
  window.attr = attr;
  edit_.LastKey = key::kDown;
}

}  // namespace pelkova
