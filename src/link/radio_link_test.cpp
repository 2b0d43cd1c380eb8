/*
 * Runs reads and programmings through RadioLink against a simulated radio and a console in memory,
 * and checks the window's rows, the outcome, the image and what reached the radio. A run ends by
 * waiting for a key; the hooks turn that wait into a snapshot in key_frames_ and then type the
 * next of keys_. A test therefore queues its keys before the run and looks at the frames after it.
 * A wait with no key left throws, so an unexpected extra wait shows up as a failure and does not
 * hang. Tests that need other radio settings, ports or traces build a driver of their own and must
 * connect its key wait to NextKey.
 */
#include "link/radio_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "link/port_diagnosis_text.h"
#include "messages/help_viewer.h"
#include "messages/key_reader.h"
#include "platform/byte_order.h"
#include "platform/date_time.h"
#include "platform/terminal/memory_console.h"
#include "tests/support/message_file_fixture.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/serial_tree.h"
#include "tests/support/simulated_link.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using testing::kDefaultAccessPattern;
using testing::MessageFileFixture;
using testing::ParseFault;
using testing::SimulatedLink;

// The link window's text area on the screen.
constexpr int kWindowCol = 14;
constexpr int kWindowRow = 10;
// The fixture creates the window with 12, 8, 50, 13: the text starts two columns in, at 14, and is
// 50 - 4 = 46 wide. Long paths in the expected rows are cut at this width.
constexpr int kWindowColumns = 46;
constexpr int kWindowRows = 10;

// Carries the pattern the simulated radio accepts unless a test gives it another.
const AccessSetting kValidAccess{AccessSetting::State::kValid, kDefaultAccessPattern};
// Longer than a row of the window, and named where the window is well filled.
const std::string kLongBackup = "/home/technician/.local/state/pelkova/backups/20240517-103000-before-program.DAT";

// The rows a path takes in the window.
std::vector<std::string> PathRows(const std::string& path) {
  // Cut at the full width with no regard to slashes: kLongBackup has 80 characters and gives rows
  // of 46 and 34.
  std::vector<std::string> rows;
  for (size_t at = 0; at < path.size(); at += kWindowColumns) rows.push_back(path.substr(at, kWindowColumns));
  return rows;
}

// For a text of nothing but spaces the search gives npos, and npos + 1 wraps to 0, so the whole
// text is erased.
std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A repeatable image: the same seed gives the same bytes. The counts go in after the random bytes,
// because the image's size follows from them, and the checksum last, because it must match the
// bytes as they finally stand.
RadioImage MakeImage(int channels, int groups, unsigned seed) {
  RadioImage image;
  std::mt19937 random(seed);
  // 2016 bytes are 63 blocks of 32, as much as the largest run here carries.
  for (size_t i = 0; i < 2016; ++i) image[i] = static_cast<uint8_t>(random());
  image[header::kChannelCount.offset] = static_cast<uint8_t>(channels);
  image[header::kGroupCount.offset] = static_cast<uint8_t>(groups);
  image.ComputeChecksum(true);
  return image;
}

// The screen as it stood while the program waited.
struct Frame {
  std::vector<std::string> rows;  // the link window's rows, down to the last one written
  std::string status;
  bool window_shown;
};

// Holds one screen, one image and one simulated radio, which the links made by MakeLink share. The
// screen starts with the main status and a hidden cursor, so that a test can tell whether a run
// put both back.
class RadioLinkTest : public ::testing::Test {
 protected:
  RadioLinkTest() {
    // A leading \r\n puts a message on a row of its own. Message 104 leaves five columns free
    // before its word, and the progress figure is written into them: "  0% completed".
    messages_.Load({{11, "Message"},
                    {73, "Wrong checksum."},
                    {80, "main status"},
                    {85, "transfer status"},
                    {86, "end status"},
                    {100, "Connecting..."},
                    {101, "\r\nReading..."},
                    {102, "\r\nProgramming..."},
                    {104, "\r\n     completed"},
                    {133, "\r\nRead done."},
                    {134, "\r\nProgrammed."},
                    {140, "\r\nSpace or Esc."},
                    {141, "\r\nLink failed."},
                    {145, "\r\nToo large."},
                    {159, "Discard the changes?"},
                    {200, "\r\nAccess unset."},
                    {201, "\r\nAccess malformed."},
                    {202, "\r\nSet it, for example X."},
                    {203, "\r\nCannot open"},
                    {204, "\r\nNo answer at all."},
                    {205, "\r\nAccess refused."},
                    {206, "\r\nStopped answering."},
                    {208, "\r\nError code "},
                    {210, "\r\nNo radio data."},
                    {211, "\r\nAt identification."},
                    {212, "\r\nAt access check."},
                    {213, "\r\nAt block "},
                    {port_message::kPortsHere, "Ports here:"},
                    {port_message::kNoPorts, "No ports."},
                    {port_message::kUseOne, "Set"},
                    {port_message::kInUseBy, "Held by process"},
                    {kTraceUnwritableMessage, "Trace unwritable:"},

                    {840, "\r\nNo folder."},
                    {841, "\r\nNo backup in"},
                    {842, "\r\nSet it or off."},
                    {844, "\r\nDiffers at byte "},
                    {845, "\r\nOld contents:"},
                    {848, "\r\nWritten "},
                    {849, "\r\nBackup:"}});
    status_.SetStatus(80, 80);
    windows_.HideCursor();
    // The day that programming stamps into the image; the tests compare with 17 May 2024.
    link_.clock.Set({2024, 5, 17, 10, 30, 0, 0});
    // Keys are waited for in two ways: the end of a run waits through the driver's hooks, a
    // message box through the console. Both lead to NextKey, so their frames stand in key_frames_
    // in the order they were shown.
    link_.on_key_wait = [this] { NextKey(); };
    // Frames taken while the transfer itself is waiting; they show the window in the middle of a
    // run.
    link_.on_idle = [this] { link_frames_.push_back(Capture()); };
    console_.SetWaitHook([this](const WaitRequest&) { return NextKey(); });
  }

  // Reads the screen back as text. Empty rows are dropped at the bottom only, so a gap between two
  // messages would still show in a comparison.
  Frame Capture() const {
    Frame frame{{}, TrimRight(console_.Text(0, 24, 40)), box_window_.shown};
    for (int r = 0; r < kWindowRows; ++r) {
      frame.rows.push_back(TrimRight(console_.Text(kWindowCol, kWindowRow + r, kWindowColumns)));
    }
    while (!frame.rows.empty() && frame.rows.back().empty()) frame.rows.pop_back();
    return frame;
  }

  // At each wait for a key: the screen is noted and the next key typed.
  bool NextKey() {
    // Noted before the check for keys, so that the screen of a wait nobody answers is recorded
    // too.
    key_frames_.push_back(Capture());
    if (keys_.empty()) throw ConsoleScriptEnded();
    console_.PushKeyCode(keys_.front());
    keys_.pop_front();
    return true;
  }

  // Fills the radio's whole memory, so the image must have at least as many bytes as that.
  void RadioHolds(const RadioImage& image) {
    std::copy_n(image.Bytes().begin(), link_.radio.Memory().size(), link_.radio.Memory().begin());
  }
  // Compares the 63 blocks that can cross the link; bytes of the image beyond them are not looked
  // at.
  bool SameBlocks(std::span<const uint8_t> a, std::span<const uint8_t> b) const {
    return std::equal(a.begin(), a.begin() + 2016, b.begin());
  }
  // The link refers to the fixture's screen and image_, so two links in one test work on the same
  // image, and the driver must outlive the link. The date to stamp comes from link_.clock even
  // when the driver belongs to another SimulatedLink with its own clock.
  RadioLink MakeLink(AccessSetting access, SerialDriver& driver, LinkBackups backups = {}) {
    return RadioLink({console_, windows_, status_, messages_.Store(), boxes_, edit_, box_window_}, driver, image_,
                     link_.clock, access, std::move(backups));
  }
  // Backups kept here: each image's T bytes, under a path of their own.
  LinkBackups KeptHere(int prepare_error = 0, int save_error = 0) {
    LinkBackups backups{.state = LinkBackups::State::kOn, .folder = "/b"};
    // A value other than 0 here stops a run before it opens the port, while save_error below
    // strikes only when a backup is written.
    backups.prepare = [prepare_error] { return prepare_error; };
    backups.save_image = [this, save_error](BackupKind kind, const RadioImage& image, std::string& path) {
      if (save_error != 0) return save_error;
      // Only TotalSize bytes are kept, not the whole buffer, so a comparison must go by the length
      // of the kept copy.
      kept_.emplace_back(image.Bytes().begin(), image.Bytes().begin() + static_cast<long>(image.TotalSize()));
      // The short path takes one row of the window, the long one two, so both layouts are seen.
      path = kind == BackupKind::kRead ? "/b/read.DAT" : kLongBackup;
      return 0;
    };
    // Fails in every case, so a test with KeptHere that goes as far as a backup must give the
    // radio a proper image.
    backups.save_memory = [](std::span<const uint8_t>, std::string&) { return EIO; };
    return backups;
  }

  // The order matters: members are built from top to bottom, and the later ones take references to
  // the earlier ones, up to radio_link_, which needs the screen, the image and the driver.
  MemoryConsole console_;
  MessageFileFixture messages_;
  WindowManager windows_{console_};
  Window& box_window_ = windows_.CreateWindow(12, 8, 50, 13, "Message");
  StatusLine status_{messages_.Store(), console_.Video(), false};
  EditState edit_;
  HelpViewer help_{windows_, messages_.Store(), status_, edit_};
  KeyReader key_reader_{console_, status_, help_, edit_, {[] {}, [this] { console_.Wait({}); }}};
  MessageBoxes boxes_{windows_, key_reader_, status_, edit_, messages_.Store(), box_window_};
  SimulatedLink link_;
  RadioImage image_ = MakeImage(1, 1, 1);
  RadioLink radio_link_ = MakeLink(kValidAccess, link_.driver);
  std::deque<KeyCode> keys_;
  std::vector<Frame> key_frames_;
  std::vector<Frame> link_frames_;
  std::vector<std::vector<uint8_t>> kept_;
};

TEST_F(RadioLinkTest, AReadShowsItsProgressAndOutcomeUntilSpace) {
  const RadioImage radio_image = MakeImage(120, 1, 2);
  RadioHolds(radio_image);
  // A slow first answer lets the screen be seen during the transfer.
  link_.radio.AddFault(*ParseFault("late-reply,frames=block-number,block=0,delay=100"));
  // One key is enough when the checksum is right; a checksum box would ask for a second one.
  keys_ = {key::kSpace};
  edit_.FieldChanged = true;

  EXPECT_EQ(radio_link_.ReadRadio(0, false), LinkOutcome::kCompleted);

  // The front frame dates from the wait for block 0, when the progress line has been written but
  // no block has come.
  ASSERT_FALSE(link_frames_.empty());
  EXPECT_EQ(link_frames_.front().status, "transfer status");
  EXPECT_EQ(link_frames_.front().rows, (std::vector<std::string>{"Connecting...", "Reading...", "  0% completed"}));
  ASSERT_EQ(key_frames_.size(), 1u);
  EXPECT_EQ(key_frames_[0].rows,
            (std::vector<std::string>{"Connecting...", "Reading...", "100% completed", "Read done.", "Space or Esc."}));
  EXPECT_EQ(key_frames_[0].status, "end status");
  // From here on, what the run changed must be back: the window hidden, the main status shown and
  // the cursor hidden as before.
  EXPECT_FALSE(box_window_.shown);
  EXPECT_EQ(TrimRight(console_.Text(0, 24, 40)), "main status");
  EXPECT_FALSE(windows_.CursorVisible());
  EXPECT_FALSE(edit_.EscapePressed);
  EXPECT_FALSE(edit_.FieldChanged);
  EXPECT_TRUE(SameBlocks(image_.Bytes(), radio_image.Bytes()));
  EXPECT_EQ(radio_link_.LinkAbort(), link_abort::kNone);
}

TEST_F(RadioLinkTest, OnlySpaceOrEscEndTheRunAndEscIsLeftForTheCaller) {
  RadioHolds(MakeImage(1, 1, 3));
  // The first three keys are read and dropped. F1 opens no help, because the end of a run reads
  // the console directly and not through the key reader.
  keys_ = {'x', key::kEnter, key::kF1, key::kEsc};
  EXPECT_EQ(radio_link_.ReadRadio(0, false), LinkOutcome::kCompleted);
  EXPECT_TRUE(edit_.EscapePressed);
  EXPECT_EQ(console_.KeysLeft(), 0u);
  EXPECT_TRUE(keys_.empty());
  keys_ = {key::kSpace};
  EXPECT_EQ(radio_link_.ProgramRadio(0), LinkOutcome::kCompleted);
  // The Esc of the first run is still noted when the second starts, so this shows that Space
  // clears it.
  EXPECT_FALSE(edit_.EscapePressed);
}

TEST_F(RadioLinkTest, UnsavedChangesAreKeptUnlessTheUserAgreesToLoseThem) {
  RadioHolds(MakeImage(1, 1, 4));
  const RadioImage before = image_;
  keys_ = {'n'};
  EXPECT_EQ(radio_link_.ReadRadio(0, true), LinkOutcome::kAbandoned);
  // The question comes before the run: after a no, neither a port was opened nor a frame sent.
  EXPECT_TRUE(link_.ports.Opened().empty());
  EXPECT_TRUE(link_.radio.FrameLog().empty());
  EXPECT_TRUE(std::equal(image_.Bytes().begin(), image_.Bytes().end(), before.Bytes().begin()));
  EXPECT_EQ(key_frames_[0].rows, (std::vector<std::string>{"Discard the changes?"}));

  // The first key answers the question, the second ends the run.
  keys_ = {'y', key::kSpace};
  EXPECT_EQ(radio_link_.ReadRadio(0, true), LinkOutcome::kCompleted);
  EXPECT_TRUE(std::equal(image_.Bytes().begin(), image_.Bytes().begin() + 3 * 32, link_.radio.Memory().begin()));
}

TEST_F(RadioLinkTest, AWrongChecksumIsShownWithTheReceivedAndTheExpectedValue) {
  RadioImage radio_image = MakeImage(120, 1, 5);
  const size_t s = radio_image.ImageSize();
  // Kept before the two bytes are overwritten; it is the value the box must name as expected.
  const uint16_t crc = ReadLittle16(radio_image.Bytes(), s);
  // Shown in the order of the bytes, so 0x12 followed by 0xAB must read "12AB".
  radio_image[s] = 0x12;
  radio_image[s + 1] = 0xAB;
  RadioHolds(radio_image);
  // The first key closes the link window, the second the checksum box that comes after it.
  keys_ = {key::kSpace, key::kSpace};

  EXPECT_EQ(radio_link_.ReadRadio(0, false), LinkOutcome::kCompleted);

  ASSERT_EQ(key_frames_.size(), 2u);
  // Four digits and the closing zero. The low byte is printed first, as the box does: 0x3C5A would
  // read "5A3C".
  char expected[5];
  std::snprintf(expected, sizeof expected, "%02X%02X", crc & 0xFF, crc >> 8);
  EXPECT_EQ(key_frames_[1].rows,
            (std::vector<std::string>{"Wrong checksum.", "received : 12AB", std::string("expected : ") + expected}));
  // The box leaves the right checksum in the image, so a second check passes.
  EXPECT_EQ(ReadLittle16(image_.Bytes(), s), crc);
  EXPECT_TRUE(image_.ComputeChecksum(false));
}

// Blank memory answers every frame and has a checksum of zero that
// "verifies"; what it holds is no image, and none of it may come in.
TEST_F(RadioLinkTest, ARadioThatHoldsNoImageIsALinkFailureThatLeavesTheImageAsItWas) {
  for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
    SCOPED_TRACE(static_cast<int>(fill));
    SimulatedLink link;
    link.on_key_wait = [this] { NextKey(); };
    std::fill(link.radio.Memory().begin(), link.radio.Memory().end(), fill);
    RadioLink run = MakeLink(kValidAccess, link.driver);
    const RadioImage before = image_;
    key_frames_.clear();
    keys_ = {key::kSpace};  // a checksum box would want a second key
    // Set anew for each fill value, because only a completed read clears it.
    edit_.FieldChanged = true;
    EXPECT_EQ(run.ReadRadio(0, false), LinkOutcome::kNoRadioData);
    // The abort code is that of a plain link failure; only the outcome tells that the radio held
    // no image.
    EXPECT_EQ(run.LinkAbort(), link_abort::kLinkFailure);
    ASSERT_EQ(key_frames_.size(), 1u);
    // The figure reaches 100%: every block came across, and the content was refused after that.
    EXPECT_EQ(key_frames_[0].rows, (std::vector<std::string>{"Connecting...", "Reading...", "100% completed",
                                                             "Link failed.", "No radio data.", "Space or Esc."}));
    EXPECT_TRUE(std::equal(image_.Bytes().begin(), image_.Bytes().end(), before.Bytes().begin()));
    EXPECT_TRUE(edit_.FieldChanged) << "nothing was read";
  }
}

TEST_F(RadioLinkTest, WithoutAValidAccessSettingNoRunStartsAndTheWindowSaysWhatToSet) {
  struct Case {
    AccessSetting::State state;
    std::string cause;
  };
  for (const Case& c : {Case{AccessSetting::State::kUnset, "Access unset."},
                        Case{AccessSetting::State::kMalformed, "Access malformed."}}) {
    SCOPED_TRACE(c.cause);
    RadioLink link = MakeLink({c.state, {}}, link_.driver);
    key_frames_.clear();
    // One key for the read and one for the programming, each of which ends in a window of its own.
    keys_ = {key::kSpace, key::kSpace};
    EXPECT_EQ(link.ReadRadio(0, false), LinkOutcome::kLinkFailure);
    EXPECT_EQ(link.ProgramRadio(0), LinkOutcome::kLinkFailure);
    ASSERT_EQ(key_frames_.size(), 2u);
    // Both runs stop while connecting, so neither "Reading..." nor "Programming..." appears and
    // the rows are the same.
    for (const Frame& frame : key_frames_) {
      EXPECT_EQ(frame.rows, (std::vector<std::string>{"Connecting...", "Link failed.", c.cause,
                                                      "Set it, for example X.", "Space or Esc."}));
    }
    EXPECT_TRUE(link_.ports.Opened().empty());
    EXPECT_EQ(link.LinkAbort(), link_abort::kLinkFailure);
  }
}

TEST_F(RadioLinkTest, ARadioThatNeverAnswersOrRefusesThePatternIsToldApart) {
  struct Case {
    const char* fault;  // nothing: the radio wants another pattern
    std::vector<std::string> rows;
  };
  // The last row of each case names the step: a silent radio stops the run at identification,
  // while one that wants another pattern has identified itself and refuses at the access check
  // after it.
  const std::vector<Case> cases{
      {"lost-reply,times=forever", {"Connecting...", "Link failed.", "No answer at all.", "At identification."}},
      {nullptr, {"Connecting...", "Link failed.", "Access refused.", "At access check."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault != nullptr ? c.fault : "wrong pattern");
    testing::RadioSettings settings;
    if (c.fault == nullptr) settings.access_pattern = {9, 9, 9, 9, 9, 9};
    // Built anew for each case, because the settings go in at construction and a fault that lasts
    // forever would spoil the next case.
    SimulatedLink link(settings);
    link.on_key_wait = [this] { NextKey(); };
    if (c.fault != nullptr) link.radio.AddFault(*ParseFault(c.fault));
    RadioLink run = MakeLink(kValidAccess, link.driver);
    key_frames_.clear();
    keys_ = {key::kSpace};
    EXPECT_EQ(run.ProgramRadio(0), LinkOutcome::kLinkFailure);
    std::vector<std::string> rows = c.rows;
    rows.push_back("Space or Esc.");
    ASSERT_EQ(key_frames_.size(), 1u);
    EXPECT_EQ(key_frames_[0].rows, rows);
  }
}

TEST_F(RadioLinkTest, AMissingDeviceEndsTheRunAtOnceNamingTheDeviceTheReasonAndThePortsThereAre) {
  const testing::TempDirectory directory;
  const std::string missing = directory.Join("no-such-port");
  // An empty host, so that the advice does not depend on the ports of the machine the test runs
  // on.
  testing::SerialTree host(directory.Path() / "host");
  DeviceSerialPorts devices;
  // All four choices name the same absent device. The port number in the message thus comes from
  // the choice alone: 2 gives COM3.
  SerialDriver driver(devices, link_.clock, {missing, missing, missing, missing},
                      {[] {},
                       [this](const WaitRequest& request) {
                         // The default request of the wait for a key carries -1. A wait with a
                         // time limit, such as one before another try, would fail here.
                         ASSERT_EQ(request.timeout_ms, -1);
                         NextKey();
                       }},
                      {.roots = host.Roots(), .trace_path = {}});
  RadioLink link = MakeLink(kValidAccess, driver);
  const RadioImage before = image_;
  keys_ = {key::kSpace};
  const uint64_t start = link_.clock.MonotonicNanoseconds();
  EXPECT_EQ(link.ProgramRadio(2), LinkOutcome::kLinkFailure);
  // No time passed on the clock, so a device that is not there is not tried again.
  EXPECT_EQ(link_.clock.MonotonicNanoseconds(), start);
  // The path takes as many rows as it needs.
  std::vector<std::string> rows{"Connecting...", "Link failed.", "Cannot open COM3:"};
  for (size_t at = 0; at < missing.size(); at += kWindowColumns) rows.push_back(missing.substr(at, kWindowColumns));
  rows.insert(rows.end(), {"No such file or directory.", "No ports.", "Space or Esc."});
  EXPECT_EQ(key_frames_[0].rows, rows);
  EXPECT_TRUE(std::equal(image_.Bytes().begin(), image_.Bytes().end(), before.Bytes().begin()));

  // A port the user could name instead.
  host.AddUsbPort("ttyUSB0", "1-2", {0x1a86, 0x7523, "", ""}, "ch341-uart");
  // The same link is used again: the ports are looked up at the time of the failure, so the one
  // added since then is found.
  keys_ = {key::kSpace};
  EXPECT_EQ(link.ProgramRadio(2), LinkOutcome::kLinkFailure);
  const std::vector<std::string>& shown = key_frames_.back().rows;
  ASSERT_GE(shown.size(), 3u);
  // The two rows just before the closing prompt, which is the last row and is left out.
  EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end() - 1),
            (std::vector<std::string>{"Ports here: ttyUSB0.", "Set PELKOVA_COM3=ttyUSB0."}));
}

TEST_F(RadioLinkTest, APortHeldByAnotherProgramIsRefusedNamingTheHolder) {
  testing::PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  DeviceSerialPorts devices;
  int error = 0;
  // Must stay alive until the run is over, since it is what keeps the port busy.
  const std::unique_ptr<SerialPort> held = devices.Open(pty.DevicePath(), error);
  ASSERT_NE(held, nullptr);
  SerialDriver driver(devices, link_.clock, {pty.DevicePath(), "", "", ""},
                      {[] {}, [this](const WaitRequest&) { NextKey(); }});
  RadioLink link = MakeLink(kValidAccess, driver);
  keys_ = {key::kSpace};
  EXPECT_EQ(link.ReadRadio(0, false), LinkOutcome::kLinkFailure);
  // The holder is this very process, so the expected name and number are its own.
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  const std::vector<std::string>& rows = key_frames_[0].rows;
  // Rows 0 to 3 are the connecting text, the failure, the port and its path; the reason and the
  // holder follow.
  EXPECT_EQ(rows.at(4), "Device or resource busy.");
  EXPECT_EQ(rows.at(5), "Held by process " + std::to_string(getpid()) + " (" + name + ").");
  EXPECT_TRUE(pty.Receive(10).empty()) << "nothing went out on the held port";
}

TEST_F(RadioLinkTest, ControlCharactersInADevicePathAreShownNotObeyed) {
  // The asterisk ends the hex escape, so the path holds one escape character and one carriage
  // return. Each must appear as a question mark.
  SerialDriver driver(link_.ports, link_.clock, {"/dev/\x1b*odd\r", "", "", ""},
                      {[] {}, [this](const WaitRequest&) { NextKey(); }});
  RadioLink link = MakeLink(kValidAccess, driver);
  keys_ = {key::kSpace};
  EXPECT_EQ(link.ReadRadio(0, false), LinkOutcome::kLinkFailure);
  EXPECT_EQ(key_frames_[0].rows.at(2), "Cannot open COM1:");
  EXPECT_EQ(key_frames_[0].rows.at(3), "/dev/?*odd?");
  // Had the carriage return or the escape been obeyed, text could have landed on a row already
  // written.
  EXPECT_EQ(key_frames_[0].rows.at(0), "Connecting...");
}

TEST_F(RadioLinkTest, EachRunIsTracedUnderItsKind) {
  const testing::TempDirectory directory;
  const std::string trace = directory.Join("link.trace");
  SimulatedLink traced({}, testing::kSimulatedPaths[0], {.roots = {}, .trace_path = trace});
  traced.clock.Set({2024, 5, 17, 10, 30, 0, 0});
  traced.on_key_wait = [this] { NextKey(); };
  // The temporary image lives until the end of the whole statement, so the copy may read from it.
  std::copy_n(MakeImage(1, 1, 12).Bytes().begin(), traced.radio.Memory().size(), traced.radio.Memory().begin());
  RadioLink link = MakeLink(kValidAccess, traced.driver);
  keys_ = {key::kSpace, key::kSpace};
  EXPECT_EQ(link.ReadRadio(0, false), LinkOutcome::kCompleted);
  EXPECT_EQ(link.ProgramRadio(0), LinkOutcome::kCompleted);
  std::ifstream file(trace);
  std::vector<std::string> headers;
  for (std::string line; std::getline(file, line);) {
    // Lines within a run begin with a space, so what is left is one header for each run. Two of
    // them show that the second run adds to the file and does not replace it.
    if (!line.starts_with(" ")) headers.push_back(line);
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"2024-05-17 10:30:00 read COM1 /sim/com1 -> /sim/com1",
                                               "2024-05-17 10:30:00 program COM1 /sim/com1 -> /sim/com1"}));
}

TEST_F(RadioLinkTest, ATraceThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  const testing::TempDirectory directory;
  // The directory is not created, so opening the file fails with "No such file or directory".
  const std::string trace = directory.Join("no-such-directory/link.trace");
  SimulatedLink traced({}, testing::kSimulatedPaths[0], {.roots = {}, .trace_path = trace});
  traced.on_key_wait = [this] { NextKey(); };
  std::copy_n(MakeImage(1, 1, 12).Bytes().begin(), traced.radio.Memory().size(), traced.radio.Memory().begin());
  RadioLink link = MakeLink(kValidAccess, traced.driver);
  keys_ = {key::kSpace};
  EXPECT_EQ(link.ReadRadio(0, false), LinkOutcome::kCompleted);
  std::vector<std::string> expected{"Connecting..."};
  // The length of the temporary path varies, so the rows are worked out with the same wrapping as
  // the window uses and not written down.
  const std::vector<std::string> notice =
      WrapToRows("Trace unwritable: " + trace + ": No such file or directory.", kWindowColumns);
  expected.insert(expected.end(), notice.begin(), notice.end());
  expected.insert(expected.end(), {"Reading...", "100% completed", "Read done.", "Space or Esc."});
  EXPECT_EQ(key_frames_[0].rows, expected);
}

TEST_F(RadioLinkTest, ThePortIsTheConfiguredChoice) {
  // The radio answers on the third path only; the other choices lead to ports that cannot be
  // opened.
  SimulatedLink com3({}, testing::kSimulatedPaths[2]);
  com3.on_key_wait = [this] { NextKey(); };
  const RadioImage radio_image = MakeImage(1, 1, 11);
  std::copy_n(radio_image.Bytes().begin(), com3.radio.Memory().size(), com3.radio.Memory().begin());
  RadioLink link = MakeLink(kValidAccess, com3.driver);
  keys_ = {key::kSpace, key::kSpace};
  EXPECT_EQ(link.ReadRadio(6, false), LinkOutcome::kCompleted);  // (6 AND 3) + 1
  EXPECT_EQ(link.ReadRadio(1, false), LinkOutcome::kLinkFailure);
  // The list has the failed attempt too, so it shows which path each choice led to.
  EXPECT_EQ(com3.ports.Opened(), (std::vector<std::string>{"/sim/com3", "/sim/com2"}));
  EXPECT_EQ(key_frames_[1].rows[2], "Cannot open COM2:");
  EXPECT_EQ(key_frames_[1].rows[3], "/sim/com2");
}

TEST_F(RadioLinkTest, ProgrammingStampsTodayAndTheChecksumAndSendsEveryBlock) {
  image_ = MakeImage(120, 1, 7);
  // Changed after MakeImage stored the checksum, so the run has to compute a new one over the
  // bytes it sends.
  image_[0] = 0;
  image_[1] = 0;
  keys_ = {key::kSpace};
  edit_.FieldChanged = true;

  EXPECT_EQ(radio_link_.ProgramRadio(0), LinkOutcome::kCompleted);

  // The year counts from 1980, so 44 stands for 2024; the 17 and the 5 are day and month.
  EXPECT_EQ(header::kDate.Read(image_.Bytes()), PackDate({0, 0, 0, 17, 5, 44}));
  EXPECT_TRUE(image_.ComputeChecksum(false));
  EXPECT_TRUE(SameBlocks(link_.radio.Memory(), image_.Bytes()));
  // This link has no backups and writes all 63 blocks, whereas a run with backups writes just
  // those that differ.
  EXPECT_EQ(link_.radio.StoredBlocks().size(), 63u);
  EXPECT_EQ(key_frames_[0].rows, (std::vector<std::string>{"Connecting...", "Programming...", "100% completed",
                                                           "Programmed.", "Written 63 of 63.", "Space or Esc."}));
  EXPECT_FALSE(edit_.FieldChanged);
}

TEST_F(RadioLinkTest, ASafeRunKeepsWhatTheRadioHeldWritesWhatDiffersAndSaysBoth) {
  const RadioImage held = MakeImage(120, 1, 12);
  RadioHolds(held);
  image_ = held;
  // Flips one bit at offset 10 * 32 + 7 = 327, in block 10, counted from 0.
  image_[10 * 32 + 7] ^= 0x01;  // the one field edited
  RadioLink link = MakeLink(kValidAccess, link_.driver, KeptHere());
  keys_ = {key::kSpace};

  EXPECT_EQ(link.ProgramRadio(0), LinkOutcome::kCompleted);

  ASSERT_EQ(kept_.size(), 1u);
  // The kept copy must equal what the radio held before, without the flipped bit and the new date.
  EXPECT_TRUE(std::equal(kept_[0].begin(), kept_[0].end(), held.Bytes().begin())) << "the radio before the run";
  // The edited byte accounts for block 10 alone. The stamped date changes block 0 and the new
  // checksum block 62, hence 3 of 63.
  EXPECT_EQ(link_.radio.StoredBlocks(), (std::vector<int>{0, 10, 62})) << "date, field, checksum";
  EXPECT_TRUE(SameBlocks(link_.radio.Memory(), image_.Bytes()));
  std::vector<std::string> rows{"Connecting...", "Programming...",   "100% completed",
                                "Programmed.",   "Written 3 of 63.", "Backup:"};
  for (const std::string& row : PathRows(kLongBackup)) rows.push_back(row);
  rows.push_back("Space or Esc.");
  EXPECT_EQ(key_frames_[0].rows, rows);
}

TEST_F(RadioLinkTest, ARadioThatStoresAWrongByteFailsTheReadBackWhichNamesTheByteAndTheBackup) {
  RadioHolds(MakeImage(120, 1, 13));
  image_ = MakeImage(120, 1, 14);
  // The radio stores one byte wrongly and answers as usual, so only the read-back can notice it.
  link_.radio.AddFault(*ParseFault("wrong-store,block=10,byte=3"));
  RadioLink link = MakeLink(kValidAccess, link_.driver, KeptHere());
  keys_ = {key::kSpace};
  edit_.FieldChanged = true;

  EXPECT_EQ(link.ProgramRadio(0), LinkOutcome::kLinkFailure);

  const std::vector<std::string>& rows = key_frames_[0].rows;
  ASSERT_GE(rows.size(), 3u);
  // The byte is counted from the start of the image, 10 * 32 + 3 = 323, while blocks are shown
  // from 1, so block 10 appears as 11.
  std::vector<std::string> expected{"Link failed.", "Differs at byte 323 (block 11).", "Old contents:"};
  for (const std::string& row : PathRows(kLongBackup)) expected.push_back(row);
  expected.push_back("Space or Esc.");
  // Skips the connecting text, the programming text and the progress line.
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 3, rows.end()), expected);
  EXPECT_TRUE(edit_.FieldChanged) << "what was sent did not arrive";
}

TEST_F(RadioLinkTest, WithoutABackupsFolderThatCanBeWrittenNoRunStarts) {
  struct Case {
    LinkBackups backups;
    std::vector<std::string> cause;
  };
  // In the first case a folder is set but preparing it fails, so the window names it and the
  // reason; in the second there is no folder to name.
  const std::vector<Case> cases{
      {KeptHere(EACCES), {"No backup in", "/b", "Permission denied.", "Set it or off."}},
      {{.state = LinkBackups::State::kNoFolder}, {"No folder.", "Set it or off."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause.front());
    RadioLink link = MakeLink(kValidAccess, link_.driver, c.backups);
    key_frames_.clear();
    keys_ = {key::kSpace, key::kSpace};
    EXPECT_EQ(link.ReadRadio(0, false), LinkOutcome::kLinkFailure);
    EXPECT_EQ(link.ProgramRadio(0), LinkOutcome::kLinkFailure);
    std::vector<std::string> rows{"Connecting...", "Link failed."};
    rows.insert(rows.end(), c.cause.begin(), c.cause.end());
    rows.push_back("Space or Esc.");
    ASSERT_EQ(key_frames_.size(), 2u);
    for (const Frame& frame : key_frames_) EXPECT_EQ(frame.rows, rows);
    // The folder is dealt with before the port, so the radio is not touched by a run that could
    // not keep a backup.
    EXPECT_TRUE(link_.ports.Opened().empty());
  }
}

TEST_F(RadioLinkTest, AReadNamesItsBackupOrSaysWhyThereIsNone) {
  const RadioImage radio_image = MakeImage(3, 1, 15);
  RadioHolds(radio_image);
  RadioLink kept = MakeLink(kValidAccess, link_.driver, KeptHere());
  // Preparing the folder succeeds and saving fails, which is known only when the image has already
  // come in. The read therefore completes and the window gives the reason.
  RadioLink not_kept = MakeLink(kValidAccess, link_.driver, KeptHere(0, ENOSPC));
  keys_ = {key::kSpace, key::kSpace};

  EXPECT_EQ(kept.ReadRadio(0, false), LinkOutcome::kCompleted);
  EXPECT_EQ(not_kept.ReadRadio(0, false), LinkOutcome::kCompleted) << "the image came in all the same";

  const std::vector<std::string> top{"Connecting...", "Reading...", "100% completed", "Read done."};
  std::vector<std::string> rows = top;
  rows.insert(rows.end(), {"Backup:", "/b/read.DAT", "Space or Esc."});
  EXPECT_EQ(key_frames_.at(0).rows, rows);
  rows = top;
  // The hint to set the folder or turn backups off is absent here; it belongs to a run that was
  // refused.
  rows.insert(rows.end(), {"No backup in", "/b", "No space left on device.", "Space or Esc."});
  EXPECT_EQ(key_frames_.at(1).rows, rows);
  // One copy from two reads: the failing save returns before it keeps anything.
  ASSERT_EQ(kept_.size(), 1u);
  EXPECT_TRUE(std::equal(kept_[0].begin(), kept_[0].end(), radio_image.Bytes().begin()));
}

TEST_F(RadioLinkTest, AnImageOf2000BytesOrMoreIsRefusedAndLeftAsItWas) {
  image_ = MakeImage(121, 1, 8);  // T = 2002
  const RadioImage before = image_;
  keys_ = {key::kSpace};
  EXPECT_EQ(radio_link_.ProgramRadio(0), LinkOutcome::kTooLarge);
  EXPECT_EQ(radio_link_.LinkAbort(), link_abort::kTooLarge);
  // There is no "Programming..." row, because that text is written only once the blocks are about
  // to go.
  EXPECT_EQ(key_frames_[0].rows, (std::vector<std::string>{"Connecting...", "Too large.", "Space or Esc."}));
  // The refusal comes before the stamping, so not even the date and checksum have changed.
  EXPECT_TRUE(std::equal(image_.Bytes().begin(), image_.Bytes().end(), before.Bytes().begin()));
  EXPECT_TRUE(link_.radio.StoredBlocks().empty());
  EXPECT_EQ(link_.radio.Controls(), (std::vector<uint8_t>{0x04}));
}

TEST_F(RadioLinkTest, AFailedProgrammingSaysSoAndChangesOnlyTheDateAndChecksum) {
  image_ = MakeImage(120, 1, 9);
  RadioImage expected = image_;
  // The date goes in first and the checksum after it, because the checksum has to cover the new
  // date.
  header::kDate.Write(expected.Bytes(), PackDate({0, 0, 0, 17, 5, 44}));
  expected.ComputeChecksum(true);
  struct Case {
    const char* fault;
    std::string cause;
    std::string step;
  };
  // Blocks in a fault count from 0 and those on the screen from 1, so block 5 is reported as 6 of
  // 63. The first fault leaves writes unanswered; the second answers with an error code, which the
  // window shows.
  for (const Case& c :
       {Case{"lost-reply,frames=data-write,block=5,times=forever", "Stopped answering.", "At block 6 of 63."},
        Case{"error-reply,frames=block-number,block=7,times=3,code=17", "Error code 17.", "At block 8 of 63."}}) {
    SCOPED_TRACE(c.fault);
    SimulatedLink link;
    link.on_key_wait = [this] { NextKey(); };
    link.clock.Set({2024, 5, 17, 10, 30, 0, 0});
    link.radio.AddFault(*ParseFault(c.fault));
    RadioLink run = MakeLink(kValidAccess, link.driver);
    key_frames_.clear();
    keys_ = {key::kSpace};
    EXPECT_EQ(run.ProgramRadio(0), LinkOutcome::kLinkFailure);
    const std::vector<std::string>& rows = key_frames_[0].rows;
    // Three rows up to the progress line and the four compared below.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 3, rows.end()),
              (std::vector<std::string>{"Link failed.", c.cause, c.step, "Space or Esc."}));
    // Holds in both rounds: the second starts from the image the first one stamped, and the same
    // date and checksum give the same bytes again.
    EXPECT_TRUE(std::equal(image_.Bytes().begin(), image_.Bytes().end(), expected.Bytes().begin()));
  }
}

TEST_F(RadioLinkTest, AFailedReadShowsNoChecksumMessage) {
  RadioHolds(MakeImage(120, 1, 10));
  // Blocks 0 to 8 arrive and the radio falls silent at block 9, shown as the tenth.
  link_.radio.AddFault(*ParseFault("hang-up,frames=data-read,block=9"));
  keys_ = {key::kSpace};  // a checksum box would want a second key
  const RadioImage before = image_;
  EXPECT_EQ(radio_link_.ReadRadio(0, false), LinkOutcome::kLinkFailure);
  // A single wait for a key means that no checksum box followed the link window.
  EXPECT_EQ(key_frames_.size(), 1u);
  EXPECT_EQ(key_frames_[0].rows.at(3), "Link failed.");
  EXPECT_EQ(key_frames_[0].rows.at(4), "Stopped answering.");
  EXPECT_EQ(key_frames_[0].rows.at(5), "At block 10 of 63.");
  EXPECT_TRUE(std::equal(image_.Bytes().begin(), image_.Bytes().end(), before.Bytes().begin()))
      << "the nine blocks that came stay out of the image";
}

}  // namespace
}  // namespace pelkova
