/*
 * Holds the constant table that describes each parameter field: its key, row, editor kind, stored
 * bits, limits and any step to run after its editor. Small constexpr builders assemble the rows at
 * compile time, the later ones wrapping Plain and adding what their kind needs. A field number
 * leads through FieldAt to its description and through PageOfField to its page. In the other
 * direction, StoredBits and FieldsStoredIn tell which bits a field owns and which fields touch a
 * given byte.
 */
#include "params/field_table.h"

namespace pelkova {

namespace {

using K = FieldKind;

// The base of the other builders: members not set here keep the defaults of FieldDescription, so a
// row carries only what its kind uses.
constexpr FieldDescription Plain(std::string_view key, int row, K kind, BitField value, std::string_view unit = {}) {
  FieldDescription d;
  d.key = key;
  d.row = row;
  d.kind = kind;
  d.value = value;
  d.unit = unit;
  return d;
}

// The message holds the items and width is the length of one. Kinds other than kChoice use the
// same shape, but the runner does not pass their message on: the 179, 160 and 189 in those rows
// repeat constants of field_editors.h and have to change together with them.
constexpr FieldDescription Choice(std::string_view key, int row, BitField value, int message, int width,
                                  K kind = K::kChoice) {
  FieldDescription d = Plain(key, row, kind, value);
  d.message = message;
  d.width = width;
  return d;
}

// The limits bound the stored byte, not the number on the screen: 2 to 255 at scale 10 is shown as
// 20 to 2550 ms. The runner hands the editor the byte without a mask, so the value must have that
// byte to itself.
constexpr FieldDescription Scaled(std::string_view key, int row, BitField value, int min, int max, double scale,
                                  std::string_view unit) {
  FieldDescription d = Plain(key, row, K::kScaled, value, unit);
  d.min = min;
  d.max = max;
  d.scale = scale;
  return d;
}

// The limits count steps held in the masked bits: 0 to 25 with step 10 is shown as 0 to 250 sec.
// The largest count must fit in the mask. The kind can be replaced for editors that need the same
// members.
constexpr FieldDescription Bits(std::string_view key, int row, BitField value, int min, int max, int step,
                                std::string_view unit = {}, K kind = K::kBits) {
  FieldDescription d = Plain(key, row, kind, value, unit);
  d.min = min;
  d.max = max;
  d.scale = step;
  return d;
}

constexpr FieldDescription Tenths(std::string_view key, int row, BitField value, int min, int max) {
  FieldDescription d = Bits(key, row, value, min, max, 1, "sec", K::kTenths);
  // Set after Bits because its step is an int and could not hold 0.1. A stored 7 is then shown as
  // 0.7 sec.
  d.scale = 0.1;
  return d;
}

// For fields that exist once per direction; the flag lets one editor serve both the transmit and
// the receive row.
constexpr FieldDescription Directed(std::string_view key, int row, K kind, BitField value, bool transmit,
                                    std::string_view unit = {}) {
  FieldDescription d = Plain(key, row, kind, value, unit);
  d.transmit = transmit;
  return d;
}

// The flag is a second bit field that belongs to the value, such as the save bit of the power-on
// channel. It takes and returns the description by value, so it can wrap any other builder inside
// the constant table.
constexpr FieldDescription WithFlag(FieldDescription d, BitField flag) {
  d.flag = flag;
  return d;
}

// Names bits that change along with the field without being its value. It fills the first slot
// only, so wrapped around a Frequency row it would replace the plan base there.
constexpr FieldDescription Also(FieldDescription d, BitField also) {
  d.also[0] = also;
  return d;
}

// The offset and low bit of a divider number; an entry also moves the plan
// base of its direction and sets the band.
constexpr FieldDescription Frequency(std::string_view key, int row, BitField offset, BitField low_bit,
                                     BitField plan_base, bool transmit) {
  FieldDescription d = WithFlag(Directed(key, row, K::kFrequency, offset, transmit, "MHz"), low_bit);
  // These two come from the header's fields while the offset and low bit come from the channel's,
  // so one frequency entry can touch more than its own record. Listing them makes StoredBits
  // report them for this field.
  d.also = {plan_base, header::kFrequencyBand};
  return d;
}

// Goes outermost, around a finished row; RunEditor acts on it once the field's editor has
// returned.
constexpr FieldDescription Then(FieldDescription d, AfterEditor after) {
  d.after = after;
  return d;
}

namespace h = header;
namespace g = group;
namespace c = channel;

// The position in the array is the field number, so inserting or moving a row renumbers all that
// follow, and the label runs and page limits must follow suit. Rows start again from 0 at fields
// 18, 34, 48, 64 and 78. An extra entry fails to compile, but a missing one would leave a default
// description at the end. The limits 1 and 0 of group_number are no range for the runner, which
// passes ChannelGroupEditor only a column and row.
constexpr std::array<FieldDescription, kFieldCount> kFields{{
    /* 0 */ Plain("last_programmed", 0, K::kDate, h::kDate),
    /* 1 */ Choice("radio_model", 1, h::kModel, 179, 6, K::kModel),
    /* 2 */ Plain("radio_id_number", 2, K::kWordNumber, h::kRadioIdNumber),
    /* 3 */ Choice("reference_frequency", 3, h::kFrequencyPlan, 160, 8, K::kFrequencyPlan),
    /* 4 */ WithFlag(Plain("power_on_channel", 4, K::kPowerOnChannel, h::kPowerOnChannel), h::kPowerOnSave),
    /* 5 */ Choice("tx_power", 5, h::kTxPower, 178, 5),
    /* 6 */ Choice("call_alert", 6, h::kCallAlert, 186, 7),
    /* 7 */ Choice("busy_channel_lockout", 7, h::kBusyChannelLockout, 176, 3),
    /* 8 */ Choice("key_beep", 8, h::kKeyBeep, 176, 3),
    /* 9 */ Choice("battery_saver", 9, h::kBatterySaver, 176, 3),
    /* 10 */ Bits("backlight_time", 10, h::kBacklightTime, 0, 7, 5, "sec"),
    /* 11 */ Bits("transmit_timeout", 11, h::kTransmitTimeout, 0, 25, 10, "sec"),
    /* 12 */ Scaled("timeout_penalty", 12, h::kTimeoutPenalty, 0, 255, 1, "sec"),
    /* 13 */ Bits("auto_reset_time", 13, h::kAutoResetTime, 0, 31, 1, "sec"),
    /* 14 */ Scaled("call_reset_time", 14, h::kCallResetTime, 0, 255, 1, "sec"),
    /* 15 */ Choice("horn_alert", 15, h::kHornAlert, 176, 3),
    /* 16 */ Choice("emergency_alarm", 16, h::kEmergencyAlarm, 187, 6),
    /* 17 */ Bits("squelch_tail_time", 17, h::kSquelchTailTime, 0, 10, 25, "ms"),
    /* 18 */ Scaled("ptt_lead_in_delay", 0, h::kPttLeadInDelay, 2, 255, 10, "ms"),
    /* 19 */ Scaled("call_repeat_interval", 1, h::kCallRepeatInterval, 0, 200, 50, "ms"),
    /* 20 */ Scaled("status_send_delay", 2, h::kStatusSendDelay, 2, 255, 10, "ms"),
    /* 21 */ Scaled("carrier_hang_time", 3, h::kCarrierHangTime, 0, 255, 10, "ms"),
    /* 22 */ Scaled("scan_dwell_time", 4, h::kScanDwellTime, 0, 255, 10, "ms"),
    /* 23 */ Choice("scan_stops_on", 5, h::kScanStopsOn, 182, 9),
    /* 24 */ Choice("acknowledge_tone", 6, h::kAcknowledgeTone, 176, 3),
    /* 25 */ Bits("scan_resume_delay", 7, h::kScanResumeDelay, 0, 15, 5, "sec"),
    /* 26 */ Bits("priority_scan_interval", 8, h::kPriorityScanInterval, 0, 15, 5, "sec"),
    /* 27 */ Scaled("conversation_timer", 9, h::kConversationTimer, 0, 255, 1, "sec"),
    /* 28 */ Bits("emergency_call_repeats", 10, h::kEmergencyCallRepeats, 0, 15, 1),
    /* 29 */ Choice("auto_acknowledge", 11, h::kAutoAcknowledge, 176, 3),
    /* 30 */ Bits("emergency_hot_mic_time", 12, h::kEmergencyHotMicTime, 0, 31, 1, " sec"),
    /* 31 */ Choice("key1_function", 13, h::kKey1Function, 184, 8),
    /* 32 */ Choice("key2_function", 14, h::kKey2Function, 183, 8),
    /* 33 */ Choice("key3_function", 15, h::kKey3Function, 184, 8),
    /* 34 */ Plain("pin_code", 0, K::kDigitCode, h::kPinCode),
    /* 35 */ Plain("service_code", 1, K::kDigitCode, h::kServiceCode),
    /* 36 */ Plain("repeater_access_tone", 2, K::kHeaderTone, h::kRepeaterAccessTone, "Hz"),
    /* 37 */ Plain("pilot_tone", 3, K::kHeaderTone, h::kPilotTone, "Hz"),
    /* 38 */ Bits("access_tone_time", 4, h::kAccessToneTime, 1, 15, 2, " sec"),
    /* 39 */ Bits("tone_decode_delay", 5, h::kToneDecodeDelay, 2, 15, 5, " ms"),
    /* 40 */ Choice("squelch_type", 6, h::kSquelchType, 188, 8),
    /* 41 */ Choice("alert_tone_level", 7, h::kAlertToneLevel, 185, 3),
    /* 42 */ Choice("sidetone_level", 8, h::kSidetoneLevel, 185, 3),
    /* 43 */ Choice("status_display", 9, h::kStatusDisplay, 176, 3),
    /* 44 */ Choice("transpond", 10, h::kTranspond, 176, 3),
    /* 45 */ Tenths("tone_burst_delay", 11, h::kToneBurstDelay, 0, 10),
    /* 46 */ Tenths("tone_burst_length", 12, h::kToneBurstLength, 1, 10),
    /* 47 */
    Then(Also(Bits("control_time", 13, h::kControlTime, 0, 7, 1, " sec"), h::kControlModeE),
         AfterEditor::kMarkControlModeE),
    /* 48 */
    Then(Scaled("encoder_first_tone_length", 0, g::kEncoderFirstTone, 1, 255, 5, "ms"),
         AfterEditor::kGroupNumberInTitle),
    /* 49 */ Scaled("encoder_tone_length", 1, g::kEncoderToneLength, 1, 255, 5, "ms"),
    /* 50 */ Scaled("encoder_pre_delay", 2, g::kEncoderPreDelay, 0, 255, 10, "ms"),
    /* 51 */ Bits("encoder_tone_gap", 3, g::kEncoderToneGap, 0, 30, 10, "ms"),
    /* 52 */ Scaled("decoder_first_tone_length", 4, g::kDecoderFirstTone, 1, 255, 5, "ms"),
    /* 53 */ Scaled("decoder_tone_length", 5, g::kDecoderToneLength, 1, 255, 5, "ms"),
    /* 54 */ Scaled("decoder_reset_time", 6, g::kDecoderResetTime, 0, 255, 10, "ms"),
    /* 55 */ Bits("decoder_tone_gap", 7, g::kDecoderToneGap, 0, 30, 10, "ms"),
    /* 56 */ Plain("alert_tone_frequency", 8, K::kGroupTone, g::kAlertToneDivider, "Hz"),
    /* 57 */ Bits("alert_tone_length", 9, g::kAlertToneLength, 0, 51, 50, "ms"),
    /* 58 */ Bits("answer_delay", 10, g::kAnswerDelay, 0, 51, 50, "ms"),
    /* 59 */ Bits("status_tone_length", 11, g::kStatusToneLength, 0, 25, 10, "ms"),
    /* 60 */ Bits("status_tone_gap", 12, g::kStatusToneGap, 0, 25, 10, "ms"),
    /* 61 */ Bits("decoder_hold_time", 13, g::kDecoderHoldTime, 3, 100, 10, "ms"),
    /* 62 */ Choice("auto_answer", 14, g::kAutoAnswer, 176, 3),
    /* 63 */ Plain("selcall_secondary_tx_address", 15, K::kSelcall, g::kSecondaryTxAddress),
    /* 64 */
    Then(Plain("selcall_primary_tx_address", 0, K::kSelcall, g::kPrimaryTxAddress), AfterEditor::kGroupNumberInTitle),
    /* 65 */ Plain("selcall_own_address", 1, K::kSelcall, g::kOwnAddress),
    /* 66 */ Plain("selcall_group_call_address", 2, K::kSelcall, g::kGroupCallAddress),
    /* 67 */ Bits("group_digit_position", 3, g::kGroupDigitPosition, 0, 5, 1),
    /* 68 */ Choice("tone_set", 4, g::kToneSet, 165, 6),
    /* 69 */ Choice("tx_call_mode", 5, g::kTxCallMode, 173, 8),
    /* 70 */ Choice("decode_mode", 6, g::kDecodeMode, 166, 7),
    /* 71 */ Choice("acknowledge_type", 7, g::kAcknowledgeType, 168, 6),
    /* 72 */ Choice("ring_pattern", 8, g::kRingPattern, 164, 8),
    /* 73 */ Choice("status_mode", 9, g::kStatusMode, 169, 7),
    /* 74 */ Choice("repeat_tone", 10, g::kRepeatTone, 167, 7),
    /* 75 */ Choice("reset_mode", 11, g::kResetMode, 170, 7),
    /* 76 */ Choice("call_memory", 12, g::kCallMemory, 167, 7),
    /* 77 */ WithFlag(Choice("call_repeats", 13, g::kCallRepeats, 189, 4, K::kChoicePair), g::kRepeatFlag),
    /* 78 */
    Then(Frequency("tx_frequency", 0, c::kTxOffset, c::kTxLowBit, h::kTxPlanBase, true),
         AfterEditor::kChannelNumberInTitle),
    /* 79 */ Frequency("rx_frequency", 1, c::kRxOffset, c::kRxLowBit, h::kRxPlanBase, false),
    /* 80 */ Plain("selcall_default_tx_address", 2, K::kSelcall, c::kTxAddress),
    /* 81 */ Plain("selcall_primary_rx_address", 3, K::kSelcall, c::kRxAddress),
    /* 82 */ Plain("selcall_secondary_rx_address", 4, K::kSelcall, c::kRxSecondAddress),
    /* 83 */ Directed("tx_sat_code", 5, K::kToneCode, c::kTxSat, true),
    /* 84 */ Directed("rx_sat_code", 6, K::kToneCode, c::kRxSat, false),
    /* 85 */ Choice("scan_mode", 7, c::kScanMode, 174, 8),
    /* 86 */ Plain("display_digits", 8, K::kDisplayDigits, c::kDisplayDigits),
    /* 87 */ Bits("group_number", 9, c::kGroupIndex, 1, 0, 1, {}, K::kChannelGroup),
    /* 88 */ Bits("default_status", 10, c::kDefaultStatus, 0, 9, 1),
}};

}  // namespace

// Takes the first page whose last field is not below the number, which relies on kPages being in
// ascending order. A number past the last page falls back to that page instead of failing.
int PageOfField(int field) {
  for (int page = 0; page < kPageCount; ++page) {
    if (field <= kPages[page].last_field) return page;
  }
  return kPageCount - 1;
}

// A number outside the table throws std::out_of_range; a negative one does too, since the cast
// makes it a huge index. The reference stays valid for the whole run because the table is static.
const FieldDescription& FieldAt(int field) { return kFields.at(static_cast<size_t>(field)); }

// The main value comes first and is included unconditionally; the flag and the two extra slots
// follow only if the row filled them. A frequency row can thus yield four entries: offset, low
// bit, plan base and band.
std::vector<BitField> StoredBits(const FieldDescription& d) {
  std::vector<BitField> bits{d.value};
  for (const BitField& b : {d.flag, d.also[0], d.also[1]}) {
    if (b.Present()) bits.push_back(b);
  }
  return bits;
}

// Searches the whole table for fields with a bit in byte at of the record. The result is in
// ascending field order, is empty if no field uses the byte, and can name several fields: both
// frequency rows list the band, so its byte reports 78 and 79.
std::vector<int> FieldsStoredIn(Record record, size_t at) {
  std::vector<int> fields;
  for (int f = 0; f < kFieldCount; ++f) {
    for (const BitField& b : StoredBits(FieldAt(f))) {
      // The record must match as well, because the same offset occurs in different records.
      if (b.record == record && b.BitsIn(at) != 0) {
        fields.push_back(f);
        // One hit is enough: without the break a field whose value and flag share the byte would
        // be listed twice.
        break;
      }
    }
  }
  return fields;
}

}  // namespace pelkova
