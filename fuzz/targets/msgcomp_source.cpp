// A message source through msgcomp's compiler and file writer, and the file
// it writes back through the program's reader. The source may reach the
// compiler in pieces of any size, and the file says what the source said:
// each resident text and help page reads back as compiled, within what the
// reader's formats hold.
// Links: pelkova_msgcomp pelkova_messages
// Options: -max_len=8192

#include <algorithm>
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "messages/message_file_format.h"
#include "messages/msgcomp/message_file_writer.h"
#include "messages/msgcomp/source_compiler.h"
#include "messages/msgcomp/test_record_sink.h"
#include "platform/byte_order.h"

namespace pelkova::fuzz {
namespace {

namespace mf = message_file;

// A resident text is read with a one-byte length.
constexpr size_t kLongestResidentText = 255;
// A page is read 1024 bytes at a time from the start of its record.
constexpr size_t kPageWindow = 1024;

std::vector<uint8_t> WrittenFile(const msgcomp::MessageTable& messages) {
  const msgcomp::MessageFileLayout layout = msgcomp::LayOutMessageFile(messages);
  if (!msgcomp::HeaderHolds(layout)) return {};
  msgcomp::TestRecordSink sink;
  Expect(msgcomp::WriteMessageFile(messages, layout, sink) == 0, "a sink that takes everything is written");
  Expect(sink.bytes.size() == size_t{layout.total_records} * mf::kRecordSize, "the file is as long as its layout");
  for (const msgcomp::ListingEntry& text : layout.texts) {
    Expect(msgcomp::FormatListingLine(text).size() == 21, "a listing line has its three columns");
  }
  return sink.bytes;
}

bool SameMessages(const msgcomp::MessageTable& a, const msgcomp::MessageTable& b) {
  if (a.Highest() != b.Highest()) return false;
  for (int n = 0; n <= a.Highest(); ++n) {
    const auto number = static_cast<uint32_t>(n);
    if (a.HasText(number) != b.HasText(number)) return false;
    if (!a.HasText(number)) continue;
    if (a.Kind(number) != b.Kind(number) || !std::ranges::equal(a.Record(number), b.Record(number))) return false;
  }
  return true;
}

std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void CheckReadBack(const msgcomp::MessageTable& messages, const std::vector<uint8_t>& file) {
  const testing::TempDirectory& scratch = ScratchDirectory();
  scratch.WriteFile("PELKOVA.MSG", file);
  const DosFiles files(scratch.Path().string());
  MessageStore store(files);
  Expect(store.LoadMessageFile("PELKOVA.MSG", MessageStore::kCapacity) == MessageStore::kLoaded,
         "a written file loads");
  // Number 0 gives its entry to the file header.
  for (uint32_t n = 1; n < MessageStore::kCapacity; ++n) {
    const int number = static_cast<int>(n);
    store.ReadPage(number);
    const std::string page(store.Page());
    store.ReleasePage();
    if (!messages.HasText(n)) {
      Expect(store.MessageText(number).empty() && page.empty(), "a number without text reads as none");
      continue;
    }
    const std::span<const uint8_t> record = messages.Record(n);
    const std::string_view text = AsText(record.subspan(mf::kLengthSize));
    if (messages.Kind(n) == mf::kResident) {
      if (text.size() <= kLongestResidentText) {
        Expect(store.MessageText(number) == text, "a resident text reads back as compiled");
      }
      continue;
    }
    Expect(store.MessageText(number).empty(), "a page is no resident text");
    const uint32_t offset = mf::EntryOffset(ReadLittle32(file, n * mf::kEntrySize));
    const size_t window = std::min<size_t>(kPageWindow, file.size() - (offset - offset % mf::kRecordSize));
    const bool fits = offset % mf::kRecordSize + record.size() <= window;
    Expect(page == (fits ? text : std::string_view()), "a page reads back as compiled when its window holds it");
  }
}

}  // namespace

int FuzzMsgcompSource(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t piece_seed = input.Byte();
  const std::span<const uint8_t> source = input.Rest();

  msgcomp::SourceCompiler whole;
  whole.Feed(source);
  whole.Finish();

  msgcomp::SourceCompiler pieces;
  for (size_t at = 0, i = 1; at < source.size(); ++i) {
    const size_t piece = std::min<size_t>(1 + (piece_seed * i) % 97, source.size() - at);
    pieces.Feed(source.subspan(at, piece));
    at += piece;
  }
  pieces.Finish();

  Expect(whole.error() == pieces.error() && whole.error_line() == pieces.error_line(),
         "the source in pieces fails where the whole source fails");
  Expect(SameMessages(whole.messages(), pieces.messages()), "the source in pieces compiles as the whole source");
  const std::vector<uint8_t> file = WrittenFile(whole.messages());
  if (!file.empty()) CheckReadBack(whole.messages(), file);
  return 0;
}

}  // namespace pelkova::fuzz
