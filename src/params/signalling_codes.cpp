/*
 * Converts selcall addresses, display digits and tone codes between their stored bits and their
 * text. Selcall characters go through SelcallDigit one at a time. ClassifyToneCode sorts a tone
 * code first, and its kind decides whether the text comes from DcsTable or from a divider turned
 * into a tone and snapped to CtcssTable. Reading tries the non-standard texts, tone names, hertz,
 * DCS codes and short forms in turn. The tone tables share one index, so their order is part of
 * the data.
 */
#include "params/signalling_codes.h"

#include "params/field_codecs.h"
#include "params/nearest.h"
#include "platform/files/dos_path.h"

namespace pelkova {
namespace {

// A tone in tenths times its divider times this unit is about 1, so one formula serves both
// directions: 1 / (670 * 0.0000015872) = 940.4, stored as 940.
constexpr double kToneUnit = 0.0000015872;
constexpr std::string_view kNonStandard1Text = "No.std1";
constexpr std::string_view kNonStandard2Text = "No.std2";
constexpr double kHighestTypedTone = 300.0;  // hertz; an entry from here on is no tone

}  // namespace

// SnapToStandardTone searches neighbouring pairs, so the tones must keep falling from entry to
// entry and the guards must stay at both ends.
const std::array<int16_t, kStandardTones + 2> CtcssTable{-1,   2503, 2418, 2336, 2257, 2181, 2107, 2035, 1928, 1862,
                                                         1799, 1738, 1679, 1622, 1567, 1514, 1462, 1413, 1365, 1318,
                                                         1273, 1230, 1188, 1148, 1109, 1072, 1035, 1000, 974,  948,
                                                         915,  885,  854,  825,  797,  770,  744,  719,  670,  -1};

const std::array<std::string_view, kStandardTones + 1> ToneLetters{
    "",   "",   "",   "",   "",   "",   "",   "M1", "7A", "7Z", "6B", "6A", "6Z",
    "5B", "5A", "5Z", "4B", "4A", "4Z", "3B", "3A", "3Z", "2B", "2A", "2Z", "1B",
    "1A", "1Z", "",   "ZA", "ZZ", "YB", "YA", "YZ", "SP", "XB", "UA", "XA", "XZ"};

// The index is the code stored in the image, so moving an entry would change what existing codes
// mean.
const std::array<std::string_view, kDcsCodes + 1> DcsTable{
    "",    "023", "025", "026", "031", "032", "043", "047", "051", "054", "065", "071", "072", "073",
    "074", "114", "115", "116", "125", "131", "132", "134", "143", "152", "155", "156", "162", "165",
    "172", "174", "205", "223", "226", "243", "244", "245", "251", "261", "263", "265", "271", "306",
    "311", "315", "331", "343", "346", "351", "364", "365", "371", "411", "412", "413", "423", "431",
    "432", "445", "464", "465", "466", "503", "506", "516", "532", "546", "565", "606", "612", "624",
    "627", "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};

// The dash stands at index 15, so it gives the same empty digit as a character outside the set,
// such as F.
uint8_t SelcallDigit(char c) {
  const size_t at = kSelcallDigits.find(c);
  return at == std::string_view::npos ? kEmptyDigit : static_cast<uint8_t>(at);
}

std::string FormatSelcall(int address) {
  std::string text;
  for (int shift = 4 * (kSelcallLength - 1); shift >= 0; shift -= 4) {
    text.push_back(kSelcallDigits[(address >> shift) & 0x0F]);
  }
  return text.front() == kSelcallDigits[kEmptyDigit] ? "OFF" : text;
}

int ReadSelcall(std::string_view entry) {
  if (entry.empty() || entry == "OFF") return kSelcallOff;
  int address = 0;
  for (size_t i = 0; i < kSelcallLength; ++i) {
    address = address << 4 | (i < entry.size() ? SelcallDigit(entry[i]) : kEmptyDigit);
  }
  return address;
}

std::string FormatDisplayDigits(uint8_t byte) { return {kSelcallDigits[byte >> 4], kSelcallDigits[byte & 0x0F]}; }

uint8_t ReadDisplayDigits(std::string_view entry) {
  if (entry.empty()) return 0;
  if (entry.size() == 1) return SelcallDigit(entry[0]);
  return static_cast<uint8_t>(SelcallDigit(entry[0]) << 4 | SelcallDigit(entry[1]));
}

// Zero is taken out first, so a DCS result is a valid table index from 1 to 83, and a CTCSS result
// is never a zero divider. The gaps 84 to 100 and 103 to 249 are invalid, as is anything above
// 1000.
ToneKind ClassifyToneCode(uint16_t code) {
  if (code == kToneOff) return ToneKind::kOff;
  if (code <= kDcsCodes) return ToneKind::kDcs;
  if (code == kNonStandard1) return ToneKind::kNonStandard1;
  if (code == kNonStandard2) return ToneKind::kNonStandard2;
  if (code >= kLowestToneDivider && code <= kHighestToneDivider) return ToneKind::kCtcss;
  return ToneKind::kInvalid;
}

uint16_t ToneDivider(int tenths) { return static_cast<uint16_t>(Nearest(1 / (tenths * kToneUnit))); }

int DividerTone(uint16_t divider) { return static_cast<int>(Nearest(1 / (divider * kToneUnit))); }

// Between 2418 and 2503 the middle is 2460.5, so 2460 goes down and 2461 goes up. Between the last
// guard and 670 it is 334.5, so 334 becomes -1. Above 2503 no pair matches.
int SnapToStandardTone(int tenths) {
  for (size_t i = 0; i <= kStandardTones; ++i) {
    const int upper = CtcssTable[i];
    const int lower = CtcssTable[i + 1];
    if (upper >= tenths && tenths > lower) {
      const double middle = lower + (upper - lower) / 2.0;
      return tenths <= middle ? lower : upper;
    }
  }
  return tenths;
}

std::string FormatToneCode(uint16_t code) {
  switch (ClassifyToneCode(code)) {
    case ToneKind::kDcs: return "DCS " + std::string(DcsTable[code]);
    case ToneKind::kNonStandard1: return std::string(kNonStandard1Text);
    case ToneKind::kNonStandard2: return std::string(kNonStandard2Text);
    case ToneKind::kCtcss: return ToneNotation(SnapToStandardTone(DividerTone(code)));
    case ToneKind::kOff:
    case ToneKind::kInvalid: break;
  }
  return "OFF  ";
}

std::string ReportToneColumns(uint16_t transmit, uint16_t receive) {
  std::string text;
  for (const uint16_t code : {transmit, receive}) {
    std::string column = FormatToneCode(code);
    column.resize(kToneCodeWidth, ' ');
    text += column + ' ';
  }
  return text;
}

ToneEntry ReadToneCodeEntry(std::string_view entry) {
  entry = TrimBlanks(entry);
  // The shown text has small letters but the entry field's character set has capitals, so case
  // must not count here.
  if (EqualIgnoringCase(entry, kNonStandard1Text)) return {true, kNonStandard1};
  if (EqualIgnoringCase(entry, kNonStandard2Text)) return {true, kNonStandard2};

  // A name: the tones without one would otherwise match the empty entry.
  if (!entry.empty()) {
    for (size_t i = 1; i <= kStandardTones; ++i) {
      if (entry == ToneLetters[i]) return {true, ToneDivider(CtcssTable[i])};
    }
  }

  const std::optional<double> hertz = ReadDecimal(entry);
  const double x = hertz.value_or(0);
  if (x >= kHighestTypedTone) return {false, 0};
  if (hertz) {
    // A number that is no standard tone is not refused yet: 1 and 2 must still reach the
    // non-standard codes at the end.
    const int64_t tenths = Nearest(x * 10);
    for (size_t i = 1; i <= kStandardTones; ++i) {
      if (tenths == CtcssTable[i]) return {true, ToneDivider(CtcssTable[i])};
    }
  }

  if (!entry.empty() && entry.front() == 'D') {
    std::string code(entry.substr(1));
    // "DCS 023" has lost its D and now loses "CS ", leaving "023". "D23" is padded to the same
    // code, while "DCS023" keeps its letters and matches nothing.
    if (code.find("CS ") != std::string::npos) code.erase(0, 3);
    while (code.size() < 3) code.insert(0, 1, '0');
    for (size_t n = 1; n <= kDcsCodes; ++n) {
      if (code == DcsTable[n]) return {true, static_cast<uint16_t>(n)};
    }
  }

  if (entry.empty() || entry == "OFF" || entry.front() == 'O') return {true, kToneOff};
  if (entry == "1") return {true, kNonStandard1};
  if (entry == "2") return {true, kNonStandard2};
  return {false, 0};
}

}  // namespace pelkova
