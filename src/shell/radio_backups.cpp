#include "shell/radio_backups.h"

#include "files/backups.h"
#include "files/data_file.h"

namespace pelkova {

LinkBackups BackupsIn(const BackupFolder& folder, const Clock& clock, const FieldMaskBits& mask) {
  switch (folder.state) {
    case BackupFolder::State::kOff:
      return {};
    case BackupFolder::State::kUnknown:
      return {.state = LinkBackups::State::kNoFolder};
    case BackupFolder::State::kFolder:
      break;
  }
  const Backups backups(folder.path, clock);
  LinkBackups link{.state = LinkBackups::State::kOn, .folder = folder.path};
  link.prepare = [backups] { return backups.Prepare(); };
  link.save_image = [backups, &mask](BackupKind kind, const RadioImage& image, std::string& path) {
    const std::string_view name = kind == BackupKind::kRead ? kReadBackup : kBeforeProgramBackup;
    return backups.Save(name, kImageBackup, EncodeDataFile(image, mask), path);
  };
  link.save_memory = [backups](std::span<const uint8_t> memory, std::string& path) {
    return backups.Save(kBeforeProgramBackup, kMemoryBackup, memory, path);
  };
  return link;
}

}  // namespace pelkova
