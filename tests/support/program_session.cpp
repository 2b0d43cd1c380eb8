#include "tests/support/program_session.h"

#include "tests/support/screen_capture.h"

namespace pelkova::testing {

ProgramSession::ProgramSession(const std::string& program, const Options& options) {
  TmuxSession::Options tmux;
  if (options.standard_error.empty()) {
    tmux.command = {program};
  } else {
    // The shell gives way to the program, so its exit status and process stay the program's.
    tmux.command = {"/bin/sh", "-c", "exec \"$@\" 2>\"$0\"", options.standard_error, program};
  }
  tmux.command.insert(tmux.command.end(), options.arguments.begin(), options.arguments.end());
  tmux.working_directory = directory_.Path().string();
  tmux.environment = options.environment;
  session_.emplace(tmux);
}

bool ProgramSession::Started() { return session_->Started() && session_->WaitForText("2.01"); }

std::string ProgramSession::Error() { return session_->Error() + "\n" + session_->Capture(); }

std::string ProgramSession::Row(int row) {
  std::string text;
  for (char32_t c : CaptureRow(session_->Capture(), row)) text += c < 128 ? static_cast<char>(c) : '#';
  return text;
}

std::string ProgramSession::Text(int row, size_t column, size_t width) {
  std::string text = Row(row);
  text.resize(std::max(text.size(), column + width), ' ');
  return text.substr(column, width);
}

bool ProgramSession::Quit(bool discard) {
  // Esc and a letter in one go would reach the program as Alt-letter.
  if (!session_->SendKeys({"Escape"})) return false;
  if (discard) {
    if (!session_->WaitForText("Discard") || !session_->SendKeys({"y"})) return false;
  }
  if (!session_->WaitForText("quit") || !session_->SendKeys({"y"})) return false;
  return session_->WaitForExit() == 0;
}

}  // namespace pelkova::testing
