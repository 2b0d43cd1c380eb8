/*
 * Turns the backups folder setting into the callbacks a radio link saves through; switched off or
 * without a path, it gives only a state.
 */
#include "shell/radio_backups.h"

#include "files/backups.h"
#include "files/data_file.h"

namespace pelkova {

LinkBackups BackupsIn(const BackupsFolder& folder, const Clock& clock, const FieldMaskBits& mask,
                      const FileCalls& calls, const std::string& label) {
  // Off wins over a path that is set.
  if (folder.off) return {};
  if (folder.path.empty()) return {.state = LinkBackups::State::kNoFolder};
  const Backups backups(folder.path, clock, calls);
  LinkBackups link{.state = LinkBackups::State::kOn, .folder = folder.path};
  link.prepare = [backups] { return backups.Prepare(); };
  // backups and label are copied into the callback, while mask stays a reference, so each save
  // encodes with the mask of that moment.
  link.save_image = [backups, &mask, label](BackupKind kind, const RadioImage& image, std::string& path) {
    const std::string_view name = kind == BackupKind::kRead ? kReadBackup : kBeforeProgramBackup;
    return backups.Save(name, kImageBackup, EncodeDataFile(image, mask), path, label);
  };
  link.save_memory = [backups, label](std::span<const uint8_t> memory, std::string& path) {
    return backups.Save(kBeforeProgramBackup, kMemoryBackup, memory, path, label);
  };
  return link;
}

}  // namespace pelkova
