#pragma once
// Why a reading or programming of a radio failed, as far as the program can
// tell, and the lines that tell the user in the link window. "The link
// failed" alone sends a user to the cable when the setting is wrong, so the
// window names the cause and the step at which the run stopped.

#include <array>
#include <cstddef>
#include <string>

#include "messages/message_store.h"

namespace pelkova {

enum class FailureCause {
  kNone,
  kAccessUnset,      // PELKOVA_ACCESS is not set: no run started
  kAccessMalformed,  // PELKOVA_ACCESS is not twelve hexadecimal digits: no run started
  kPortNotOpened,    // the device could not be opened; code: the system's reason (errno)
  kNoAnswer,         // nothing came back to the first request: nothing answers on the line
  kAccessRefused,    // the radio answered but read back another access pattern
  kNoReply,          // a reply did not come after the radio had answered before
  kDataMissing,      // a data byte of an answer did not come
  kErrorReply,       // the radio answered with an error; code: its error code
  kNotDone,          // the status did not show the action done within its polls
  kNoRadioData,      // the radio's memory holds nothing that can be an image
  kNoBackupFolder,   // backups are on but no setting names their folder: no run started
  // The backups folder (path) cannot be written (code: errno): no run started.
  kBackupFolderNotWritable,
  kBackupNotWritten,  // the backup before programming failed; path and code as above
  kMemoryDiffers,     // the read-back differs; code: the first byte that does; path: the backup
};

// Where in a run it failed; blocks count from 1.
struct LinkStep {
  enum class Kind { kNone, kIdentification, kAccessCheck, kBlock, kStoreStatus, kEndOfRead, kBackupRead, kVerify };
  Kind kind = Kind::kNone;
  int block = 0;
  int blocks = 0;  // 0 while the radio's counts are not yet known
};

struct LinkFailure {
  FailureCause cause = FailureCause::kNone;
  LinkStep step{};
  int code = 0;          // as the cause says
  int port = 0;          // for kPortNotOpened: COM1 to COM4 (0: the device was named itself),
  std::string device{};  // and the device it names
  // For the backup causes: the backups folder. For kMemoryDiffers: the
  // backup of what the radio held before, empty when backups are off.
  std::string path{};
};

// The messages of the causes and steps, in the order of the enums; 0 where
// there is no text of its own (the backup causes are told by BackupFailureText).
inline constexpr std::array<int, 15> kFailureCauseMessages{0,   200, 201, 203, 204, 205, 206, 207,
                                                           208, 209, 210, 840, 0,   0,   844};
inline constexpr int kAccessExampleMessage = 202;   // follows kAccessUnset and kAccessMalformed
inline constexpr int kNoBackupMessage = 841;        // followed by the folder and the system's reason
inline constexpr int kBackupSettingMessage = 842;   // follows the backup causes of a run that did not start
inline constexpr int kNothingWrittenMessage = 843;  // follows kBackupNotWritten
inline constexpr int kOldContentsMessage = 845;     // follows kMemoryDiffers when there is a backup
inline constexpr std::array<int, 8> kLinkStepMessages{0, 211, 212, 213, 214, 215, 846, 847};
static_assert(kFailureCauseMessages.size() == static_cast<size_t>(FailureCause::kMemoryDiffers) + 1);
// The causes whose advice names keys of the screen, and their words for the
// command line, where those keys do nothing.
inline constexpr int kNoAnswerByCommandMessage = 851;     // stands for 204
inline constexpr int kNoRadioDataByCommandMessage = 852;  // stands for 210
static_assert(kLinkStepMessages.size() == static_cast<size_t>(LinkStep::Kind::kVerify) + 1);

// That no backup could be written in folder, and the system's reason.
std::string BackupFailureText(const std::string& folder, int error, const MessageStore& messages, size_t columns);

// Who is told: the user at the screen, or at the command line.
enum class FailureReader { kScreen, kCommandLine };

// The lines after the failure message: the cause, then the step. Each line
// is at most columns wide; a long device name is broken over rows, and a
// control character in it is shown as "?", not obeyed by the window.
std::string LinkFailureText(const LinkFailure& failure, const MessageStore& messages, size_t columns,
                            FailureReader reader = FailureReader::kScreen);

}  // namespace pelkova
