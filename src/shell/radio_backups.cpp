#include "shell/radio_backups.h"

#include "files/backups.h"
#include "files/data_file.h"

namespace pelkova {

LinkBackups BackupsIn(const BackupsFolder& folder, const Clock& clock, const FieldMaskBits& mask,
                      const FileCalls& calls, const std::string& label) {
  if (folder.off) return {};
  if (folder.path.empty()) return {.state = LinkBackups::State::kNoFolder};
  const Backups backups(folder.path, clock, calls);
  const auto labelled = [label](std::string_view kind) {
    return label.empty() ? std::string(kind) : label + "-" + std::string(kind);
  };
  LinkBackups link{.state = LinkBackups::State::kOn, .folder = folder.path};
  link.prepare = [backups] { return backups.Prepare(); };
  link.save_image = [backups, &mask, labelled](BackupKind kind, const RadioImage& image, std::string& path) {
    const std::string name = labelled(kind == BackupKind::kRead ? kReadBackup : kBeforeProgramBackup);
    return backups.Save(name, kImageBackup, EncodeDataFile(image, mask), path);
  };
  link.save_memory = [backups, labelled](std::span<const uint8_t> memory, std::string& path) {
    return backups.Save(labelled(kBeforeProgramBackup), kMemoryBackup, memory, path);
  };
  return link;
}

}  // namespace pelkova
