#include "channels/channel_table.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "channels/channel_list.h"
#include "channels/channel_records.h"
#include "messages/help_viewer.h"
#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/page_windows.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

constexpr KeyCode kIns = key::kExtended + 0x52;
constexpr KeyCode kDel = key::kExtended + 0x53;

// The table window's place on the screen; its text starts two columns and
// two rows further in.
constexpr int kTableX = 0;
constexpr int kTableY = 10;

class ChannelTableTest : public ::testing::Test {
 protected:
  ChannelTableTest() {
    messages_.Load({{66, "Channels"},
                    {80, "main status"},
                    {86, "box status"},
                    {92, "table status"},
                    {145, "Too large to program."}});
    edit_.FieldMask.fill(0xFF);
    edit_.Model = 3;
    edit_.EditPass = true;
    ResetImage(true, image_, working_, edit_.FieldMask);
    status_.SetStatus(80, 80);
    windows_.Display(*pages_[5]);
    windows_.DrawSeparators(table_window_, std::bitset<80>().set(5).set(10).set(15).set(26));
  }

  // nc channels in one group, each showing its number in its display digits,
  // with channel k current.
  void Channels(int nc, int k = 0) {
    StoreWorkingCopies(image_, working_, plan_, 0);
    while (image_.ChannelCount() < nc) InsertChannel(image_, 0);
    RenumberDisplays(image_);
    working_.CurrentChannelIndex = static_cast<uint16_t>(k);
    LoadWorkingCopies(image_, working_, k);
  }

  // Channels(nc, k) with the table open.
  void Open(int nc, int k = 0) {
    Channels(nc, k);
    // F8 ends the first turn without moving: the digits are in order already.
    Turn({key::kF8});
    seen_.clear();
  }

  // Hands the keys over one at a time, each when the program waits, and
  // notes the table's channel column as it stood at every wait.
  void Keys(std::vector<KeyCode> keys) {
    console_.SetWaitHook([this, keys, next = size_t{0}](const WaitRequest&) mutable {
      seen_.push_back(ChannelColumn());
      if (next == keys.size()) return false;
      console_.PushKeyCode(keys[next++]);
      return true;
    });
  }
  // One turn of the table with these keys.
  void Turn(std::vector<KeyCode> keys) {
    Keys(std::move(keys));
    table_.ChannelTable();
  }

  // Text and attribute of the table window, in its own columns and rows.
  std::string Text(int col, int row, int width) const {
    return console_.Text(kTableX + 2 + col, kTableY + 2 + row, width);
  }
  uint8_t AttributeAt(int col, int row) const { return console_.AttributeAt(kTableX + 2 + col, kTableY + 2 + row); }
  // The numbers in the channel column of the eleven rows, "" for a blank row.
  std::vector<std::string> ChannelColumn() const {
    std::vector<std::string> rows;
    for (int row = 0; row <= ChannelTableEditor::kPageRows; ++row) {
      std::string text = Text(-1, row, 4);
      const size_t first = text.find_first_not_of(' ');
      rows.push_back(first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1));
    }
    return rows;
  }
  // The row of the highlighted channel, -1 when none is.
  int HighlightedRow() const {
    for (int row = 0; row <= ChannelTableEditor::kPageRows; ++row) {
      if (AttributeAt(0, row) == windows_.Attributes().highlight >> 8) return row;
    }
    return -1;
  }
  static std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n) numbers.push_back(std::to_string(n));
    while (numbers.size() < 11) numbers.push_back("");
    return numbers;
  }

  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState edit_;
  HelpViewer help_{windows_, messages_.Store(), status_, edit_};
  KeyReader keys_{console_, status_, help_, edit_, {[] {}, [this] { console_.Wait({}); }}};
  Window& box_window_ = windows_.CreateWindow(12, 8, 50, 13, "Message");
  Window& table_window_ = windows_.CreateWindow(kTableX, kTableY, 38, 14, "Channels");
  std::array<Window*, kPageCount> pages_ = testing::MakePageWindows(windows_);
  MessageBoxes boxes_{windows_, keys_, status_, edit_, messages_.Store(), box_window_};
  RadioImage image_;
  WorkingCopies working_;
  FrequencyPlan plan_;
  WorkingCopiesStore store_{image_, working_, plan_, boxes_, messages_.Store()};
  ParameterScreenState state_;
  ParameterScreen screen_{windows_, status_, messages_.Store(), edit_, state_, pages_, {}};
  ChannelTableEditor table_{{windows_, status_, messages_.Store(), keys_, boxes_, store_, image_, working_, plan_,
                             screen_, state_, table_window_}};
  std::vector<std::vector<std::string>> seen_;
};

TEST_F(ChannelTableTest, OpeningStoresTheWorkingCopiesAndShowsTheTable) {
  Channels(2);
  working_.WorkingGroup[group::kEncoderFirstTone.offset] = 9;  // channel 1 gets settings of its own
  working_.WorkingChannel[channel::kDisplayDigits.offset] = 0x42;
  Turn({key::kDown});

  EXPECT_TRUE(table_window_.shown);
  EXPECT_TRUE(state_.ChannelTableActive);
  EXPECT_EQ(image_.GroupCount(), 2);
  EXPECT_EQ(image_.Channel(0)[channel::kDisplayDigits.offset], 0x42);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], Numbers(1, 2));
  EXPECT_EQ(console_.Text(kTableX + 2, kTableY, 8), "Channels");
  EXPECT_EQ(Text(-1, -1, 36),
            "Chan\xb3Grp \xb3"
            "Disp\xb3 TX Freq  \xb3 RX Freq  ");
  for (int col : {-1, 4, 9, 14, 25}) EXPECT_EQ(AttributeAt(col, -1), 0x4F) << col;
  // After the move: the row of channel 2 in the highlight, and the page shows channel 2.
  EXPECT_EQ(Text(-1, 0, 36), "  1 \xb3  1 \xb3 42 \xb3 N/A      \xb3 N/A      ");
  EXPECT_EQ(Text(-1, 1, 36), "  2 \xb3  2 \xb3 02 \xb3 N/A      \xb3 N/A      ");
  EXPECT_EQ(HighlightedRow(), 1);
  EXPECT_EQ(AttributeAt(0, 0), windows_.Attributes().normal >> 8);
  EXPECT_EQ(Text(-1, 2, 36), std::string(4, ' ') + "\xb3" + std::string(4, ' ') + "\xb3" + std::string(4, ' ') +
                                 "\xb3" + std::string(10, ' ') + "\xb3" + std::string(10, ' '));
  EXPECT_EQ(console_.Text(0, 24, 12), "table status");
  EXPECT_EQ(messages_.Store().HelpTopic(), kChannelTableHelp);
  EXPECT_EQ(working_.CurrentChannelIndex, 1);
  EXPECT_EQ(working_.CurrentChannelNumber, 2);
  EXPECT_EQ(working_.CurrentGroupNumber, 2);
  EXPECT_FALSE(edit_.EditPass);  // the parameter screen redraws before the next turn
  EXPECT_FALSE(state_.ImageModified);
}

TEST_F(ChannelTableTest, ThePageOfTheCursorIsShownWithTheFirstRowOfTheNext) {
  Channels(25, 12);
  Turn({key::kPgDn});
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], Numbers(11, 21));
  EXPECT_EQ(working_.CurrentChannelIndex, 22);
  EXPECT_EQ(ChannelColumn(), Numbers(21, 25));
  EXPECT_EQ(HighlightedRow(), 2);

  // Up past the top of the page starts the list at the cursor for the rest
  // of the turn; the next turn starts it at the page again.
  Open(25, 20);
  Turn({key::kUp});
  EXPECT_EQ(ChannelColumn(), Numbers(20, 25));
  EXPECT_EQ(HighlightedRow(), 0);
  Turn({key::kEsc});
  EXPECT_EQ(seen_.back(), Numbers(11, 21));
}

TEST_F(ChannelTableTest, EveryMoveEndsTheTurnAndMakesTheChannelCurrent) {
  struct Case {
    int nc;
    int from;
    KeyCode k;
    int to;
  };
  const Case cases[] = {
      {30, 5, key::kDown, 6}, {30, 5, key::kUp, 4},    {30, 5, key::kPgDn, 15},  {30, 15, key::kPgUp, 5},
      {30, 5, key::kEnd, 29}, {30, 29, key::kHome, 0}, {30, 25, key::kPgDn, 29}, {30, 5, key::kPgUp, 0},
  };
  for (const Case& c : cases) {
    Open(c.nc, c.from);
    Turn({c.k});
    EXPECT_EQ(working_.CurrentChannelIndex, c.to) << c.from << " key " << int{c.k};
    EXPECT_EQ(working_.CurrentChannelNumber, c.to + 1);
    EXPECT_TRUE(std::ranges::equal(working_.WorkingChannel, image_.Channel(c.to)));
    EXPECT_EQ(console_.KeysLeft(), 0u);
  }
}

TEST_F(ChannelTableTest, KeysThatMoveNothingKeepTheTurnGoing) {
  Channels(1);
  Turn({kDel, key::kDown, key::kUp, key::kHome, key::kEnd, 'x', key::kF2, key::kEsc});
  EXPECT_EQ(seen_.size(), 8u);  // one turn read every key
  EXPECT_EQ(image_.ChannelCount(), 1);
  EXPECT_EQ(working_.CurrentChannelIndex, 0);
  EXPECT_FALSE(state_.ChannelTableActive);
  EXPECT_FALSE(state_.ImageModified);
}

TEST_F(ChannelTableTest, InsertCopiesTheChannelAtTheCursorAndRenumberFollowsOnRequest) {
  Open(8, 4);
  Turn({kIns, key::kF8});
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1], Numbers(1, 9));  // drawn again after the insertion, same turn
  EXPECT_EQ(image_.ChannelCount(), 9);
  EXPECT_TRUE(state_.ImageModified);
  EXPECT_EQ(working_.WorkingHeader[header::kChannelCount.offset], 9);
  // F8 ends the turn although the cursor stayed.
  EXPECT_EQ(console_.KeysLeft(), 0u);
  for (int c = 0; c < 9; ++c) {
    const int n = c + 1;
    EXPECT_EQ(image_.Channel(c)[channel::kDisplayDigits.offset], n / 10 * 16 + n % 10) << c;
    EXPECT_EQ(Text(9, c, 4), " 0" + std::to_string(n) + ' ');
  }
  EXPECT_EQ(working_.WorkingChannel[channel::kDisplayDigits.offset], 0x05);
}

TEST_F(ChannelTableTest, InsertWithoutRoomShowsTheMessageAndChangesNothing) {
  Open(120, 7);
  const RadioImage before = image_;
  std::string box_text;
  console_.SetWaitHook([&, next = 0](const WaitRequest&) mutable {
    if (next == 1) box_text = console_.Text(14, 10, 21);
    const KeyCode keys[] = {kIns, ' ', key::kEsc};
    if (next == 3) return false;
    console_.PushKeyCode(keys[next++]);
    return true;
  });
  table_.ChannelTable();
  EXPECT_EQ(box_text, "Too large to program.");
  EXPECT_TRUE(std::ranges::equal(image_.Bytes(), before.Bytes()));
  EXPECT_FALSE(state_.ImageModified);
  EXPECT_FALSE(table_window_.shown);
  EXPECT_FALSE(box_window_.shown);
  EXPECT_EQ(working_.CurrentChannelIndex, 7);
}

TEST_F(ChannelTableTest, DeleteEndsTheTurnSoTheChannelPageShowsTheNextChannel) {
  Open(3, 1);
  Turn({kDel, key::kEsc});
  EXPECT_EQ(seen_.size(), 1u);
  EXPECT_EQ(image_.ChannelCount(), 2);
  EXPECT_TRUE(state_.ImageModified);
  EXPECT_EQ(working_.WorkingChannel[channel::kDisplayDigits.offset], 0x03);  // the former channel 3
  EXPECT_EQ(working_.WorkingHeader[header::kChannelCount.offset], 2);
  EXPECT_EQ(ChannelColumn(), Numbers(1, 2));

  // Deleting the last channel moves the cursor onto the new last one.
  Turn({kDel});
  EXPECT_EQ(image_.ChannelCount(), 1);
  EXPECT_EQ(working_.CurrentChannelIndex, 0);
}

TEST_F(ChannelTableTest, LeavingClosesTheTableAndKeepsTheChannelReached) {
  for (KeyCode leave : {key::kEsc, key::kEnter, key::kF7}) {
    Channels(5, 1);
    Turn({key::kDown});
    Turn({leave});
    SCOPED_TRACE(int{leave});
    EXPECT_FALSE(state_.ChannelTableActive);
    EXPECT_FALSE(table_window_.shown);
    EXPECT_EQ(&windows_.CurrentWindow(), pages_[5]);
    EXPECT_EQ(console_.Text(0, 24, 11), "main status");
    EXPECT_EQ(working_.CurrentChannelIndex, 2);
    EXPECT_EQ(working_.CurrentChannelNumber, 3);
    EXPECT_FALSE(edit_.EditPass);
  }
}

// The parameter screen's loop with the table in it: a stand-in editor reads
// the key of each edited field, and the display passes note the channel the
// channel page shows.
class ChannelTableLoopTest : public ChannelTableTest {
 protected:
  ParameterScreen loop_{windows_,
                        status_,
                        messages_.Store(),
                        edit_,
                        state_,
                        pages_,
                        {[this](int field) {
                           if (!edit_.EditPass) {
                             if (field == 78) shown_channels_.push_back(working_.CurrentChannelNumber);
                             return;
                           }
                           // Field 0 passes on by itself, as the date field does.
                           edit_.LastKey = field == 0 ? key::kDown : keys_.ReadKey();
                           edited_.push_back(field);
                         },
                         [this] {
                           if (edit_.LastKey == key::kDown) loop_.MoveField(1);
                           if (edit_.LastKey == key::kF7) loop_table_.ChannelTable();
                           if (edit_.LastKey == 'q') state_.ExitRequest = 2;
                         },
                         [this] { loop_table_.ChannelTable(); }, [] {}, [] {}}};
  ChannelTableEditor loop_table_{{windows_, status_, messages_.Store(), keys_, boxes_, store_, image_, working_, plan_,
                                  loop_, state_, table_window_}};
  std::vector<int> shown_channels_;
  std::vector<int> edited_;
};

TEST_F(ChannelTableLoopTest, TheChannelPageFollowsTheCursorWhileTheTableIsOpen) {
  Channels(12);
  Keys({key::kF7, key::kDown, key::kPgDn, kIns, key::kUp, key::kEsc, 'q'});
  loop_.RunParameterScreen();
  // The first pass, then one pass after each move (Ins moves nothing) and
  // one after the close.
  EXPECT_EQ(shown_channels_, (std::vector<int>{1, 2, 12, 11, 11}));
  // No field is edited while the table is open; editing goes on where it was.
  EXPECT_EQ(edited_, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(image_.ChannelCount(), 13);
  EXPECT_EQ(edit_.CurrentField, 1);
  EXPECT_FALSE(state_.ChannelTableActive);
  EXPECT_TRUE(state_.ImageModified);
}

}  // namespace
}  // namespace pelkova
