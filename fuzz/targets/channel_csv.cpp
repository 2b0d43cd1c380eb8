// A CSV channel list as import reads it into a base image. What it accepts
// can be an image, and the channel list written of that image reads back to it.
// Links: pelkova_files pelkova_test_support
// Options: -max_len=65536

#include <algorithm>
#include <string_view>

#include "files/channel_csv.h"
#include "fuzz/support/fuzz_target.h"
#include "tests/support/sample_images.h"

namespace pelkova::fuzz {

int FuzzChannelCsv(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FieldMaskBits base_mask{};
  const RadioImage base = testing::ExampleImage(8, 2, base_mask);
  const MessageStore& messages = ShippedMessages();
  const TextFormRead read = ReadChannelCsv(text, base, base_mask, messages);
  if (!read.faults.empty()) return 0;
  Expect(FindImageFault(read.image.Bytes()) == ImageFault::kNone, "an accepted channel list makes an image");
  const TextFormRead again =
      ReadChannelCsv(WriteChannelCsv(read.image, read.mask, messages), read.image, read.mask, messages);
  Expect(again.faults.empty(), "the channel list written of an image reads back");
  Expect(std::ranges::equal(again.image.Bytes().first(read.image.TotalSize()),
                            read.image.Bytes().first(read.image.TotalSize())),
         "the channel list written of an image reads back to it");
  return 0;
}

}  // namespace pelkova::fuzz
