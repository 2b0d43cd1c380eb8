// The channel list report of any image, with any printer strings and page
// length, as the printer gets it (the queue it goes through has tests of
// its own): the printer strings around the whole, each page's header with
// its number, each channel's line, all in order.
//
// Input: the page length (two bytes, little-endian), the printer's start
// string, the value start, the value end and the printer's end string (each
// ended by a line feed), then the image bytes from the start of the image.
// Links: pelkova_print

#include <algorithm>
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "platform/num_str.h"
#include "print/channel_report.h"
#include "print/control_string.h"

namespace pelkova::fuzz {
namespace {

int CeilDiv(int n, int d) { return (n + d - 1) / d; }

// Whether the texts come in this order in the printout, each after the one before.
class InOrder {
 public:
  explicit InOrder(std::string_view printed) : printed_(printed) {}
  bool Next(std::string_view text) {
    const size_t at = printed_.find(text, from_);
    if (at == std::string_view::npos) return false;
    from_ = at + text.size();
    return true;
  }

 private:
  std::string_view printed_;
  size_t from_ = 0;
};

}  // namespace

int FuzzChannelReport(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  ReportSettings settings;
  settings.page_length = input.Byte();
  settings.page_length = static_cast<uint16_t>(settings.page_length | input.Byte() << 8);
  settings.printer_start = input.Line();
  settings.value_start = input.Line();
  settings.value_end = input.Line();
  settings.printer_end = input.Line();
  RadioImage image;
  const std::span<const uint8_t> bytes = input.Take(kImageBufferSize);
  std::ranges::copy(bytes, image.Bytes().begin());
  FrequencyPlan plan;
  plan.FollowImage(image.Bytes().first(kHeaderSize));

  const DateTimeRecord today{.second = 5, .minute = 4, .hour = 3, .day = 2, .month = 1, .years = 45};
  const std::string printed = ChannelReportText({image, plan, ShippedMessages(), today, "fuzz"}, settings);
  const std::string start = DecodeControlString(settings.printer_start);
  const std::string end = DecodeControlString(settings.printer_end);
  Expect(printed.starts_with(start) && printed.ends_with(end), "the printer strings frame the report");
  const int lines = ReportPageLength(settings.page_length);
  const int pages =
      1 + CeilDiv(image.GroupCount(), GroupsPerPage(lines)) + CeilDiv(image.ChannelCount(), ChannelsPerPage(lines));
  InOrder order(printed);
  for (int page = 1; page <= pages; ++page) {
    Expect(order.Next("Page : " + NumStr(static_cast<uint16_t>(page), 3)), "every page has its header, in order");
  }
  InOrder channels(printed);
  const std::string value_start = DecodeControlString(settings.value_start);
  for (int c = 1; c <= image.ChannelCount(); ++c) {
    Expect(channels.Next("\r\n" + NumStr(static_cast<uint16_t>(c), 3) + "  " + value_start),
           "every channel has its line, in order");
  }
  return 0;
}

}  // namespace pelkova::fuzz
