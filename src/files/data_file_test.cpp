/*
 * Exercises saving and loading a radio image together with its field mask as one run of bytes:
 * eleven mask bytes, a check byte, then the image up to its total size. Sound files come from
 * MakeImage, MakeMask and EncodeDataFile and are decoded again, whole or damaged. Where a result
 * is compared, the target is filled beforehand with other values, so a byte wrongly left or
 * wrongly written shows up. A refused file has to leave both image and mask as they were.
 */
#include "files/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "params/working_copies.h"

namespace pelkova {
namespace {

// An image of nc channels in ng groups with every byte of it set, the checksum stored.
RadioImage MakeImage(int nc, int ng) {
  RadioImage image;
  for (size_t i = 0; i < kImageBufferSize; ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
  image[header::kChannelCount.offset] = static_cast<uint8_t>(nc);
  image[header::kGroupCount.offset] = static_cast<uint8_t>(ng);
  // Has to follow the last change to the image: a checksum stored before the two counts were set
  // would belong to other bytes.
  image.ComputeChecksum(true);
  return image;
}

FieldMaskBits MakeMask() {
  FieldMaskBits mask{};
  // Gives twelve different values, 0x05 at index 0 up to 0xC0 at index 11, so a shifted or swapped
  // byte is noticed.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(0x11 * i + 5);
  return mask;
}

bool SameImage(const RadioImage& a, const RadioImage& b) {
  // Compares all of Bytes(), also what lies past the image's total size, so a stray write there
  // counts as a change.
  return std::equal(a.Bytes().begin(), a.Bytes().end(), b.Bytes().begin());
}

TEST(DataFileTest, AFreshImageSavesAs94BytesWhoseCheckByteIsZero) {
  RadioImage image;
  WorkingCopies working;
  // Starts at zero, so the eleven 0xFF bytes expected below must come from ResetImage. Their sum,
  // 11 * 255 = 2805, is a multiple of 255, hence the check byte 0.
  FieldMaskBits mask{};
  ResetImage(true, image, working, mask);
  image.ComputeChecksum(true);
  const std::vector<uint8_t> bytes = EncodeDataFile(image, mask);
  // 12 bytes of mask and check, a 36-byte header, one group of 28, one channel of 16 and 2 closing
  // bytes.
  ASSERT_EQ(bytes.size(), 94u);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 11, [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(bytes[11], 0);
  EXPECT_TRUE(std::equal(bytes.begin() + 12, bytes.end(), image.Bytes().begin()));
}

TEST(DataFileTest, TheCheckByteIsTheSumOfTheStoredMaskBytesModulo255) {
  struct Case {
    FieldMaskBits mask;
    uint8_t check;
  };
  // The third sum is 254 + 10 * 255 = 2804, which leaves 254; the last is 255 + 1 = 256, which
  // leaves 1.
  const Case cases[] = {
      {{}, 0},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF}, 66},  // byte 11 is not stored and not counted
      {{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}, 254},
      {{0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskCheckByte(c.mask), c.check);
}

TEST(DataFileTest, ADecodedFileGivesBackTheImageAndMaskButNotMaskByte11) {
  const RadioImage saved = MakeImage(5, 3);
  const FieldMaskBits saved_mask = MakeMask();
  const std::vector<uint8_t> bytes = EncodeDataFile(saved, saved_mask);
  ASSERT_EQ(bytes.size(), 12u + 36 + 3 * 28 + 5 * 16 + 2);

  RadioImage image = MakeImage(1, 1);
  FieldMaskBits mask{};
  // Differs from byte 11 of the saved mask, 0xC0, so the check below can tell an untouched byte
  // from a copied one.
  mask.fill(0xA5);
  ASSERT_EQ(DecodeDataFile(bytes, image, mask), kDataFileOk);
  EXPECT_TRUE(std::equal(image.Bytes().begin(), image.Bytes().begin() + static_cast<long>(saved.TotalSize()),
                         saved.Bytes().begin()));
  // The target held nonzero filler here, so the decoder must clear the rest of the buffer and not
  // just copy the shorter image over it.
  EXPECT_TRUE(std::all_of(image.Bytes().begin() + static_cast<long>(saved.TotalSize()), image.Bytes().end(),
                          [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::equal(mask.begin(), mask.begin() + 11, saved_mask.begin()));
  EXPECT_EQ(mask[11], 0xA5);
  // Holds although byte 11 of the two masks differs, because that byte never reaches the file.
  EXPECT_EQ(EncodeDataFile(image, mask), bytes);
}

TEST(DataFileTest, DamagedFilesAreRefusedAndChangeNothing) {
  const std::vector<uint8_t> good = EncodeDataFile(MakeImage(4, 2), MakeMask());
  using Damage = std::function<void(std::vector<uint8_t>&)>;
  // Changes the counts without renewing the checksum; the 12 skips the mask bytes and the check
  // byte in front of the image.
  const auto set_counts = [](int nc, int ng) {
    return [nc, ng](std::vector<uint8_t>& b) {
      b[12 + header::kChannelCount.offset] = static_cast<uint8_t>(nc);
      b[12 + header::kGroupCount.offset] = static_cast<uint8_t>(ng);
    };
  };
  struct Case {
    const char* what;
    Damage damage;
  };
  const Case cases[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"mask only", [](std::vector<uint8_t>& b) { b.resize(12); }},
      {"half a header", [](std::vector<uint8_t>& b) { b.resize(30); }},
      {"one byte missing", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"one byte appended", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"padded to the buffer", [](std::vector<uint8_t>& b) { b.resize(12 + kImageBufferSize); }},
      {"10 MB", [](std::vector<uint8_t>& b) { b.resize(10u << 20, 0x55); }},
      {"mask edited, check byte not", [](std::vector<uint8_t>& b) { b[3] ^= 0x10; }},
      {"check byte wrong", [](std::vector<uint8_t>& b) { ++b[11]; }},
      {"image byte changed", [](std::vector<uint8_t>& b) { b[12 + 40] ^= 1; }},
      {"checksum changed", [](std::vector<uint8_t>& b) { b.back() ^= 0x80; }},
      {"no channels", set_counts(0, 2)},
      {"no groups", set_counts(4, 0)},
      {"17 groups", set_counts(4, 17)},
      {"255 groups", set_counts(255, 255)},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    const RadioImage before = MakeImage(2, 1);
    RadioImage image = before;
    FieldMaskBits mask = MakeMask();
    // The sound file has 0x05 here, and its image has other counts than the target, so even a
    // partly applied decode would be seen.
    mask[0] = 0x3C;
    const FieldMaskBits mask_before = mask;
    EXPECT_EQ(DecodeDataFile(bytes, image, mask), kNotADataFile) << c.what;
    EXPECT_TRUE(SameImage(image, before)) << c.what;
    EXPECT_EQ(mask, mask_before) << c.what;
  }
}

TEST(DataFileTest, ABadCountWithAMatchingChecksumIsStillRefused) {
  // 16 groups and 255 channels is the largest image; a file of 17 groups
  // with its checksum made to match must not be taken either.
  std::vector<uint8_t> bytes = EncodeDataFile(MakeImage(255, 16), MakeMask());
  EXPECT_EQ(bytes.size(), 12u + 36 + 16 * 28 + 255 * 16 + 2);
  RadioImage image = MakeImage(1, 1);
  FieldMaskBits mask{};
  EXPECT_EQ(DecodeDataFile(bytes, image, mask), kDataFileOk);

  // This image takes 36 + 17 * 28 + 100 * 16 + 2 = 2114 bytes, well below the 4566 of the largest
  // one. Its length and checksum agree with its counts, so only the limit on groups can refuse it.
  RadioImage oversized = MakeImage(100, 17);
  bytes = EncodeDataFile(oversized, MakeMask());
  const RadioImage before = image;
  EXPECT_EQ(DecodeDataFile(bytes, image, mask), kNotADataFile);
  EXPECT_TRUE(SameImage(image, before));
}

// Whatever the bytes, a decode either refuses and changes nothing, or takes
// exactly a file that encodes back to the same bytes.
TEST(DataFileTest, RandomlyDamagedFilesAreTakenOnlyWhenSound) {
  // A fixed seed makes each run damage the same files, so a round number in a failure message can
  // be reproduced.
  std::mt19937 random(20261222);
  const std::vector<uint8_t> good = EncodeDataFile(MakeImage(7, 3), MakeMask());
  int taken = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> bytes = good;
    switch (random() % 5) {
      case 0: bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
      // The sound file has 246 bytes, so this gives 0 to 285: cut short, lengthened with zeros or,
      // by chance, left as it was.
      case 1: bytes.resize(random() % (bytes.size() + 40)); break;
      case 2: bytes[12 + header::kChannelCount.offset + random() % 2] = static_cast<uint8_t>(random()); break;
      case 3:
        bytes.resize(random() % 300);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        break;
      default: break;  // untouched: must be taken
    }
    const RadioImage before = MakeImage(1, 1);
    RadioImage image = before;
    FieldMaskBits mask{};
    mask.fill(0x77);
    if (DecodeDataFile(bytes, image, mask) == kDataFileOk) {
      ++taken;
      EXPECT_EQ(EncodeDataFile(image, mask), bytes) << "round " << round;
      EXPECT_EQ(mask[11], 0x77);
    } else {
      EXPECT_TRUE(SameImage(image, before)) << "round " << round;
      EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](uint8_t b) { return b == 0x77; })) << "round " << round;
    }
  }
  // Without this the test would also pass for a decoder that refuses everything; about a fifth of
  // the rounds leave the file untouched.
  EXPECT_GT(taken, 0);
}

}  // namespace
}  // namespace pelkova
