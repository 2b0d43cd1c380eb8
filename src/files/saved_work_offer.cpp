#include "files/saved_work_offer.h"

#include <string>

#include "files/data_file.h"
#include "files/saved_work.h"
#include "windows/text_rows.h"

namespace pelkova {
namespace {

// The text area inside the frame and the margins.
constexpr int kBoxFrameColumns = 4;

}  // namespace

bool OfferSavedWork(const SavedWorkOfferParts& parts, std::string_view backups_folder) {
  const std::string name = FindSavedWork(parts.files, backups_folder);
  if (name.empty()) return false;
  // Each text goes into the box on its own, so a long path cuts off none of the rest.
  const std::string path_rows =
      LiteralRows(parts.files.ExpandPath(name), static_cast<size_t>(parts.box.width - kBoxFrameColumns));
  const auto text = [&parts](int n) { return parts.messages.MessageText(n); };

  parts.messages.SetHelpTopic(kSavedWorkHelp);
  parts.status.PushStatus(kSavedWorkStatusMessage, kSavedWorkStatusMessage);
  parts.boxes.MessageBox(text(kSavedWorkFoundMessage), box_mode::kKeepOpen);
  parts.boxes.MessageBox(path_rows, box_mode::kKeepOpen);
  const KeyCode answer = parts.boxes.Ask(text(kSavedWorkQuestionMessage));
  parts.status.PopStatus();
  if (answer != 'Y') return false;

  if (parts.data_files.ReadDataFile(name) != kDataFileOk) {
    parts.boxes.MessageBox(text(kSavedWorkRefusedMessage), box_mode::kKeepOpen);
    parts.boxes.MessageBox(path_rows, box_mode::kAnyKey);
    return false;
  }
  if (parts.files.Erase(name) != kDosOk) {
    parts.boxes.MessageBox(text(kSavedWorkKeptMessage), box_mode::kKeepOpen);
    parts.boxes.MessageBox(path_rows, box_mode::kAnyKey);
  }
  return true;
}

}  // namespace pelkova
