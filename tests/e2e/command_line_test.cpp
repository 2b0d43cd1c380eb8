// The real program from the command line: pelkova VERB with its exit
// statuses, what it writes, and the files it leaves.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "channels/channel_records.h"
#include "files/data_file.h"
#include "messages/message_store.h"
#include "platform/date_time.h"
#include "platform/files/dos_files.h"
#include "print/channel_report.h"
#include "shell/config_record.h"
#include "shell/configuration.h"
#include "shell/version.h"
#include "tests/support/program_copy.h"
#include "tests/support/run_program.h"
#include "tests/support/sample_images.h"
#include "tests/support/temp_directory.h"

namespace pelkova {
namespace {

namespace fs = std::filesystem;
using testing::ProgramCopy;
using testing::TempDirectory;

// One object of the diff's JSON: its names and their values, null as nothing.
using JsonObject = std::map<std::string, std::optional<std::string>>;

// Reads the array of flat objects that diff --json writes; nothing for any other text.
class JsonReader {
 public:
  // Keeps a view and copies nothing, so the text must outlive the reader; the tests pass
  // result.output, a named string, for that reason. A reader is good for one call of Array, as at_
  // stays where parsing stopped.
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Recursive descent with one character of lookahead. Each Take consumes its character only on a
  // match, so a failed one can be followed by a try at something else. An object needs at least
  // one member, and a comma must be followed by another member or object: [{}] and [{"a":1},] both
  // give nothing.
  std::optional<std::vector<JsonObject>> Array() {
    std::vector<JsonObject> objects;
    if (!Take('[')) return std::nullopt;
    // The loop below demands an object right away, so the empty array is settled here: [] gives an
    // empty vector, which is not the same as nullopt.
    if (Take(']')) return End(objects);
    do {
      JsonObject object;
      if (!Take('{')) return std::nullopt;
      do {
        const std::optional<std::string> name = String();
        if (!name || !Take(':')) return std::nullopt;
        std::optional<std::string> value;
        // A null leaves the name in the map with an empty value. A test can then tell it from a
        // missing name, for which at() throws.
        if (Word("null")) {
          value = std::nullopt;
        } else if (Peek() == '"') {
          value = String();
          if (!value) return std::nullopt;
        } else {
          // A number is kept as its digits, so 12 and "12" read alike. Only unsigned whole numbers
          // pass: -3 has no digit at its start, and 1.5 yields 1 and then fails at the point,
          // where a comma or a closing brace is due.
          std::string digits;
          while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) digits += text_[at_++];
          if (digits.empty()) return std::nullopt;
          value = digits;
        }
        object[*name] = value;
      } while (Take(','));
      if (!Take('}')) return std::nullopt;
      objects.push_back(object);
    } while (Take(','));
    if (!Take(']')) return std::nullopt;
    return End(objects);
  }

 private:
  // After the closing bracket only white space may follow. A message printed behind the JSON
  // therefore makes the whole result nothing, not a list that looks right.
  std::optional<std::vector<JsonObject>> End(std::vector<JsonObject> objects) {
    Skip();
    if (at_ != text_.size()) return std::nullopt;
    return objects;
  }
  // The cast matters because std::isspace is undefined for negative values, which bytes above 127
  // become where char is signed.
  void Skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Moves over white space but not over the character it returns. The end of the text reads as
  // '\0', which equals none of the characters the parser asks for, so a text cut short fails at
  // the next Take.
  char Peek() {
    Skip();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  // Compares a prefix and does not look at what follows: nullx passes here and fails at the Take
  // after it. substr cannot throw, as at_ is at most the size of the text.
  bool Word(std::string_view word) {
    Skip();
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // Reads the characters directly and not through Peek, so blanks inside the quotes are kept. A
  // backslash takes the next character with it, so an escaped quote does not end the string: a\"b
  // gives a"b.
  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string value;
    while (at_ < text_.size() && text_[at_] != '"') {
      if (text_[at_] == '\\') {
        if (++at_ >= text_.size()) return std::nullopt;
        const char escaped = text_[at_];
        value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
      } else {
        value += text_[at_];
      }
      ++at_;
    }
    // The loop also ends when the text runs out; without this check an unterminated string would
    // pass as a complete one.
    if (at_ >= text_.size()) return std::nullopt;
    ++at_;
    return value;
  }

  // Parsing moves at_ forward only and never beyond the size of text_; Word relies on that.
  std::string_view text_;
  size_t at_ = 0;
};

// GoogleTest builds a new fixture for each test, so every test has a work directory of its own
// that holds nothing but EXAMPLE.DAT at first. File names can be reused between tests without one
// seeing the output of another.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FieldMaskBits mask{};
    const RadioImage image = testing::ExampleImage(120, 16, mask);
    // The encoded bytes are kept as well as written, so that a test can compare a file the program
    // made with them, or decode them itself.
    example_ = EncodeDataFile(image, mask);
    work_.WriteFile("EXAMPLE.DAT", example_);
  }

  // pelkova with the arguments, run in the work directory.
  CommandResult Pelkova(const std::vector<std::string>& arguments) const {
    // The cd lets tests use bare file names and makes the work directory the program's current
    // one; && keeps the program from running elsewhere if that fails. With exec the program
    // replaces the shell, and the status seen is its own. The single quotes protect blanks and
    // wildcards, but an argument must not contain a single quote itself.
    std::string command = "cd '" + work_.Path().string() + "' && exec '" + program_.Program() + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    return RunProgram({"sh", "-c", command});
  }

  std::string Read(std::string_view name) const {
    const std::vector<uint8_t> bytes = work_.ReadFile(name);
    return {bytes.begin(), bytes.end()};
  }
  void Write(std::string_view name, std::string_view text) const { work_.WriteFile(name, {text.begin(), text.end()}); }

  const ProgramCopy program_{PELKOVA_BIN_DIR};
  const TempDirectory work_;
  std::vector<uint8_t> example_;
};

TEST_F(CommandLineTest, EveryVerbEndsWithTheExitStatusOfWhatHappened) {
  Write("NOTES.TXT", "not an image\n");
  // Status 2 stands for a command line that cannot be used, 3 for a file that cannot be read or is
  // of the wrong kind, and 0 for success. The output is searched for a part, so a message may go
  // on after the text given here.
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;  // a part of it
  };
  const Case cases[] = {
      {{"frobnicate"}, 2, "pelkova: frobnicate is no verb (pelkova --help lists them)"},
      {{"show"}, 2, "FILE is required"},
      {{"show", "EXAMPLE.DAT", "--colour"}, 2, "--colour"},
      {{"import", "EXAMPLE.DAT"}, 2, "--output is required"},
      {{"show", "MISSING.DAT"}, 3, "pelkova: MISSING.DAT: file not found"},
      {{"show", "NOTES.TXT"}, 3, "pelkova: NOTES.TXT: neither a data file"},
      {{"diff", "EXAMPLE.DAT", "EXAMPLE.DAT"}, 0, ""},
      {{"show", "--help"}, 0, "Usage: pelkova show [OPTIONS] FILE"},
      {{"--version"}, 0, "pelkova 2.01"},
  };
  for (const Case& c : cases) {
    const CommandResult result = Pelkova(c.arguments);
    EXPECT_EQ(result.exit_status, c.status) << c.arguments[0] << "\n" << result.output;
    EXPECT_NE(result.output.find(c.output), std::string::npos) << c.arguments[0] << "\n" << result.output;
  }
}

TEST_F(CommandLineTest, TheHelpListsTheVerbsAndTheExitStatuses) {
  const CommandResult result = Pelkova({"--help"});
  EXPECT_EQ(result.exit_status, 0);
  for (const char* part : {"show", "export", "import", "diff", "report", "/CONTROL=", "PELKOVA_COM1",
                           "3  a file could not be read or written, or is not a data file"}) {
    // Looks for the parts one by one, so a failure names the one that is missing.
    EXPECT_NE(result.output.find(part), std::string::npos) << part << "\n" << result.output;
  }
}

TEST_F(CommandLineTest, ExportThenImportGivesTheSameDataFile) {
  CommandResult result = Pelkova({"export", "EXAMPLE.DAT", "-o", "example.txt"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(result.output, "");
  result = Pelkova({"import", "example.txt", "-o", "AGAIN.DAT"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // The example was encoded from an image and its mask, so equal bytes mean that the text form
  // carries both without loss. The ASSERTs before this stop the test early, since each step reads
  // the file of the one before.
  EXPECT_EQ(work_.ReadFile("AGAIN.DAT"), example_);
  // show writes the same text to standard output.
  result = Pelkova({"show", "AGAIN.DAT"});
  EXPECT_EQ(result.output, Read("example.txt"));
}

TEST_F(CommandLineTest, AnImportWithFaultsNamesEachLineAndWritesNothing) {
  ASSERT_EQ(Pelkova({"export", "EXAMPLE.DAT", "-o", "example.txt"}).exit_status, 0);
  std::string text = Read("example.txt");
  // The blank at the end of the search text keeps a longer key with the same beginning from
  // matching. The replacement runs up to the '#', so the remark and the line break stay and the
  // number of lines does not change.
  const size_t tone = text.find("alert_tone_frequency ");
  text.replace(tone, text.find('#', tone) - tone, "alert_tone_frequency = 5000 Hz ");
  const size_t model = text.find("radio_model ");
  text.replace(model, text.find('#', model) - model, "radio_model = Deluxe ");
  Write("edited.txt", text);
  const CommandResult result = Pelkova({"import", "edited.txt", "-o", "EDITED.DAT"});
  EXPECT_EQ(result.exit_status, 3);
  auto line_of = [&text](size_t at) {
    return std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
  };
  // Both faults are expected from a single run, so the import must go on after the first one and
  // refuse the file at the end.
  EXPECT_NE(result.output.find("edited.txt:" + line_of(model) + ": radio_model: \"Deluxe\" is not one of"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("edited.txt:" + line_of(tone) +
                               ": alert_tone_frequency: \"5000 Hz\" is not a tone "
                               "from 300 to 3000 Hz"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("pelkova: edited.txt: 2 faults, nothing written"), std::string::npos);
  EXPECT_FALSE(fs::exists(work_.Path() / "EDITED.DAT"));
}

TEST_F(CommandLineTest, ACsvFromASpreadsheetGoesIntoTheBaseImage) {
  // Holds what spreadsheets tend to write: a byte order mark, CRLF line ends and a quoted field
  // with a comma in it. If the reader split "Depot, north" at its comma, the frequencies would
  // land one column too far right. If it kept the mark, the first column would not be called plain
  // Name in the warning checked below.
  Write("list.csv",
        "\xEF\xBB\xBF"
        "Name,tx_frequency,rx_frequency,scan_mode\r\n"
        "\"Depot, north\",146.525,146.525,Scan\r\n"
        "Yard,147.1,N/A,No scan\r\n");
  CommandResult result = Pelkova({"import", "list.csv", "--base", "EXAMPLE.DAT", "-o", "LIST.DAT"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("list.csv: column \"Name\" holds no channel value: left out"), std::string::npos)
      << result.output;
  result = Pelkova({"export", "LIST.DAT", "--csv"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  // The list has no channel number column, so its second row becomes channel 2, and 147.1 comes
  // back with five decimals. The line break in front of the 2 ties the match to the start of a
  // line; otherwise a channel 12 could match too.
  EXPECT_NE(result.output.find("\r\n2,147.10000,N/A,10001,OFF,OFF,67.0,OFF,No scan,01,2,1\r\n"), std::string::npos)
      << result.output;
  // The general parameters are the base's.
  result = Pelkova({"diff", "EXAMPLE.DAT", "LIST.DAT"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output.find("radio_id_number"), std::string::npos) << result.output;

  Write("bad.csv", "ch,tx_frequency\n1,146.525\n2,1460\n");
  result = Pelkova({"import", "bad.csv", "-o", "BAD.DAT"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_NE(result.output.find("bad.csv:3:tx_frequency: \"1460\" is not N/A or a frequency"), std::string::npos)
      << result.output;
}

TEST_F(CommandLineTest, DiffTellsEachValueByKeyAndItsJsonReadsBack) {
  ASSERT_EQ(Pelkova({"export", "EXAMPLE.DAT", "-o", "example.txt"}).exit_status, 0);
  std::string text = Read("example.txt");
  const size_t id = text.find("radio_id_number ");
  text.replace(id, text.find('#', id) - id, "radio_id_number = 4712 ");
  Write("b.txt", text);

  // One side is a data file and the other a text export: the comparison is of values, not of
  // bytes. Status 1 means that differences were found, and --quiet must not change it.
  CommandResult result = Pelkova({"diff", "EXAMPLE.DAT", "b.txt"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, "radio_id_number: 4711 \u2192 4712\n");
  result = Pelkova({"diff", "--quiet", "EXAMPLE.DAT", "b.txt"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.output, "");

  result = Pelkova({"diff", "--json", "EXAMPLE.DAT", "b.txt"});
  EXPECT_EQ(result.exit_status, 1);
  // The objects own their strings, so changes stays valid when result is assigned again further
  // down.
  const std::optional<std::vector<JsonObject>> changes = JsonReader(result.output).Array();
  ASSERT_TRUE(changes.has_value()) << result.output;
  ASSERT_EQ(changes->size(), 1u);
  EXPECT_EQ((*changes)[0].at("place"), "general");
  // A general parameter belongs to no channel or group. The name must still be there with null, or
  // at() would throw.
  EXPECT_EQ((*changes)[0].at("number"), std::nullopt);
  EXPECT_EQ((*changes)[0].at("key"), "radio_id_number");
  EXPECT_EQ((*changes)[0].at("old"), "4711");
  EXPECT_EQ((*changes)[0].at("new"), "4712");
  result = Pelkova({"diff", "--json", "EXAMPLE.DAT", "example.txt"});
  EXPECT_EQ(result.exit_status, 0);
  // Equal files must still give a JSON array. For no output at all the reader returns nullopt,
  // which does not equal an empty vector.
  EXPECT_EQ(JsonReader(result.output).Array(), std::vector<JsonObject>{});
}

// The example's 120 channels in 16 groups come to more than a radio takes;
// an image of one channel is only warned about.
TEST_F(CommandLineTest, CheckTellsErrorsAndWarningsAndStrictMakesWarningsCount) {
  CommandResult result = Pelkova({"check", "EXAMPLE.DAT"});
  EXPECT_EQ(result.exit_status, 1) << result.output;
  // The error has to open the output, not just occur in it.
  EXPECT_TRUE(result.output.starts_with("error: image: ")) << result.output;

  Write("SMALL.TXT", "[general]\nradio_id_number = 7\n");
  ASSERT_EQ(Pelkova({"import", "--quiet", "SMALL.TXT", "-o", "SMALL.DAT"}).exit_status, 0);
  result = Pelkova({"check", "SMALL.DAT"});
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("warning: channel 1: "), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("error: "), std::string::npos) << result.output;
  // The file is the one that gave status 0 above, so the change to 1 comes from --strict alone.
  EXPECT_EQ(Pelkova({"check", "--strict", "SMALL.DAT"}).exit_status, 1);

  result = Pelkova({"check", "--json", "SMALL.DAT"});
  EXPECT_EQ(result.exit_status, 0);
  const std::optional<std::vector<JsonObject>> findings = JsonReader(result.output).Array();
  ASSERT_TRUE(findings.has_value()) << result.output;
  // Must stop the test, as back() on an empty vector is undefined.
  ASSERT_FALSE(findings->empty());
  // Relies on the order of the findings: a check that reports something after the channel warnings
  // would break these lines.
  const JsonObject& last = findings->back();
  EXPECT_EQ(last.at("severity"), "warning");
  EXPECT_EQ(last.at("code"), "no_frequency");
  EXPECT_EQ(last.at("subject"), "channel 1");

  // program refuses what check calls an error before any port is opened.
  result = Pelkova({"program", "--yes", "--port", work_.Join("no-such-port"), "EXAMPLE.DAT"});
  // The port named here does not exist. A run that tried it first would fail on the port, and its
  // output would not begin with the image error.
  EXPECT_EQ(result.exit_status, 1) << result.output;
  EXPECT_TRUE(result.output.starts_with("error: image: ")) << result.output;
}

TEST_F(CommandLineTest, TheReportIsWhatThePrinterGetsWithTheConfiguredStrings) {
  ConfigRecord config{};
  // The program sees a backslash and the digits 027, read as decimal 27, which is the 0x1B
  // expected at the start of the printout below. Read as octal it would be 0x17. The < and > are
  // plain marks that are easy to find in the output.
  SetConfigString(config, config::kReportText[0], config::kReportTextLength, "\\027E");
  SetConfigString(config, config::kReportText[1], config::kReportTextLength, "<");
  SetConfigString(config, config::kReportText[2], config::kReportTextLength, ">");
  SetConfigNumber(config, config::kPageLength, 30);
  // Has to be in the work directory before the program runs, since that is the directory it is
  // started in.
  work_.WriteFile(kConfigFileName, {config.begin(), config.end()});

  const CommandResult result = Pelkova({"report", "EXAMPLE.DAT", "-o", "REPORT.PRN"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  const std::string printed = Read("REPORT.PRN");

  const DosFiles files(".");
  MessageStore messages(files);
  ASSERT_EQ(messages.LoadMessageFile(std::string(PELKOVA_BIN_DIR) + "/PELKOVA.MSG", MessageStore::kCapacity),
            MessageStore::kLoaded);
  RadioImage image;
  FieldMaskBits mask{};
  // The expected report is built in this process from the same bytes the program reads, with the
  // same message file and settings, so that the two can be compared as whole texts.
  ASSERT_EQ(DecodeDataFile(example_, image, mask), kDataFileOk);
  FrequencyPlan plan;
  plan.FollowImage(image.Bytes().first(kHeaderSize));
  // The date and time of printing stand in the page headers: the expected
  // report is made for another time, which the printed time then replaces.
  const DateTimeRecord placeholder{5, 4, 9, 1, 2, 44};
  const std::string placeholder_stamp = FormatDate(placeholder, true) + ", " + FormatTime(placeholder);
  std::string expected = ChannelReportText({image, plan, messages, placeholder, kVersion}, ReportSettingsOf(config));
  const size_t first = expected.find(placeholder_stamp);
  ASSERT_NE(first, std::string::npos);
  // The stamps must be equally long for any date. Only then is the offset found in the expected
  // text also the place of the stamp in the printed one.
  ASSERT_EQ(printed.size(), expected.size());
  const std::string stamp = printed.substr(first, placeholder_stamp.size());
  // The stamp from the first page header is put into all the others too, so the comparison also
  // demands that the whole printout carries one single time.
  for (size_t at = first; at != std::string::npos; at = expected.find(placeholder_stamp, at)) {
    expected.replace(at, stamp.size(), stamp);
  }
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(printed.substr(0, 2),
            "\x1B"
            "E");

  // The configuration file is still in place, so the missing < shows that --plain leaves the
  // configured strings out, besides form feeds and escape codes.
  const CommandResult plain = Pelkova({"report", "--plain", "EXAMPLE.DAT"});
  ASSERT_EQ(plain.exit_status, 0);
  EXPECT_EQ(plain.output.find('\f'), std::string::npos);
  EXPECT_EQ(plain.output.find('\x1B'), std::string::npos);
  EXPECT_EQ(plain.output.find('<'), std::string::npos);
}

}  // namespace
}  // namespace pelkova
