#pragma once
// The question at start when an earlier run left its unsaved work in a
// PELKOVA.SAV: Y loads it (and removes the file), N or Esc keeps the file,
// so the next start asks again. A file that does not load is reported and
// kept.

#include <string_view>

#include "files/data_file_dialog.h"
#include "forms/message_box.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "platform/files/dos_files.h"
#include "windows/window.h"

namespace pelkova {

inline constexpr int kSavedWorkStatusMessage = 362;
inline constexpr int kSavedWorkFoundMessage = 363;     // followed by the file's path
inline constexpr int kSavedWorkQuestionMessage = 364;  // after the path
inline constexpr int kSavedWorkRefusedMessage = 365;   // followed by the path
inline constexpr int kSavedWorkKeptMessage = 366;      // followed by the path
inline constexpr int kSavedWorkHelp = 562;

struct SavedWorkOfferParts {
  MessageBoxes& boxes;
  StatusLine& status;
  MessageStore& messages;
  const DosFiles& files;
  DataFiles& data_files;
  const Window& box;
};

// True when the saved work is in memory now, image and template mask both.
bool OfferSavedWork(const SavedWorkOfferParts& parts, std::string_view backups_folder);

}  // namespace pelkova
