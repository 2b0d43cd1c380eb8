/*
 * Checks which messages a store puts on the screen, and in how many waits for a key, for an image
 * that fits, one too large, a refused group edit and both at once. The fixture builds the message
 * box and what it depends on over a console in memory. Each case resets the image, lays out
 * channels, stores channel 0 and compares the box rows captured at each wait.
 */
#include "channels/working_copies_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

constexpr int kBoxCol = 14;
constexpr int kBoxRow = 10;

// An all-blank row comes out empty: find_last_not_of gives npos, and npos + 1 wraps to 0, so the
// whole text is erased.
std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class WorkingCopiesStoreTest : public ::testing::Test {
 protected:
  WorkingCopiesStoreTest() {
    messages_.Load({{80, "main status"},
                    {86, "box status"},
                    {kImageTooLargeMessage, "\r\nToo large."},
                    {kTooManyGroupsMessage, "Too many groups."}});
    status_.SetStatus(80, 80);
    FieldMaskBits mask;
    ResetImage(true, image_, working_, mask);
    std::ranges::copy(working_.WorkingGroup, image_.Group(0).begin());
  }

  // The box rows each time the store waited for a key; every wait gets a key.
  std::vector<std::vector<std::string>> Store(int k) {
    std::vector<std::vector<std::string>> frames;
    console_.SetWaitHook([this, &frames](const WaitRequest&) {
      std::vector<std::string> rows;
      for (int r = 0; r < 4; ++r) rows.push_back(TrimRight(console_.Text(kBoxCol, kBoxRow + r, 46)));
      frames.push_back(rows);
      console_.PushKeyCode(' ');
      return true;
    });
    store_.StoreWorkingCopies(k);
    return frames;
  }

  // NC channels in one group; then the working group of channel 0 differs
  // from each of 16 groups that the other channels use.
  void LayOutChannels(int channels, bool seventeenth) {
    image_[header::kChannelCount] = static_cast<uint8_t>(channels);
    working_.WorkingHeader[header::kChannelCount] = static_cast<uint8_t>(channels);
    if (!seventeenth) return;
    image_[header::kGroupCount] = 16;
    working_.WorkingHeader[header::kGroupCount] = 16;
    for (int g = 0; g < 16; ++g) image_.Group(g)[0] = static_cast<uint8_t>(g);
    // c % 16 puts channel 16 in group 0 beside channel 0, so with 17 channels or more that group
    // is shared, and an edit for channel 0 alone needs a group of its own.
    for (int c = 0; c < channels; ++c) image_.Channel(c)[channel::kGroupAndStatus] = static_cast<uint8_t>(c % 16);
    std::ranges::copy(image_.Channel(0), working_.WorkingChannel.begin());
    // 0x77 is none of the first bytes 0 to 15, so no existing group matches.
    working_.WorkingGroup[0] = 0x77;
  }

  // Members are built in this order and later ones take references to earlier ones, so the order
  // must stay.
  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  Window& box_ = windows_.CreateWindow(12, 8, 50, 13, "Message");
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState state_;
  HelpViewer help_{windows_, messages_.Store(), status_, state_};
  KeyReader keys_{console_, status_, help_, state_, {[] {}, [this] { console_.Wait({}); }}};
  MessageBoxes boxes_{windows_, keys_, status_, state_, messages_.Store(), box_};
  FrequencyPlan plan_;
  RadioImage image_;
  WorkingCopies working_;
  WorkingCopiesStore store_{image_, working_, plan_, boxes_, messages_.Store()};
};

TEST_F(WorkingCopiesStoreTest, TellsTheUserWhatTheStoreCouldNotTake) {
  struct Case {
    const char* name;
    int channels;
    bool seventeenth;
    std::vector<std::vector<std::string>> frames;
  };
  // The too-large message starts with a line break, so it stands on the second row with or without
  // the other one above it. Two messages in one frame mean one wait.
  const Case cases[] = {
      {"nothing to tell", 17, false, {}},
      {"too large", 121, false, {{"", "Too large.", "", ""}}},
      {"a seventeenth group", 17, true, {{"Too many groups.", "", "", ""}}},
      {"both, in one box", 100, true, {{"Too many groups.", "Too large.", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMaskBits mask;
    ResetImage(true, image_, working_, mask);
    std::ranges::copy(working_.WorkingGroup, image_.Group(0).begin());
    LayOutChannels(c.channels, c.seventeenth);

    EXPECT_EQ(Store(0), c.frames);
    EXPECT_FALSE(box_.shown);
    EXPECT_EQ(image_.GroupCount(), c.seventeenth ? 16 : 1);
    EXPECT_EQ(working_.WorkingGroup[0], c.seventeenth ? 0 : working_.WorkingGroup[0]);
  }
}

}  // namespace
}  // namespace pelkova
