// The Debian package that CPack makes of the build: the installed files
// under /usr (the manual pages compressed, with Debian's copyright and
// changelog beside the README), its fields, and what lintian says of it
// where lintian is installed.

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "installed_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

using namespace std::chrono_literals;
using testing::kInstalledFiles;
using testing::TempDirectory;

bool OnPath(const std::string& program) { return RunProgram({"/bin/sh", "-c", "command -v " + program}).ok; }

// Cuts the line end a command prints after its answer.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string Field(const std::string& package, const std::string& name) {
  const CommandResult field = RunProgram({"dpkg-deb", "--field", package, name});
  EXPECT_TRUE(field.ok) << field.output;
  return Trimmed(field.output);
}

// The files of the package, from lines such as
// "-rwxr-xr-x root/root 84680 2026-12-25 16:33 ./usr/bin/msgcomp".
std::set<std::string> Contents(const std::string& package) {
  const CommandResult contents = RunProgram({"dpkg-deb", "--contents", package});
  EXPECT_TRUE(contents.ok) << contents.output;
  std::set<std::string> files;
  std::istringstream lines(contents.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream columns(line);
    std::string mode, owner, size, date, time, name;
    columns >> mode >> owner >> size >> date >> time >> name;
    EXPECT_EQ(owner, "root/root") << line;
    if (mode.starts_with('-')) files.insert(name);
  }
  return files;
}

// One package is built for every check: CPack first brings the build up to
// date, which no two runs should do in one build folder at once.
TEST(PackageTest, ThePackageHoldsTheInstalledFilesAndNamesTheLibrariesItNeeds) {
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (the package dpkg-dev)";
  }
  const CommandResult architecture = RunProgram({"dpkg", "--print-architecture"});
  ASSERT_TRUE(architecture.ok) << architecture.output;
  // CPack stages the files in the output folder too, apart from the build's own.
  const TempDirectory output;
  const CommandResult made =
      RunProgram({PELKOVA_CPACK_COMMAND, "--config", std::string(PELKOVA_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                  output.Path().string()},
                 120s);
  ASSERT_TRUE(made.ok) << made.output;
  const std::string package = output.Join("pelkova_2.01_" + Trimmed(architecture.output) + ".deb");

  std::set<std::string> expected = {"./usr/share/doc/pelkova/copyright", "./usr/share/doc/pelkova/changelog.gz"};
  for (std::string_view file : kInstalledFiles) {
    expected.insert("./usr/" + std::string(file) + (file.starts_with("share/man/") ? ".gz" : ""));
  }
  EXPECT_EQ(Contents(package), expected);

  EXPECT_EQ(Field(package, "Package"), "pelkova");
  EXPECT_EQ(Field(package, "Version"), "2.01");
  EXPECT_EQ(Field(package, "Architecture"), Trimmed(architecture.output));
  const std::string depends = Field(package, "Depends");
  for (const char* library : {"libc6", "libncursesw6"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  // A program that carries its own C++ run time does not depend on the shared one.
  EXPECT_EQ(depends.find("libstdc++6") != std::string::npos, !PELKOVA_STATIC_RUNTIME) << depends;
  EXPECT_NE(Field(package, "Description").find("two-way radios"), std::string::npos);
  EXPECT_NE(Field(package, "Maintainer"), "");

  if (!OnPath("lintian")) {
    std::cout << "lintian is not installed: the package is not checked by it (scripts/package installs it)\n";
    return;
  }
  const CommandResult checked = RunProgram({"lintian", package}, 120s);
  // lintian ends with 1 on an error; its notes on itself (running as root) are no findings.
  EXPECT_TRUE(checked.ok) << checked.output;
  EXPECT_FALSE(checked.output.starts_with("E: ") || checked.output.find("\nE: ") != std::string::npos)
      << checked.output;
}

}  // namespace
}  // namespace pelkova
