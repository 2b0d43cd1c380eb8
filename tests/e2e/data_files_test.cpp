// The real program in a real terminal: data files saved with F2 and loaded
// with F3 through the file list, a damaged file refused, the configuration
// screen, and the search mask kept from one start to the next.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "platform/byte_order.h"
#include "tests/support/program_session.h"
#include "tests/support/sample_images.h"
#include "tests/support/screen_capture.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::ProgramSession;

const std::string kProgram = std::string(PELKOVA_BIN_DIR) + "/pelkova";
// Field 2, the radio ID, stands in this row of the front page.
constexpr int kRadioIdRow = 6;
// The name field of the data file dialog: row and column on the screen.
constexpr int kNameRow = 7;
constexpr size_t kNameColumn = 24;

// A data file of a fresh image with the given radio ID.
std::vector<uint8_t> DataFileWithRadioId(uint16_t id) {
  // The file comes from the program's own encoder, so it loads as it stands. The test of a damaged
  // file starts from such bytes and changes one bit.
  FieldMaskBits mask{};
  const RadioImage image = testing::FreshImageWithRadioId(id, mask);
  return EncodeDataFile(image, mask);
}

// Row r of the screen, 80 columns, with every character beyond ASCII shown as '#'.
std::string Row(TmuxSession& session, int row) {
  std::string text;
  // One character of the screen becomes one char, so an index into the row is a screen column. In
  // UTF-8 a frame character takes three bytes and would shift whatever stands to its right.
  for (char32_t c : testing::CaptureRow(session.Capture(), row)) text += c < 128 ? static_cast<char>(c) : '#';
  // A captured row may be shorter than the screen; the padding keeps substr at a fixed column from
  // throwing.
  text.resize(std::max<size_t>(text.size(), 80), ' ');
  return text;
}

// Takes a new capture at each try and ignores the one passed in, because Row does its own
// capturing.
bool RowShows(TmuxSession& session, int row, const std::string& text) {
  return session.WaitUntil([&](const std::string&) { return Row(session, row).find(text) != std::string::npos; });
}

// Searches the whole screen and is true at once if the text was never there. Callers therefore
// wait for the text to appear before they send the key that should remove it.
bool Gone(TmuxSession& session, const std::string& text) {
  return session.WaitUntil([&](const std::string& screen) { return screen.find(text) == std::string::npos; });
}

class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // program_ is a member and is built before SetUp runs, so without tmux it could not have
    // started. The skip has to come first, or the next line would report a failure.
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(program_.Started()) << program_.Error();
  }

  const fs::path& Dir() const { return program_.Directory().Path(); }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) { program_.Directory().WriteFile(name, bytes); }
  std::vector<uint8_t> Read(const std::string& name) const { return program_.Directory().ReadFile(name); }
  // Waits for the full size and not just for the name, since a file can be seen while it is still
  // being written. The error_code form reports a file that does not exist yet without throwing,
  // and the wait goes on.
  bool FileAppears(const std::string& name, size_t size) {
    return program_.Session().WaitUntil([&](const std::string&) {
      std::error_code error;
      return fs::file_size(Dir() / name, error) == size && !error;
    });
  }
  TmuxSession& Session() { return program_.Session(); }

  ProgramSession program_{kProgram, {}};
};

TEST_F(DataFilesTest, F2SavesUnderTheTypedNameAndAsksBeforeOverwriting) {
  Session().SendKeys({"F2"});
  ASSERT_TRUE(Session().WaitForText("File name")) << program_.Error();
  Session().SendText("ONE.DAT");
  Session().SendKeys({"Enter"});
  ASSERT_TRUE(FileAppears("ONE.DAT", 94)) << program_.Error();
  EXPECT_EQ(Read("ONE.DAT")[11], 0);
  ASSERT_TRUE(Gone(Session(), "File name"));

  // A new radio ID, then F2 again: the field offers the name used last.
  Session().SendKeys({"Down"});
  Session().SendText("4321");
  // Sent without Enter after the digits, so the value being typed must be taken into the image
  // before it is saved.
  Session().SendKeys({"F2"});
  ASSERT_TRUE(RowShows(Session(), kNameRow, "ONE.DAT")) << program_.Error();
  Session().SendKeys({"Enter"});
  ASSERT_TRUE(Session().WaitForText("already exists")) << program_.Error();
  Session().SendKeys({"y"});
  // The old and the new file are both 94 bytes long, so the size cannot show that the overwrite
  // happened; the content can. The ID is stored high byte first: 4321 is 0x10E1, so offset 14
  // holds 0x10 and offset 15 holds 0xE1.
  ASSERT_TRUE(Session().WaitUntil([&](const std::string&) { return ReadBig16(Read("ONE.DAT"), 12 + 2) == 4321; }))
      << program_.Error();
  EXPECT_EQ(Read("ONE.DAT").size(), 94u);
  EXPECT_TRUE(program_.Quit()) << "saved: no question about unsaved changes";
}

TEST_F(DataFilesTest, F3ListsTheMatchingFilesAndLoadsThePickedOne) {
  Put("ALPHA.DAT", DataFileWithRadioId(1111));
  Put("BETA.DAT", DataFileWithRadioId(2222));
  Put("NOTES.TXT", {1, 2, 3});
  Session().SendKeys({"F3"});
  ASSERT_TRUE(Session().WaitForText("File name")) << program_.Error();
  Session().SendText("*.DAT");
  Session().SendKeys({"Enter"});
  ASSERT_TRUE(Session().WaitForText("BETA.DAT")) << program_.Error();
  EXPECT_NE(Session().Capture().find("ALPHA.DAT"), std::string::npos);
  // Leaves the extension out, so the name would also be found if the list showed the two parts
  // separately.
  EXPECT_EQ(Session().Capture().find("NOTES"), std::string::npos);
  // ALPHA.DAT comes first in the list, and one step to the right reaches BETA.DAT. The ID 2222 on
  // the front page then proves which file was loaded.
  Session().SendKeys({"Right"});
  Session().SendKeys({"Enter"});
  ASSERT_TRUE(RowShows(Session(), kRadioIdRow, "2222")) << program_.Error();
  EXPECT_EQ(Session().Capture().find("ALPHA.DAT"), std::string::npos) << "the list is closed";
  EXPECT_TRUE(program_.Quit()) << "just loaded: no question about unsaved changes";
}

TEST_F(DataFilesTest, ADamagedFileIsRefusedAndChangesNothing) {
  // Loaded first so that there is something to lose: 2222 must still stand after the refusal, and
  // a partly loaded file could show 1111.
  Put("GOOD.DAT", DataFileWithRadioId(2222));
  std::vector<uint8_t> bad = DataFileWithRadioId(1111);
  // One flipped bit leaves the length as it was, so the file has to be refused for its content.
  bad[40] ^= 0x01;
  Put("BAD.DAT", bad);
  Session().SendKeys({"F3"});
  ASSERT_TRUE(Session().WaitForText("File name")) << program_.Error();
  Session().SendText("GOOD.DAT");
  Session().SendKeys({"Enter"});
  ASSERT_TRUE(RowShows(Session(), kRadioIdRow, "2222")) << program_.Error();

  Session().SendKeys({"F3"});
  ASSERT_TRUE(Session().WaitForText("File name")) << program_.Error();
  Session().SendText("BAD.DAT");
  Session().SendKeys({"Enter"});
  ASSERT_TRUE(Session().WaitForText("could not be loaded")) << program_.Error();
  Session().SendKeys({"Space"});
  ASSERT_TRUE(Gone(Session(), "could not be loaded")) << program_.Error();
  // Read once the message has gone, so the row shows the front page again.
  EXPECT_NE(Row(Session(), kRadioIdRow).find("2222"), std::string::npos) << program_.Error();
  EXPECT_TRUE(program_.Quit());
}

TEST_F(DataFilesTest, F10EditsAndSavesTheConfiguration) {
  Session().SendKeys({"F10"});
  ASSERT_TRUE(Session().WaitForText("Program configuration")) << program_.Error();
  Session().SendText("4321");
  Session().SendKeys({"F2"});
  ASSERT_TRUE(Session().WaitForText("Configuration parameters saved.")) << program_.Error();
  const std::vector<uint8_t> saved = Read("PELKOVA.CFG");
  ASSERT_EQ(saved.size(), 384u);
  // The configuration is little-endian, unlike the radio ID in a data file: 4321 is stored as
  // 0xE1, 0x10 from offset 2.
  EXPECT_EQ(ReadLittle16(saved, 2), 4321);
  // The message has to be dismissed and seen to be gone before Escape is sent, so that Escape
  // reaches the configuration screen.
  Session().SendKeys({"Space"});
  ASSERT_TRUE(Gone(Session(), "Configuration parameters saved.")) << program_.Error();
  Session().SendKeys({"Escape"});
  ASSERT_TRUE(Gone(Session(), "Program configuration")) << program_.Error();
  EXPECT_TRUE(program_.Quit()) << "the configuration is no unsaved change of the radio data";
}

TEST_F(DataFilesTest, ASecondStartOffersTheStoredMask) {
  Put("B1.DAT", DataFileWithRadioId(1111));
  Session().SendKeys({"F3"});
  ASSERT_TRUE(Session().WaitForText("File name")) << program_.Error();
  Session().SendText("B*.DAT");
  Session().SendKeys({"Enter"});
  ASSERT_TRUE(Session().WaitForText("B1.DAT")) << program_.Error();
  // Leaves the list without picking a file: the mask must be remembered although nothing was
  // loaded.
  Session().SendKeys({"Escape"});
  ASSERT_TRUE(Gone(Session(), "File name")) << program_.Error();
  ASSERT_TRUE(program_.Quit());

  TmuxSession::Options options;
  options.command = {kProgram};
  // The same directory as in the first run, so the second start finds what the first one left
  // there.
  options.working_directory = Dir().string();
  TmuxSession again(options);
  ASSERT_TRUE(again.Started()) << again.Error();
  // Waits for the version number on the screen, so that F3 is not sent before the program has
  // drawn it.
  ASSERT_TRUE(again.WaitForText("2.01")) << again.Capture();
  again.SendKeys({"F3"});
  ASSERT_TRUE(again.WaitForText("File name")) << again.Capture();
  // The blank after the mask is part of the comparison: it shows that the field ends there and
  // holds no rest of a longer name.
  EXPECT_EQ(Row(again, kNameRow).substr(kNameColumn, 7), "B*.DAT ") << again.Capture();
  again.SendKeys({"Escape"});
  ASSERT_TRUE(Gone(again, "File name")) << again.Capture();
  // program_ belongs to the first run, so this one is ended by hand: Escape brings the question,
  // and y confirms it.
  again.SendKeys({"Escape"});
  ASSERT_TRUE(again.WaitForText("quit")) << again.Capture();
  again.SendKeys({"y"});
  EXPECT_EQ(again.WaitForExit(), 0) << again.Capture();
}

}  // namespace
}  // namespace pelkova
