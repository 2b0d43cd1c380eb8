/*
 * Holds the field table to the fixed list of keys, the record layout and the page table. The tests
 * share one method: each field is expanded through StoredBits into the places it writes, and
 * BitsOfField folds those into a byte mask for one record byte. With these masks the tests look
 * for overlaps between fields and for bits that no field claims. Field numbers are table
 * positions, so moving a row in the table has to be matched in the keys, the page limits and the
 * expected cases here.
 */
#include "params/field_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <set>
#include <string>
#include <utility>

namespace pelkova {
namespace {

// The record kinds the byte-by-byte tests walk, in the order in which the expected list of free
// bits is written.
constexpr std::array<Record, 3> kRecords{Record::kHeader, Record::kGroup, Record::kChannel};

// Files and scripts name the fields by these keys: a change here breaks them.
constexpr std::array<std::string_view, kFieldCount> kKeys{
    "last_programmed",
    "radio_model",
    "radio_id_number",
    "reference_frequency",
    "power_on_channel",
    "tx_power",
    "call_alert",
    "busy_channel_lockout",
    "key_beep",
    "battery_saver",
    "backlight_time",
    "transmit_timeout",
    "timeout_penalty",
    "auto_reset_time",
    "call_reset_time",
    "horn_alert",
    "emergency_alarm",
    "squelch_tail_time",
    "ptt_lead_in_delay",
    "call_repeat_interval",
    "status_send_delay",
    "carrier_hang_time",
    "scan_dwell_time",
    "scan_stops_on",
    "acknowledge_tone",
    "scan_resume_delay",
    "priority_scan_interval",
    "conversation_timer",
    "emergency_call_repeats",
    "auto_acknowledge",
    "emergency_hot_mic_time",
    "key1_function",
    "key2_function",
    "key3_function",
    "pin_code",
    "service_code",
    "repeater_access_tone",
    "pilot_tone",
    "access_tone_time",
    "tone_decode_delay",
    "squelch_type",
    "alert_tone_level",
    "sidetone_level",
    "status_display",
    "transpond",
    "tone_burst_delay",
    "tone_burst_length",
    "control_time",
    "encoder_first_tone_length",
    "encoder_tone_length",
    "encoder_pre_delay",
    "encoder_tone_gap",
    "decoder_first_tone_length",
    "decoder_tone_length",
    "decoder_reset_time",
    "decoder_tone_gap",
    "alert_tone_frequency",
    "alert_tone_length",
    "answer_delay",
    "status_tone_length",
    "status_tone_gap",
    "decoder_hold_time",
    "auto_answer",
    "selcall_secondary_tx_address",
    "selcall_primary_tx_address",
    "selcall_own_address",
    "selcall_group_call_address",
    "group_digit_position",
    "tone_set",
    "tx_call_mode",
    "decode_mode",
    "acknowledge_type",
    "ring_pattern",
    "status_mode",
    "repeat_tone",
    "reset_mode",
    "call_memory",
    "call_repeats",
    "tx_frequency",
    "rx_frequency",
    "selcall_default_tx_address",
    "selcall_primary_rx_address",
    "selcall_secondary_rx_address",
    "tx_sat_code",
    "rx_sat_code",
    "scan_mode",
    "display_digits",
    "group_number",
    "default_status",
};

// Compares by position, so a key must stay at its field number as well as keep its spelling.
TEST(FieldTableTest, EveryFieldHasItsKeyInLowerSnakeCase) {
  std::set<std::string_view> seen;
  for (int f = 0; f < kFieldCount; ++f) {
    const std::string_view key = FieldAt(f).key;
    EXPECT_EQ(key, kKeys[f]) << "field " << f;
    EXPECT_TRUE(seen.insert(key).second) << key << " twice";
    // The test for an empty key stands first because front() and back() may not be called on an
    // empty view. It also catches a kKeys list with too few entries, whose remaining elements
    // would be empty and could match an empty key in the table.
    EXPECT_FALSE(key.empty() || key.front() == '_' || key.back() == '_' || key.find("__") != std::string::npos) << key;
    const auto snake = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
    EXPECT_TRUE(std::ranges::all_of(key, snake)) << key;
  }
}

TEST(FieldTableTest, EveryStoredValueLiesInsideItsRecord) {
  for (int f = 0; f < kFieldCount; ++f) {
    for (const BitField& b : StoredBits(FieldAt(f))) {
      // The plus turns the uint8_t offset into an int; without it the message would print a
      // character.
      SCOPED_TRACE(::testing::Message() << "field " << f << " at " << +b.offset);
      EXPECT_GE(b.length, 1);
      EXPECT_LE(b.offset + b.length, RecordSize(b.record));
      EXPECT_NE(b.mask, 0u);
      // The limit is computed in 64 bits because a length of 4 shifts by 32, which a 32-bit number
      // cannot hold. For a three-byte address, 0xFFFFF0 has to stay below 0x1000000.
      EXPECT_LT(b.mask, uint64_t{1} << (8 * b.length)) << "the mask reaches past the bytes";
      // One run of bits, from shift on.
      EXPECT_EQ(b.mask >> b.shift, (1u << std::popcount(b.mask)) - 1);
    }
  }
}

// Fields that store the same bits, on purpose.
struct SharedBits {
  // The lower field number; SharedOnPurpose compares the pair in this order only.
  int first;
  int second;
  BitField bits;
};
// Either frequency entry writes the band of the transmit frequency.
const std::array<SharedBits, 1> kSharedBits{{{78, 79, header::kFrequencyBand}}};

// True when the pair is listed and none of the shared bits lies outside the listed ones. Fields 78
// and 79 may share 0x30 of header byte 34; if they shared 0x38 there, the extra 0x08 would make
// this false.
bool SharedOnPurpose(int f, int g, Record record, size_t at, uint8_t bits) {
  return std::ranges::any_of(kSharedBits, [&](const SharedBits& s) {
    return s.first == f && s.second == g && s.bits.record == record && (bits & ~s.bits.BitsIn(at)) == 0;
  });
}

// The union of all bits the field writes in one byte. BitsIn knows nothing of records, so the
// record is compared first; otherwise byte 2 of a channel would also collect what the field stores
// in byte 2 of the header.
uint8_t BitsOfField(int f, Record record, size_t at) {
  uint8_t bits = 0;
  for (const BitField& b : StoredBits(FieldAt(f))) {
    if (b.record == record) bits |= b.BitsIn(at);
  }
  return bits;
}

// Two passes are needed: BitsOfField merges the places of one field, so an overlap between a
// field's own value, flag and extra writes would be invisible in the second pass. The first pass
// therefore compares those places pair by pair.
TEST(FieldTableTest, NoTwoFieldsStoreTheSameBitsButTheFrequenciesTheirBand) {
  for (int f = 0; f < kFieldCount; ++f) {
    const std::vector<BitField> bits = StoredBits(FieldAt(f));
    for (size_t i = 0; i < bits.size(); ++i) {
      for (size_t j = i + 1; j < bits.size(); ++j) {
        for (size_t at = 0; at < RecordSize(bits[i].record); ++at) {
          EXPECT_FALSE(bits[i].record == bits[j].record && (bits[i].BitsIn(at) & bits[j].BitsIn(at)) != 0)
              << "field " << f << " stores byte " << at << " twice";
        }
      }
    }
  }
  // With g above f each pair is met once, lower number first, as the shared list expects.
  for (const Record record : kRecords) {
    for (size_t at = 0; at < RecordSize(record); ++at) {
      for (int f = 0; f < kFieldCount; ++f) {
        for (int g = f + 1; g < kFieldCount; ++g) {
          const uint8_t both = BitsOfField(f, record, at) & BitsOfField(g, record, at);
          EXPECT_TRUE(both == 0 || SharedOnPurpose(f, g, record, at, both))
              << "fields " << f << " and " << g << " share bits " << +both << " of byte " << at;
        }
      }
    }
  }
}

// The bits of each record that no field stores: the counts, which the
// record lists themselves stand for, and the bits the radio does not use.
TEST(FieldTableTest, EveryBitButTheUnusedOnesBelongsToAField) {
  struct Free {
    Record record;
    size_t at;
    uint8_t bits;
  };
  // Sorted by record and then by byte, since the result is compared entry by entry. Header byte 34
  // shows how an entry arises: 0x07, 0x08 and 0x30 are stored, which leaves 0xC0. No channel byte
  // is listed, so each bit of a channel must belong to a field.
  const std::vector<Free> expected{
      {Record::kHeader, 27, 0x80}, {Record::kHeader, 32, 0xFF}, {Record::kHeader, 33, 0xFF},
      {Record::kHeader, 34, 0xC0}, {Record::kGroup, 22, 0xF8},  {Record::kGroup, 26, 0x0F},
      {Record::kGroup, 27, 0xFF},
  };
  std::vector<Free> free;
  for (const Record record : kRecords) {
    for (size_t at = 0; at < RecordSize(record); ++at) {
      uint8_t stored = 0;
      for (int f = 0; f < kFieldCount; ++f) stored |= BitsOfField(f, record, at);
      // The complement is an int with its upper bits set, and the cast cuts it back to the byte:
      // 0x07 stored gives 0xF8 free.
      if (stored != 0xFF) free.push_back({record, at, static_cast<uint8_t>(~stored)});
    }
  }
  // An assertion that ends the test, because the loop below uses the indexes of one list in the
  // other.
  ASSERT_EQ(free.size(), expected.size());
  for (size_t i = 0; i < free.size(); ++i) {
    EXPECT_EQ(free[i].record, expected[i].record) << i;
    EXPECT_EQ(free[i].at, expected[i].at) << i;
    EXPECT_EQ(free[i].bits, expected[i].bits) << "byte " << free[i].at;
  }
}

TEST(FieldTableTest, TheFieldsOfAByteComeFromTheTable) {
  struct Case {
    Record record;
    size_t at;
    std::vector<int> fields;
  };
  // The cases cover bytes split between fields and values kept in two places. Field 4 appears at
  // header byte 26 through its Save flag, and field 77 at group byte 6 through its repeat flag.
  // Header byte 32, the channel count, must give an empty list.
  const Case cases[] = {
      {Record::kHeader, 0, {0}},           {Record::kHeader, 10, {36, 38}}, {Record::kHeader, 26, {4, 13, 15, 24}},
      {Record::kHeader, 34, {47, 78, 79}}, {Record::kHeader, 9, {78}},      {Record::kGroup, 7, {58, 62, 76}},
      {Record::kGroup, 6, {64, 73, 77}},   {Record::kGroup, 20, {60, 77}},  {Record::kChannel, 12, {78, 79, 84, 85}},
      {Record::kChannel, 2, {78, 80}},     {Record::kHeader, 32, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldsStoredIn(c.record, c.at), c.fields) << "byte " << c.at;
}

// Carrying next from page to page rules out gaps and overlaps: page 0 ends at 17, so page 1 must
// begin at 18, and the last page must end at 88. All values on a page must also come from one
// record.
TEST(FieldTableTest, PagesFollowEachOtherAndHoldTheirFieldsRecords) {
  int next = 0;
  for (int page = 0; page < kPageCount; ++page) {
    const PageDescription& p = kPages[page];
    EXPECT_EQ(p.first_field, next) << page;
    EXPECT_GE(p.last_field, p.first_field) << page;
    EXPECT_LT(p.value_column, p.width) << page;
    for (int f = p.first_field; f <= p.last_field; ++f) {
      EXPECT_EQ(PageOfField(f), page) << f;
      EXPECT_EQ(FieldAt(f).value.record, FieldAt(p.first_field).value.record) << f;
    }
    next = p.last_field + 1;
  }
  EXPECT_EQ(next, kFieldCount);
  EXPECT_EQ(PageOfField(kFieldCount), kPageCount - 1);
}

}  // namespace
}  // namespace pelkova
