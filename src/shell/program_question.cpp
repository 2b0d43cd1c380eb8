/*
 * Lists check findings in the message box, above a question or a key prompt that needs its own
 * rows. Ask and Refuse first set those rows aside and hand the rest to List, which spends some on
 * a heading and lets FitTexts choose the findings. Each row goes out as its own call that keeps
 * the box open, so the order of calls is the order on the screen.
 */
#include "shell/program_question.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "messages/help_viewer.h"

namespace pelkova {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kIndent = "  ";
constexpr int kNoHeading = 0;

// Counts line breaks only, one at the start or end included: "\r\nPress a key." makes two rows.
size_t RowsOf(std::string_view text) { return static_cast<size_t>(std::ranges::count(text, '\n')) + 1; }

// A layout row keeps a column for the blank that ends it.
std::vector<std::string> Wrapped(std::string_view text, size_t columns) {
  // At 20 columns the layout gets 19, which leaves 18 for text, so a further row with its indent
  // fills exactly 20.
  std::vector<std::string> rows = LayoutHelpPage(text, static_cast<int>(columns - kIndent.size() + 1));
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string& row = rows[i];
    row.erase(row.find_last_not_of(' ') + 1);
    if (i > 0) row.insert(0, kIndent);
  }
  return rows;
}

}  // namespace

std::string FindingLine(const Finding& finding, const MessageStore& messages) {
  return FindingSubject(finding) + ": " + FindingText(finding, messages);
}

FittedRows FitTexts(std::span<const std::string> texts, size_t columns, size_t rows) {
  std::vector<std::vector<std::string>> wrapped;
  for (const std::string& text : texts) wrapped.push_back(Wrapped(text, columns));
  const size_t all = std::accumulate(wrapped.begin(), wrapped.end(), size_t{0},
                                     [](size_t n, const std::vector<std::string>& w) { return n + w.size(); });
  // Four one-row texts for 3 rows give a room of 2 and leave out 2. Zero rows stay zero, as the
  // unsigned subtraction would wrap.
  const size_t room = all <= rows || rows == 0 ? rows : rows - 1;
  FittedRows fitted;
  size_t shown = 0;
  for (const std::vector<std::string>& text : wrapped) {
    // Ends the list even if a later, shorter text would fit, so the texts shown are an unbroken
    // run from the first.
    if (fitted.rows.size() + text.size() > room) break;
    fitted.rows.insert(fitted.rows.end(), text.begin(), text.end());
    ++shown;
  }
  fitted.left_out = texts.size() - shown;
  return fitted;
}

ProgramQuestion::ProgramQuestion(MessageBoxes& boxes, MessageStore& messages, StatusLine& status, const Window& box)
    : boxes_(boxes), messages_(messages), status_(status), box_(box) {}

void ProgramQuestion::List(std::span<const Finding> findings, int heading, size_t rows) {
  if (heading != kNoHeading) {
    const std::string_view text = messages_.MessageText(heading);
    boxes_.MessageBox(std::string(text) + std::string(kLineEnd), box_mode::kKeepOpen);
    // The minimum keeps the unsigned count from wrapping under a heading taller than the rows
    // given.
    rows -= std::min(rows, RowsOf(text));
  }
  std::vector<std::string> texts;
  for (const Finding& finding : findings) texts.push_back(FindingLine(finding, messages_));
  const FittedRows fitted = FitTexts(texts, static_cast<size_t>(box_.TextColumns()), rows);
  for (const std::string& row : fitted.rows) boxes_.MessageBox(row + std::string(kLineEnd), box_mode::kKeepOpen);
  if (fitted.left_out > 0) {
    boxes_.MessageBox(std::string(messages_.MessageText(kMoreFindingsMessage)) + std::to_string(fitted.left_out) +
                          std::string(messages_.MessageText(kMoreFindingsEndMessage)) + std::string(kLineEnd),
                      box_mode::kKeepOpen);
  }
}

bool ProgramQuestion::Ask(std::span<const Finding> findings) {
  const std::string_view question = messages_.MessageText(kProgramQuestionMessage);
  if (!findings.empty()) {
    // A blank row between the list and the question.
    List(findings, kFindingsHeadingMessage, static_cast<size_t>(box_.TextRows()) - RowsOf(question) - 1);
    boxes_.MessageBox(kLineEnd, box_mode::kKeepOpen);
  }
  // The topic is kept so that F1 shows the question's page during the wait only; topic and status
  // line are both put back before the answer is returned.
  const int topic = messages_.HelpTopic();
  messages_.SetHelpTopic(kProgramQuestionHelp);
  status_.PushStatus(kBoxStatusMessage, kBoxStatusMessage);
  const KeyCode answer = boxes_.Ask(question);
  status_.PopStatus();
  messages_.SetHelpTopic(topic);
  return answer == 'Y';
}

void ProgramQuestion::Refuse(std::span<const Finding> findings) {
  // The prompt starts on a row of its own, below a blank one.
  const size_t prompt_rows = RowsOf(messages_.MessageText(kContinuePromptMessage));
  List(findings, kNoHeading, static_cast<size_t>(box_.TextRows()) - prompt_rows);
  // The empty text adds nothing to the list; this call brings up the prompt and waits for the key.
  boxes_.MessageBox({}, box_mode::kPrompted);
}

}  // namespace pelkova
