/*
 * Drives the frequency field through an in-memory console and checks the screen, the working
 * copies, the image and the plan. The fixture wires real windows, key reader, editors and message
 * boxes together, and Edit feeds one key each time the program waits while recording what the
 * screen showed at that moment. Tests then compare the two field rows and search the recorded
 * frames for messages, since a box is already closed when the edit returns. One test covers the
 * display pass, which must not wait at all.
 */
#include "channels/frequency_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/channel_records.h"
#include "channels/frequency_text.h"
#include "platform/byte_order.h"
#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"

namespace pelkova {
namespace {

using testing::MessageFileFixture;

// The page window's value column on the screen, and the box's text area.
constexpr int kValueCol = 2 + 24;
// The page window starts at column 0, row 1, and its text two further in each way, so field rows 0
// and 1 land on screen rows 3 and 4. The box at 12, 8 gives 14, 10 in the same way.
constexpr int kTxRow = 3;
constexpr int kRxRow = 4;
constexpr int kBoxCol = 14;
constexpr int kBoxRow = 10;

const char kInvalidText[] = "Invalid frequency.";
const char kBandText[] = "Clear all frequencies?";

std::string TrimRight(std::string text) {
  // For a text of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, so the
  // whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What the screen showed while the program waited for a key.
struct Frame {
  std::string box;
  std::string status;
};

class FrequencyFieldTest : public ::testing::Test {
 protected:
  FrequencyFieldTest() {
    messages_.Load({{80, "main status"},
                    {86, "box status"},
                    {kInvalidFrequencyMessage, kInvalidText},
                    {kClearFrequenciesQuestion, kBandText},
                    {140, "\r\nPress a key."}});
    state_.FieldMask.fill(0xFF);
    state_.CurrentField = 78;
    FieldMaskBits mask;
    ResetImage(true, image_, working_, mask);
    // Has to follow ResetImage, because the selector byte is read from the working header that
    // ResetImage has just filled.
    plan_.ResetPlan(working_.WorkingHeader[header::kPlanAndModel]);
    status_.SetStatus(80, 80);
    windows_.Display(page_);
  }

  // Types keys into field d in the edit pass, one key each time the program waits.
  void Edit(Direction d, const std::string& keys) {
    frames_.clear();
    state_.EditPass = true;
    state_.EscapePressed = false;
    state_.FieldChanged = false;
    // The hook owns a copy of keys and its own position, so it keeps its place between waits. The
    // frame is taken before the next key is pushed and therefore shows the effect of the keys
    // before it. Once the keys run out it returns false instead of supplying more.
    console_.SetWaitHook([this, keys, next = size_t{0}](const WaitRequest&) mutable {
      frames_.push_back({TrimRight(console_.Text(kBoxCol, kBoxRow, 46)), TrimRight(console_.Text(0, 24, 40))});
      if (next == keys.size()) return false;
      // The cast keeps codes above 127 from becoming negative where char is signed.
      console_.PushKeyCode(static_cast<uint8_t>(keys[next++]));
      return true;
    });
    field_.EditFrequencyField(d);
    EXPECT_EQ(console_.KeysLeft(), 0u);
  }

  // Box text and status line must match within the same frame; the default status is message 86
  // from the fixture's file.
  bool Showed(const std::string& text, const std::string& status = "box status") const {
    for (const Frame& frame : frames_) {
      if (frame.box == text && frame.status == status) return true;
    }
    return false;
  }

  std::string Shown(int row) const { return console_.Text(kValueCol, row, 8); }

  // Members are built in the order of declaration, and later ones take references to earlier ones,
  // so the console, messages and windows must stay ahead of their users.
  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  Window& page_ = windows_.CreateWindow(0, 1, 60, 10, "Channel");
  Window& box_ = windows_.CreateWindow(12, 8, 50, 13, "Message");
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState state_;
  HelpViewer help_{windows_, messages_.Store(), status_, state_};
  KeyReader keys_{console_, status_, help_, state_, {[] {}, [this] { console_.Wait({}); }}};
  FieldEditors editors_{windows_, keys_, state_};
  MessageBoxes boxes_{windows_, keys_, status_, state_, messages_.Store(), box_};
  YesNoQuestion question_{windows_, keys_, status_, messages_.Store(), box_};
  FrequencyPlan plan_;
  RadioImage image_;
  WorkingCopies working_;
  FrequencyField field_{windows_, editors_, boxes_, question_, messages_.Store(), state_, plan_, image_, working_};
  std::vector<Frame> frames_;
};

TEST_F(FrequencyFieldTest, TransmitEntryStoresTheDividerAndShowsTheGridValue) {
  Edit(Direction::kTransmit, "146.525\r");

  EXPECT_EQ(Shown(kTxRow), "146.5250");
  EXPECT_EQ(Shown(kRxRow), "146.5250");  // an empty receive frequency follows
  // 146.525 MHz at the 6250 Hz step is divider 23444 = 22 * 1024 + 2 * 458 + 0, which gives the
  // base, the offset and the clear low bit.
  EXPECT_EQ(working_.WorkingHeader[header::kTxPlanBase], 22);
  EXPECT_EQ(Read12(working_.WorkingChannel, channel::kTxOffset), 458);
  EXPECT_EQ(working_.WorkingChannel[channel::kFlags] & channel::kTxLowBit, 0);
  EXPECT_EQ(plan_.FrequencyBand(), 1);
  EXPECT_TRUE(state_.FieldChanged);

  StoreWorkingCopies(image_, working_, plan_, 0);
  EXPECT_EQ(ChannelFrequencyText(plan_, image_, 0, Direction::kTransmit), " 146.5250 ");
}

TEST_F(FrequencyFieldTest, EntriesMessagesAndWhatTheFieldsShowAfterwards) {
  constexpr Direction kTx = Direction::kTransmit;
  constexpr Direction kRx = Direction::kReceive;
  struct Case {
    const char* name;
    const char* before;  // typed into the transmit field first; empty: none
    Direction d;
    std::string keys;
    const char* message;  // shown during the entry, or nullptr
    const char* tx;
    const char* rx;
    int band;
  };
  // The blank after a refused entry is the key that dismisses the message box. Eight backspaces
  // empty the field because the prefill is eight characters wide. In the last case receive keeps
  // 146.5250, as it only follows transmit while it is empty.
  const Case cases[] = {
      {"a receive frequency", "150\r", kRx, "146.525\r", nullptr, "150.0000", "146.5250", 1},
      {"receive into an empty channel", "", kRx, "146.525\r", nullptr, "146.5250", "146.5250", 1},
      {"band change, yes", "146.525\r", kTx, "450\ry", kBandText, "450.0000", "450.0000", 2},
      {"band change, no", "146.525\r", kTx, "450\rn", kBandText, "146.5250", "146.5250", 1},
      {"band change from receive, Esc", "146.525\r", kRx, "450\r\x1b", kBandText, "146.5250", "146.5250", 1},
      {"89 MHz", "146.525\r", kTx, "89\r ", kInvalidText, "146.5250", "146.5250", 1},
      {"175 MHz", "146.525\r", kTx, "175\r ", kInvalidText, "146.5250", "146.5250", 1},
      {"389.9 MHz", "146.525\r", kRx, "389.9\r ", kInvalidText, "146.5250", "146.5250", 1},
      {"refused into an empty channel", "", kTx, "89\r ", kInvalidText, "        ", "        ", kNoBand},
      {"88 MHz", "", kTx, "88\r", nullptr, " 88.0000", " 88.0000", 0},
      {"520 MHz", "", kTx, "520\r", nullptr, "520.0000", "520.0000", 2},
      {"Esc keeps the old value", "146.525\r", kTx, "150\x1b", nullptr, "146.5250", "146.5250", 1},
      {"an empty entry changes nothing", "146.525\r", kTx, "\b\b\b\b\b\b\b\b\r", nullptr, "146.5250", "146.5250", 1},
      {"Down commits", "146.525\r", kTx, std::string("147") + static_cast<char>(key::kDown), nullptr, "147.0000",
       "146.5250", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMaskBits mask;
    // Image and plan are both reset for each case; a band left over from the case before would
    // raise the band question on the first entry.
    ResetImage(true, image_, working_, mask);
    plan_.ResetPlan(0);
    if (*c.before != '\0') Edit(kTx, c.before);

    // Edit clears the frames first, so messages from the preparing entry do not count here.
    Edit(c.d, c.keys);

    if (c.message != nullptr) {
      EXPECT_TRUE(Showed(c.message));
    }
    // This compares pointers, which works because the cases hold the arrays kBandText and
    // kInvalidText themselves.
    EXPECT_FALSE(Showed(c.message == kBandText ? kInvalidText : kBandText));
    EXPECT_EQ(Shown(kTxRow), c.tx);
    EXPECT_EQ(Shown(kRxRow), c.rx);
    EXPECT_EQ(plan_.FrequencyBand(), c.band);
    EXPECT_FALSE(box_.shown);
  }
}

TEST_F(FrequencyFieldTest, ABandChangeClearsEveryChannel) {
  image_[header::kChannelCount] = 2;
  working_.WorkingHeader[header::kChannelCount] = 2;
  Edit(Direction::kTransmit, "146.525\r");
  StoreWorkingCopies(image_, working_, plan_, 0);
  LoadWorkingCopies(image_, working_, 0);
  // Gives channel 1 the same frequencies as channel 0, so that the checks below have something to
  // see cleared outside the edited channel.
  std::ranges::copy(image_.Channel(0), image_.Channel(1).begin());

  Edit(Direction::kTransmit, "450\ry");

  EXPECT_FALSE(HasFrequency(Direction::kTransmit, image_.Channel(1)));
  EXPECT_FALSE(HasFrequency(Direction::kReceive, image_.Channel(1)));
  // Bits 4-5 of this header byte hold the band; 450 MHz makes them 2.
  EXPECT_EQ(image_[header::kControlAndBand] >> 4 & 3, 2);
  EXPECT_TRUE(plan_.FreshPlan());
}

TEST_F(FrequencyFieldTest, TheDisplayPassShowsBothWithoutReadingKeys) {
  Edit(Direction::kTransmit, "146.525\r");
  // Empties receive alone, so one row must show a value and the other must be overwritten with
  // blanks.
  Write12(working_.WorkingChannel, channel::kRxOffset, channel::kNoFrequency);
  // The filler runs past the 8 columns of the field, which lets the last check notice a write that
  // is too wide.
  windows_.WriteAt(24, 0, 20, "xxxxxxxxxxxxxxxxxxxx");
  state_.EditPass = false;
  // Replaces the hook left by Edit; a wait now fails the test.
  console_.SetWaitHook([](const WaitRequest&) -> bool {
    ADD_FAILURE() << "the display pass waited";
    return false;
  });

  field_.EditFrequencyField(Direction::kReceive);

  EXPECT_EQ(Shown(kTxRow), "146.5250");
  EXPECT_EQ(Shown(kRxRow), "        ");
  EXPECT_EQ(console_.Text(kValueCol + 8, kTxRow, 1), "x");  // 8 columns, no more
}

}  // namespace
}  // namespace pelkova
