#pragma once
// What F5 shows before a radio is programmed: the findings of the checks in
// the message box, as many as fit, and the question whether to program the
// radio now; or, when the image cannot be programmed, why not.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "channels/image_checks.h"
#include "forms/message_box.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "windows/window.h"

namespace pelkova {

inline constexpr int kFindingsHeadingMessage = 688;
// "and ", the number of findings not shown, " more."
inline constexpr int kMoreFindingsMessage = 689;
inline constexpr int kMoreFindingsEndMessage = 690;
inline constexpr int kProgramQuestionMessage = 691;
inline constexpr int kProgramQuestionHelp = 699;

// A finding as one text: its subject, then what it means.
std::string FindingLine(const Finding& finding, const MessageStore& messages);

// The rows of texts in a text area columns wide: each text word-wrapped, its
// further rows indented, as many whole texts as fit in rows. When some are
// left out, the last row stays free to say how many.
struct FittedRows {
  std::vector<std::string> rows;
  size_t left_out = 0;
};
FittedRows FitTexts(std::span<const std::string> texts, size_t columns, size_t rows);

class ProgramQuestion {
 public:
  // box: the message box window the boxes show in.
  ProgramQuestion(MessageBoxes& boxes, MessageStore& messages, StatusLine& status, const Window& box);

  // Lists the findings and asks; true only for Y. F1 shows the question's
  // help page.
  bool Ask(std::span<const Finding> findings);
  // Lists the findings that refuse the run until a key is pressed.
  void Refuse(std::span<const Finding> findings);

 private:
  // Opens the box with the findings in rows rows, the heading first when there is one.
  void List(std::span<const Finding> findings, int heading, size_t rows);

  MessageBoxes& boxes_;
  MessageStore& messages_;
  StatusLine& status_;
  const Window& box_;
};

}  // namespace pelkova
