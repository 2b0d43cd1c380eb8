// The real program in a real terminal, told to end with kill: a hang-up
// with an edit pending saves it as PELKOVA.SAV and ends with 129, the next
// start offers it; a termination without unsaved work ends with 143 and
// writes nothing; a current directory the user may not write sends the
// work to the backups folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "platform/byte_order.h"
#include "tests/support/forked_check.h"  // kNobody
#include "tests/support/program_copy.h"
#include "tests/support/screen_capture.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_session.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::kNobody;
using testing::ProgramCopy;
using testing::TempDirectory;
using Environment = std::vector<std::pair<std::string, std::string>>;

const std::string kBinDir = PELKOVA_BIN_DIR;
constexpr std::string_view kTitle = "PELKOVA radio programming";
constexpr std::string_view kQuestion = "Load them now? (Y/N)";                        // 364
constexpr std::string_view kUnsavedChanges = "The radio data have unsaved changes.";  // 159
constexpr int kRadioIdRow = 6;                                                        // field 2 on the front page
constexpr size_t kValueColumn = 27;
constexpr size_t kRadioIdOffset = 2;
constexpr size_t kConfigSize = 384;

std::string Row(TmuxSession& session, int row) {
  std::string text;
  for (char32_t c : testing::CaptureRow(session.Capture(), row)) text += c < 128 ? static_cast<char>(c) : '#';
  return text;
}

bool RowShows(TmuxSession& session, int row, size_t column, std::string_view text) {
  return session.WaitUntil([&](const std::string&) { return Row(session, row).substr(column, text.size()) == text; });
}

// What a file holds; empty when there is none.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The radio ID of a data file, or nothing when it is none.
std::optional<uint16_t> RadioIdOf(const std::vector<uint8_t>& data_file) {
  RadioImage image;
  FieldMaskBits mask{};
  if (DecodeDataFile(data_file, image, mask) != kDataFileOk) return std::nullopt;
  return ReadBig16(image.Bytes(), kRadioIdOffset);
}

class SavedWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // The program in directory, its standard error in a file of its own;
  // before names what runs it (such as a change of user).
  void Start(const fs::path& directory, const Environment& environment, const std::vector<std::string>& before = {}) {
    TmuxSession::Options options;
    options.command = {"/bin/sh", "-c", "exec \"$@\" 2>\"$0\"", Errors()};
    options.command.insert(options.command.end(), before.begin(), before.end());
    options.command.push_back(copy_.Program());
    options.working_directory = directory.string();
    options.environment = environment;
    session_.emplace(options);
    ASSERT_TRUE(session_->Started()) << session_->Error();
    ASSERT_TRUE(session_->WaitForText(kTitle)) << session_->Capture();
  }

  void EditRadioId(std::string_view id) {
    session_->SendKeys({"Down"});
    session_->SendText(id);
    session_->SendKeys({"Enter"});
    ASSERT_TRUE(RowShows(*session_, kRadioIdRow, kValueColumn, std::string(id) + " ")) << session_->Capture();
  }

  // Sends the signal and gives the exit status.
  std::optional<int> Signal(int signal) {
    const std::optional<pid_t> pid = session_->ProcessId();
    if (!pid || kill(*pid, signal) != 0) return std::nullopt;
    return session_->WaitForExit();
  }

  std::string Errors() const { return logs_.Join("stderr"); }
  std::string SavedNote(const std::string& path) const {
    return "pelkova: the unsaved work is saved in " + path + "; the next start offers to load it\n";
  }

  ProgramCopy copy_{kBinDir};
  TempDirectory work_;
  TempDirectory backups_;
  TempDirectory logs_;
  std::optional<TmuxSession> session_;
};

TEST_F(SavedWorkTest, AHangUpWithAnEditPendingSavesItEndsWith129AndTheNextStartOffersIt) {
  const Environment environment = {{"PELKOVA_BACKUPS", backups_.Path().string()}};
  ASSERT_NO_FATAL_FAILURE(Start(work_.Path(), environment));
  ASSERT_NO_FATAL_FAILURE(EditRadioId("4711"));
  EXPECT_EQ(Signal(SIGHUP), 129);
  EXPECT_EQ(session_->Capture().find("PELKOVA"), std::string::npos) << "the terminal was not restored";
  EXPECT_EQ(FileText(Errors()), SavedNote(work_.Join("PELKOVA.SAV")));
  EXPECT_EQ(RadioIdOf(work_.ReadFile("PELKOVA.SAV")), 4711);

  ASSERT_NO_FATAL_FAILURE(Start(work_.Path(), environment));
  ASSERT_TRUE(session_->WaitForText(kQuestion)) << session_->Capture();
  EXPECT_NE(session_->Capture().find(work_.Join("PELKOVA.SAV")), std::string::npos) << session_->Capture();
  session_->SendKeys({"y"});
  ASSERT_TRUE(RowShows(*session_, kRadioIdRow, kValueColumn, "4711 ")) << session_->Capture();
  EXPECT_FALSE(fs::exists(work_.Join("PELKOVA.SAV"))) << "a loaded file is removed";
  session_->SendKeys({"Escape"});
  ASSERT_TRUE(session_->WaitForText(kUnsavedChanges)) << "the loaded work counts as unsaved";
  session_->SendKeys({"y"});
  ASSERT_TRUE(session_->WaitForText("quit")) << session_->Capture();
  session_->SendKeys({"y"});
  EXPECT_EQ(session_->WaitForExit(), 0) << session_->Capture();
  EXPECT_EQ(FileText(Errors()), "");
}

TEST_F(SavedWorkTest, ATerminationWithoutUnsavedWorkEndsWith143AndWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(work_.Path(), {{"PELKOVA_BACKUPS", backups_.Join("folder")}}));
  EXPECT_EQ(Signal(SIGTERM), 143);
  EXPECT_EQ(FileText(Errors()), "");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work_.Path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"PELKOVA.CFG"});
  EXPECT_FALSE(fs::exists(backups_.Join("folder")));
}

// Root may write anywhere, so as root the program runs as nobody, in a
// directory that nobody may enter but not write; the backups folder is to
// be made in one of nobody's.
TEST_F(SavedWorkTest, ACurrentDirectoryTheUserMayNotWriteSendsTheWorkToTheBackupsFolder) {
  work_.WriteFile("PELKOVA.CFG", std::vector<uint8_t>(kConfigSize, 0));  // nothing to write at start
  const std::string folder = backups_.Join("state/pelkova/backups");
  std::vector<std::string> before;
  if (geteuid() == 0) {
    const fs::perms shared = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& path : {fs::path(copy_.Program()).parent_path(), fs::path(copy_.Program()), work_.Path()}) {
      fs::permissions(path, shared);
    }
    ASSERT_EQ(lchown(backups_.Path().c_str(), kNobody, kNobody), 0);
    before = {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups",
              "--"};
    const std::string reach = "setpriv --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNobody) +
                              " --clear-groups -- test -x " + copy_.Program() + " -a -r " + work_.Join("PELKOVA.CFG");
    ASSERT_EQ(std::system(reach.c_str()), 0)
        << "the test's files are out of reach of nobody (is TMPDIR a directory only its owner may enter?)";
  } else {
    fs::permissions(work_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  }

  ASSERT_NO_FATAL_FAILURE(Start(work_.Path(), {{"PELKOVA_BACKUPS", folder}}, before));
  ASSERT_NO_FATAL_FAILURE(EditRadioId("4711"));
  EXPECT_EQ(Signal(SIGHUP), 129);
  EXPECT_EQ(FileText(Errors()), "pelkova: cannot write " + work_.Join("PELKOVA.SAV") + ": access denied\n" +
                                    SavedNote(folder + "/PELKOVA.SAV"));
  EXPECT_EQ(RadioIdOf(backups_.ReadFile("state/pelkova/backups/PELKOVA.SAV")), 4711);
  EXPECT_FALSE(fs::exists(work_.Join("PELKOVA.SAV")));
  fs::permissions(work_.Path(), fs::perms::owner_all);
}

}  // namespace
}  // namespace pelkova
