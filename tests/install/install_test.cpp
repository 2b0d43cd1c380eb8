// The program as a user installs it: `cmake --install` into a prefix of its
// own, then the installed programs run from another folder, where the
// message file is found in share/pelkova/ and nowhere else.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "installed_files.h"
#include "tests/support/program_session.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::kInstalledFiles;
using testing::kManualPages;
using testing::ProgramSession;
using testing::TempDirectory;

// Before each check the build is installed into prefix_, and the installed programs are then run
// from work_ or, for the full screen, in a ProgramSession with a directory of its own. What they
// write or show is compared with the list of installed files, the message source and the usage
// text. GoogleTest makes a new fixture for each check, so one may replace or delete installed
// files without harm to the next.
const std::string kSourceDir = PELKOVA_SOURCE_DIR;
constexpr std::string_view kTitle = "PELKOVA radio programming";

// A file that cannot be opened gives an empty string and no failure; the caller notices it only
// when the text it looks for is not there.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The options of the usage, and the settings that begin the lines of its
// list of settings ("  PELKOVA_LPT1 .. PELKOVA_LPT3, PELKOVA_PRN").
std::set<std::string> UsageNames(const std::string& usage) {
  // A name ends at the first character outside its class: "--no-verify" would give "--no", and
  // "/CONTROL=C" gives "/CONTROL=".
  const std::regex option(R"(--[a-z]+|/[A-Z]+=)");
  // Takes words of two or more characters that begin with a capital, so "PELKOVA_LPT1 ..
  // PELKOVA_LPT3, PELKOVA_PRN" gives three names and the dots none.
  const std::regex setting(R"([A-Z][A-Z0-9_]+)");
  const size_t settings_at = usage.find("\nSettings:\n");
  std::set<std::string> names;
  const std::string options = usage.substr(0, settings_at);
  for (auto m = std::sregex_iterator(options.begin(), options.end(), option); m != std::sregex_iterator(); ++m) {
    names.insert(m->str());
  }
  // Without a list of settings the position is npos, for which substr would throw; an empty stream
  // makes the loop below do nothing. The substr for the options takes the whole usage in that
  // case.
  std::istringstream lines(settings_at == std::string::npos ? "" : usage.substr(settings_at));
  for (std::string line; std::getline(lines, line);) {
    // Only lines indented by exactly two spaces begin a setting; deeper ones continue the text of
    // the one before. The size is tested first so that line[2] exists.
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    // The names end at the next two spaces: in "  ESCDELAY  text" these are found at 10, and 10 -
    // 2 gives the 8 characters of the name. When there are none, the count is huge and substr
    // stops at the end of the line.
    const std::string named = line.substr(2, line.find("  ", 2) - 2);
    for (auto m = std::sregex_iterator(named.begin(), named.end(), setting); m != std::sregex_iterator(); ++m) {
      names.insert(m->str());
    }
  }
  return names;
}

bool GroffInstalled() { return RunProgram({"groff", "--version"}).ok; }

class InstallTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no check goes on with a half-made
  // prefix.
  void SetUp() override {
    const CommandResult installed =
        RunProgram({PELKOVA_CMAKE_COMMAND, "--install", PELKOVA_BUILD_DIR, "--prefix", prefix_.Path().string()});
    ASSERT_TRUE(installed.ok) << installed.output;
  }

  std::string Installed(std::string_view file) const { return prefix_.Join(file); }

  // Runs a command in work_, a folder apart from the prefix.
  CommandResult RunInWork(std::vector<std::string> command) const {
    // The shell takes the folder as $0 and the command as $@, so paths with spaces need no
    // quoting. exec puts the command in the shell's place, and its exit status is the one
    // reported.
    command.insert(command.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", work_.Path().string()});
    return RunProgram(command);
  }

  // The installed msgcomp compiles source in work_; the message file is left there.
  void Compile(const std::string& source) const {
    work_.WriteFile("PELKOVA.HLP", Bytes(source));
    const CommandResult compiled = RunInWork({Installed("bin/msgcomp"), "PELKOVA.HLP"});
    ASSERT_TRUE(compiled.ok) << compiled.output;
  }

  TempDirectory prefix_;
  TempDirectory work_;
};

TEST_F(InstallTest, EveryFileIsLaidOutUnderThePrefixAndNothingElse) {
  std::set<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix_.Path())) {
    // Only files are compared; a folder left empty under the prefix would not show up here.
    if (!entry.is_directory()) found.insert(fs::relative(entry.path(), prefix_.Path()).string());
  }
  EXPECT_EQ(found, std::set<std::string>(kInstalledFiles.begin(), kInstalledFiles.end()));
  for (const char* program : {"bin/pelkova", "bin/msgcomp"}) {
    // The bit for others lets users who are neither the owner nor in the group run the program.
    EXPECT_NE(fs::status(Installed(program)).permissions() & fs::perms::others_exec, fs::perms::none) << program;
  }
}

TEST_F(InstallTest, TheInstalledProgramsRunFromAnotherFolder) {
  const CommandResult version = RunInWork({Installed("bin/pelkova"), "--version"});
  EXPECT_TRUE(version.ok) << version.output;
  EXPECT_EQ(version.output, "pelkova 2.01\n");

  // The installed compiler makes of the message source the very file installed.
  Compile(ReadText(fs::path(kSourceDir) / "texts/PELKOVA.HLP"));
  // Compared byte for byte, so the compiler must give the same output for the same source on every
  // run.
  EXPECT_EQ(work_.ReadFile("PELKOVA.MSG"), prefix_.ReadFile("share/pelkova/PELKOVA.MSG"));
}

TEST_F(InstallTest, TheFullScreenProgramStartsAndQuitsWritingItsConfigurationWhereItRuns) {
  ProgramSession program(Installed("bin/pelkova"), {});
  ASSERT_TRUE(program.Started()) << program.Error();
  EXPECT_EQ(program.Text(0, 2, kTitle.size()), kTitle) << program.Session().Capture();
  EXPECT_TRUE(program.Quit()) << program.Session().Capture();
  EXPECT_TRUE(fs::exists(program.Directory().Path() / "PELKOVA.CFG"));
  EXPECT_FALSE(fs::exists(Installed("bin/PELKOVA.CFG")));
  EXPECT_FALSE(fs::exists(Installed("share/pelkova/PELKOVA.CFG")));
}

TEST_F(InstallTest, TheTextsShownAreThoseOfTheInstalledMessageFile) {
  // A message file whose title and one label differ from the built one
  // takes its place.
  std::string source = ReadText(fs::path(kSourceDir) / "texts/PELKOVA.HLP");
  // Changes the first match in source itself. A line that is not found fails the check, which
  // would otherwise go on with the built texts.
  const auto replace = [&source](const std::string& line, const std::string& by) {
    const size_t at = source.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    source.replace(at, line.size(), by);
  };
  const std::string title = "Texts of the prefix";
  // An ASSERT inside the lambda leaves only the lambda; ASSERT_NO_FATAL_FAILURE is what ends the
  // test. The backslash and line end in the search text make it match up to the end of the source
  // line.
  ASSERT_NO_FATAL_FAILURE(replace("@10: " + std::string(kTitle) + "\\\n", "@10: " + title + "\\\n"));
  ASSERT_NO_FATAL_FAILURE(replace("@262:Radio ID number\\\n", "@262:Number of the prefix\\\n"));
  Compile(source);
  // A move over the installed file, which leaves no message file in work_ for the last step to
  // find. A rename cannot cross file systems, so both folders must lie on the same one.
  fs::rename(work_.Path() / "PELKOVA.MSG", Installed("share/pelkova/PELKOVA.MSG"));

  // The text form labels its values with the installed texts.
  work_.WriteFile("SITE.TXT", Bytes("[general]\nradio_id_number = 4711\n"));
  const CommandResult imported = RunInWork({Installed("bin/pelkova"), "import", "SITE.TXT", "-o", "SITE.DAT"});
  ASSERT_TRUE(imported.ok) << imported.output;
  const CommandResult shown = RunInWork({Installed("bin/pelkova"), "show", "SITE.DAT"});
  ASSERT_TRUE(shown.ok) << shown.output;
  // The line ends on both sides pin the match to one whole line: the imported value, then the
  // replaced label as its comment.
  EXPECT_TRUE(std::regex_search(shown.output, std::regex(R"(\nradio_id_number += 4711 +# Number of the prefix\n)")))
      << shown.output;

  {
    // The inner block ends this session before the message file is removed below.
    ProgramSession program(Installed("bin/pelkova"), {});
    ASSERT_TRUE(program.Started()) << program.Error();
    EXPECT_EQ(program.Text(0, 2, title.size()), title) << program.Session().Capture();
    EXPECT_TRUE(program.Quit()) << program.Session().Capture();
  }

  // The built message file still exists outside the prefix, so the fatal error also shows that the
  // installed program does not fall back on it.
  fs::remove(Installed("share/pelkova/PELKOVA.MSG"));
  const CommandResult without = RunInWork({Installed("bin/pelkova")});
  EXPECT_EQ(without.exit_status, 1) << without.output;
  EXPECT_EQ(without.output, "Fatal Error: Message file not found\n");
}

TEST_F(InstallTest, TheManualPagesRenderWithoutWarnings) {
  if (!GroffInstalled()) GTEST_SKIP() << "groff is not installed (scripts/ensure-deps --test installs it)";
  for (std::string_view page : kManualPages) {
    // -ww turns on all warnings and -z drops the formatted page, which leaves only messages in the
    // output. groff can warn and still end with success, so the output is checked as well as the
    // status.
    const CommandResult checked = RunProgram({"groff", "-ww", "-man", "-Tutf8", "-z", Installed(page)});
    EXPECT_TRUE(checked.ok) << page;
    EXPECT_EQ(checked.output, "") << page;
  }
}

TEST_F(InstallTest, TheManualPageNamesEveryOptionAndSettingOfTheUsage) {
  if (!GroffInstalled()) GTEST_SKIP() << "groff is not installed (scripts/ensure-deps --test installs it)";
  // The options after -P go to the terminal driver and turn off colour escapes and overstriking,
  // which could otherwise split a name and hide it from the search below.
  const CommandResult page = RunProgram({"groff", "-man", "-Tutf8", "-P-cbou", Installed("share/man/man1/pelkova.1")});
  ASSERT_TRUE(page.ok) << page.output;
  const CommandResult usage = RunProgram({Installed("bin/pelkova"), "--help"});
  ASSERT_TRUE(usage.ok) << usage.output;

  const std::set<std::string> names = UsageNames(usage.output);
  // Guards the loop below, which would pass with an empty set if the layout of the usage changed.
  // ESCDELAY stands for the settings without the PELKOVA_ prefix.
  EXPECT_TRUE(names.contains("--version") && names.contains("/CONTROL=") && names.contains("PELKOVA_ACCESS") &&
              names.contains("ESCDELAY"))
      << usage.output;
  for (const std::string& name : names) EXPECT_NE(page.output.find(name), std::string::npos) << name;
}

TEST_F(InstallTest, TheCompletionOffersTheOptionsAndTheFilesOfEachArgument) {
  for (const char* name : {"A.HLP", "b.hlp", "C.MSG", "D.TXT"}) work_.WriteFile(name, {});
  // A folder named like a message source: it must not be among the replies to "msgcomp ".
  fs::create_directory(work_.Path() / "SUB.HLP");
  struct Case {
    const char* line;  // up to the cursor
    // Joined by single spaces and compared as one string, so their order counts; empty when
    // nothing is to be offered.
    const char* replies;
  };
  // A space at the end of a line asks for the next word: "msgcomp A.HLP " has the words msgcomp,
  // A.HLP and an empty one, so word 2 is completed and the message file offered.
  const Case cases[] = {
      {"pelkova ",
       "read program verify show export import diff check report ports fleet --help --version /CONTROL=E /CONTROL=C"},
      {"pelkova fleet --", "--template --port --log --trace --help --quiet"},
      {"pelkova di", "diff"},
      {"pelkova p", "program ports"},
      {"pelkova program --", "--yes --all-blocks --no-verify --no-backup --port --trace --help --quiet"},
      // The COM ports, then the serial devices of the host.
      {"pelkova read --port CO", "COM1 COM2 COM3 COM4"},
      {"pelkova diff D.TXT r", "radio"},
      {"pelkova ports ", ""},
      {"pelkova export --", "--output --csv --help --quiet"},
      {"pelkova show b", "b.hlp"},
      {"pelkova --v", "--version"},
      {"pelkova /con", "/CONTROL=E /CONTROL=C"},
      // Readline replaces only what follows the "=".
      {"pelkova /control=", "E C"},
      {"pelkova /CONTROL=C ", ""},
      {"msgcomp ", "A.HLP b.hlp"},
      {"msgcomp B", "b.hlp"},  // matched as msgcomp matches names
      {"msgcomp A.HLP ", "C.MSG"},
      {"msgcomp -", "--help -h"},
      {"msgcomp A.HLP C.MSG ", ""},
  };
  // The words of the line as bash splits them where no break character is in them.
  const std::string complete = R"(
    source "$0"; source "$1"
    COMP_LINE=$2; COMP_POINT=${#2}
    read -ra COMP_WORDS <<<"$2"
    if [[ $2 == *' ' ]]; then COMP_WORDS+=(''); fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    "_${COMP_WORDS[0]}"
    printf '%s' "${COMPREPLY[*]}")";
  for (const Case& c : cases) {
    // Each case has a bash of its own, so no state passes between them. The two completion files
    // arrive as $0 and $1 and the line as $2; running in work_ makes the files created above the
    // ones on offer.
    const CommandResult replies =
        RunInWork({"bash", "-c", complete, Installed("share/bash-completion/completions/pelkova"),
                   Installed("share/bash-completion/completions/msgcomp"), c.line});
    EXPECT_TRUE(replies.ok) << c.line << ": " << replies.output;
    EXPECT_EQ(replies.output, c.replies) << c.line;
  }
}

}  // namespace
}  // namespace pelkova
