#include "params/field_table.h"

namespace pelkova {

namespace {

using K = FieldKind;
using S = FieldStore;

constexpr FieldDescription Plain(int row, K kind, S store, uint8_t offset, std::string_view unit = {}) {
  FieldDescription d;
  d.row = row;
  d.kind = kind;
  d.store = store;
  d.offset = offset;
  d.unit = unit;
  return d;
}

constexpr FieldDescription Choice(int row, S store, uint8_t offset, uint8_t mask, int message, int width,
                                  K kind = K::kChoice) {
  FieldDescription d = Plain(row, kind, store, offset);
  d.mask = mask;
  d.message = message;
  d.width = width;
  return d;
}

constexpr FieldDescription Scaled(int row, S store, uint8_t offset, int min, int max, double scale,
                                  std::string_view unit) {
  FieldDescription d = Plain(row, K::kScaled, store, offset, unit);
  d.min = min;
  d.max = max;
  d.scale = scale;
  return d;
}

constexpr FieldDescription Bits(int row, S store, uint8_t offset, int min, int max, uint8_t mask, uint8_t shift,
                                int step, std::string_view unit = {}, K kind = K::kBits) {
  FieldDescription d = Plain(row, kind, store, offset, unit);
  d.min = min;
  d.max = max;
  d.mask = mask;
  d.shift = shift;
  d.scale = step;
  return d;
}

constexpr FieldDescription Tenths(int row, uint8_t offset, int min, int max, uint8_t mask, uint8_t shift) {
  FieldDescription d = Bits(row, S::kHeader, offset, min, max, mask, shift, 1, "sec", K::kTenths);
  d.scale = 0.1;
  return d;
}

constexpr FieldDescription Directed(int row, K kind, uint8_t offset, bool transmit, std::string_view unit = {}) {
  FieldDescription d = Plain(row, kind, S::kChannel, offset, unit);
  d.transmit = transmit;
  return d;
}

constexpr S H = S::kHeader;
constexpr S G = S::kGroup;
constexpr S C = S::kChannel;

constexpr std::array<FieldDescription, kFieldCount> kFields{{
    /* 0 */ Plain(0, K::kDate, H, 0),
    /* 1 */ Choice(1, H, 30, 0xC0, 179, 6, K::kModel),
    /* 2 */ Plain(2, K::kWordNumber, H, 2),
    /* 3 */ Choice(3, H, 30, 0x30, 160, 8, K::kFrequencyPlan),
    /* 4 */ Plain(4, K::kPowerOnChannel, H, 15),
    /* 5 */ Choice(5, H, 29, 0x80, 178, 5),
    /* 6 */ Choice(6, H, 28, 0x0C, 186, 7),
    /* 7 */ Choice(7, H, 27, 0x40, 176, 3),
    /* 8 */ Choice(8, H, 30, 0x04, 176, 3),
    /* 9 */ Choice(9, H, 30, 0x01, 176, 3),
    /* 10 */ Bits(10, H, 29, 0, 7, 0x70, 4, 5, "sec"),
    /* 11 */ Bits(11, H, 31, 0, 25, 0x1F, 0, 10, "sec"),
    /* 12 */ Scaled(12, H, 14, 0, 255, 1, "sec"),
    /* 13 */ Bits(13, H, 26, 0, 31, 0xF8, 3, 1, "sec"),
    /* 14 */ Scaled(14, H, 17, 0, 255, 1, "sec"),
    /* 15 */ Choice(15, H, 26, 0x04, 176, 3),
    /* 16 */ Choice(16, H, 31, 0x80, 187, 6),
    /* 17 */ Bits(17, H, 12, 0, 10, 0xF0, 4, 25, "ms"),
    /* 18 */ Scaled(0, H, 16, 2, 255, 10, "ms"),
    /* 19 */ Scaled(1, H, 19, 0, 200, 50, "ms"),
    /* 20 */ Scaled(2, H, 18, 2, 255, 10, "ms"),
    /* 21 */ Scaled(3, H, 20, 0, 255, 10, "ms"),
    /* 22 */ Scaled(4, H, 23, 0, 255, 10, "ms"),
    /* 23 */ Choice(5, H, 31, 0x20, 182, 9),
    /* 24 */ Choice(6, H, 26, 0x01, 176, 3),
    /* 25 */ Bits(7, H, 24, 0, 15, 0x0F, 0, 5, "sec"),
    /* 26 */ Bits(8, H, 24, 0, 15, 0xF0, 4, 5, "sec"),
    /* 27 */ Scaled(9, H, 21, 0, 255, 1, "sec"),
    /* 28 */ Bits(10, H, 25, 0, 15, 0xF0, 4, 1),
    /* 29 */ Choice(11, H, 31, 0x40, 176, 3),
    /* 30 */ Bits(12, H, 27, 0, 31, 0x3F, 0, 1, " sec"),
    /* 31 */ Choice(13, H, 22, 0x0F, 184, 8),
    /* 32 */ Choice(14, H, 22, 0xF0, 183, 8),
    /* 33 */ Choice(15, H, 25, 0x0F, 184, 8),
    /* 34 */ Plain(0, K::kDigitCode, H, 4),
    /* 35 */ Plain(1, K::kDigitCode, H, 6),
    /* 36 */ Plain(2, K::kHeaderTone, H, 10, "Hz"),
    /* 37 */ Plain(3, K::kHeaderTone, H, 12, "Hz"),
    /* 38 */ Bits(4, H, 10, 1, 15, 0xF0, 4, 2, " sec"),
    /* 39 */ Bits(5, H, 29, 2, 15, 0x0F, 0, 5, " ms"),
    /* 40 */ Choice(6, H, 28, 0x03, 188, 8),
    /* 41 */ Choice(7, H, 28, 0x30, 185, 3),
    /* 42 */ Choice(8, H, 28, 0xC0, 185, 3),
    /* 43 */ Choice(9, H, 30, 0x08, 176, 3),
    /* 44 */ Choice(10, H, 30, 0x02, 176, 3),
    /* 45 */ Tenths(11, 35, 0, 10, 0x0F, 0),
    /* 46 */ Tenths(12, 35, 1, 10, 0xF0, 4),
    /* 47 */ Bits(13, H, 34, 0, 7, 0x07, 0, 1, " sec"),
    /* 48 */ Scaled(0, G, 13, 1, 255, 5, "ms"),
    /* 49 */ Scaled(1, G, 12, 1, 255, 5, "ms"),
    /* 50 */ Scaled(2, G, 11, 0, 255, 10, "ms"),
    /* 51 */ Bits(3, G, 19, 0, 30, 0x1F, 0, 10, "ms"),
    /* 52 */ Scaled(4, G, 14, 1, 255, 5, "ms"),
    /* 53 */ Scaled(5, G, 17, 1, 255, 5, "ms"),
    /* 54 */ Scaled(6, G, 15, 0, 255, 10, "ms"),
    /* 55 */ Bits(7, G, 18, 0, 30, 0x1F, 0, 10, "ms"),
    /* 56 */ Plain(8, K::kGroupTone, G, 2, "Hz"),
    /* 57 */ Bits(9, G, 23, 0, 51, 0x3F, 0, 50, "ms"),
    /* 58 */ Bits(10, G, 7, 0, 51, 0x3F, 0, 50, "ms"),
    /* 59 */ Bits(11, G, 21, 0, 25, 0x1F, 0, 10, "ms"),
    /* 60 */ Bits(12, G, 20, 0, 25, 0x1F, 0, 10, "ms"),
    /* 61 */ Bits(13, G, 16, 3, 100, 0x7F, 0, 10, "ms"),
    /* 62 */ Choice(14, G, 7, 0x80, 176, 3),
    /* 63 */ Plain(15, K::kSelcall, G, 24),
    /* 64 */ Plain(0, K::kSelcall, G, 4),
    /* 65 */ Plain(1, K::kSelcall, G, 0),
    /* 66 */ Plain(2, K::kSelcall, G, 8),
    /* 67 */ Bits(3, G, 21, 0, 5, 0xE0, 5, 1),
    /* 68 */ Choice(4, G, 10, 0x07, 165, 6),
    /* 69 */ Choice(5, G, 19, 0xE0, 173, 8),
    /* 70 */ Choice(6, G, 18, 0xE0, 166, 7),
    /* 71 */ Choice(7, G, 16, 0x80, 168, 6),
    /* 72 */ Choice(8, G, 23, 0xC0, 164, 8),
    /* 73 */ Choice(9, G, 6, 0x0E, 169, 7),
    /* 74 */ Choice(10, G, 10, 0x08, 167, 7),
    /* 75 */ Choice(11, G, 22, 0x07, 170, 7),
    /* 76 */ Choice(12, G, 7, 0x40, 167, 7),
    /* 77 */ Choice(13, G, 20, 0x0F, 189, 4, K::kChoicePair),
    /* 78 */ Directed(0, K::kFrequency, 2, true, "MHz"),
    /* 79 */ Directed(1, K::kFrequency, 6, false, "MHz"),
    /* 80 */ Plain(2, K::kSelcall, C, 0),
    /* 81 */ Plain(3, K::kSelcall, C, 4),
    /* 82 */ Plain(4, K::kSelcall, C, 8),
    /* 83 */ Directed(5, K::kToneCode, 10, true),
    /* 84 */ Directed(6, K::kToneCode, 12, false),
    /* 85 */ Choice(7, C, 12, 0x30, 174, 8),
    /* 86 */ Plain(8, K::kDisplayDigits, C, 15),
    /* 87 */ Bits(9, C, 14, 1, 0, 0x0F, 0, 1, {}, K::kChannelGroup),
    /* 88 */ Bits(10, C, 14, 0, 9, 0xF0, 4, 1),
}};

}  // namespace

int PageOfField(int field) {
  for (int page = 0; page < kPageCount; ++page) {
    if (field <= kPages[page].last_field) return page;
  }
  return kPageCount - 1;
}

const FieldDescription& FieldAt(int field) { return kFields.at(static_cast<size_t>(field)); }

}  // namespace pelkova
