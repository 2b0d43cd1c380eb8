// A data file as a load reads it. An accepted file is exactly the file a
// save of what it loaded writes; a refused one changes nothing.
// Links: pelkova_files

#include <algorithm>

#include "files/data_file.h"
#include "fuzz/support/fuzz_target.h"

namespace pelkova::fuzz {

int FuzzDataFile(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  // A pattern no load writes, so that every byte a load touches shows.
  RadioImage image;
  for (size_t i = 0; i < kImageBufferSize; ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
  FieldMaskBits mask;
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(0xA0 + i);
  const RadioImage image_before = image;
  const FieldMaskBits mask_before = mask;

  const int result = DecodeDataFile(file, image, mask);
  if (result != kDataFileOk) {
    Expect(result == kNotADataFile, "a refused file is no data file");
    Expect(std::ranges::equal(image.Bytes(), image_before.Bytes()), "a refused file leaves the image untouched");
    Expect(mask == mask_before, "a refused file leaves the mask untouched");
    return 0;
  }
  Expect(std::ranges::equal(EncodeDataFile(image, mask), file), "an accepted file saves back byte for byte");
  Expect(mask.back() == mask_before.back(), "the mask byte the file does not hold stays");
  const std::span<const uint8_t> after = image.Bytes().subspan(image.TotalSize());
  Expect(std::ranges::all_of(after, [](uint8_t byte) { return byte == 0; }),
         "the image is zero after the file's bytes");
  return 0;
}

}  // namespace pelkova::fuzz
