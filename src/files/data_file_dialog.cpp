#include "files/data_file_dialog.h"

#include <string>
#include <vector>

#include "files/data_file.h"

namespace pelkova {

namespace {

constexpr int kLoadFailedMessage = 71;
constexpr int kStatusMessage = 87;
constexpr int kNameLabelMessage = 95;
constexpr int kNoNameMessage = 110;
constexpr int kWriteFailedMessage = 111;
constexpr int kOverwriteQuestion = 112;
constexpr int kNameLabelWidth = 30;
constexpr uint16_t kClosedAttribute = 0x0700;

}  // namespace

void DataFiles::DataFileDialog(bool load) {
  WindowManager& windows = parts_.windows;
  EditState& edit = parts_.edit;
  // An edit that the key starting the dialog committed counts before the
  // dialog's own typing: a load must ask before it throws that edit away.
  if (edit.FieldChanged) parts_.state.ImageModified = true;
  edit.EscapePressed = false;

  windows.Display(parts_.dialog_window);
  windows.WriteAt(0, 0, kNameLabelWidth, parts_.messages.MessageText(kNameLabelMessage));
  parts_.status.PushStatus(kStatusMessage, kStatusMessage);
  do {
    parts_.selector.FileNameField(load);
  } while (!edit.EscapePressed && edit.LastKey != key::kEnter);
  parts_.dialog_window.attr = kClosedAttribute;
  parts_.status.PopStatus();
  windows.HideTopWindow();
  // Typing the name changed no parameter.
  edit.FieldChanged = false;

  if (edit.EscapePressed) return;
  if (load) {
    LoadDataFile(parts_.names.DataFileName);
  } else {
    SaveDataFile(parts_.names.DataFileName);
  }
}

void DataFiles::SaveDataFile(std::string_view name) {
  if (name.empty()) {
    parts_.boxes.MessageBox(parts_.messages.MessageText(kNoNameMessage), box_mode::kAnyKey);
    return;
  }
  if (FileExists(name) && parts_.boxes.Ask(parts_.messages.MessageText(kOverwriteQuestion)) != 'Y') return;
  if (WriteDataFile(name)) {
    in_file_ = parts_.image;
    parts_.names.DataFileName = name;
    Notice(kSavedNoticeMessage, parts_.names.DataFileName);
  } else {
    parts_.boxes.MessageBox(std::string(parts_.messages.MessageText(kWriteFailedMessage)) + std::string(name),
                            box_mode::kAnyKey);
  }
}

void DataFiles::LoadDataFile(std::string_view name) {
  if (name.empty()) {
    parts_.boxes.MessageBox(parts_.messages.MessageText(kNoNameMessage), box_mode::kAnyKey);
    return;
  }
  // Kept changes: nothing is read, and there is nothing to report.
  if (parts_.boxes.ConfirmDiscard(parts_.state.ImageModified)) return;
  if (ReadDataFile(name) == kDataFileOk) {
    in_file_ = parts_.image;
    Notice(kLoadedNoticeMessage, name);
  } else {
    parts_.boxes.MessageBox(parts_.messages.MessageText(kLoadFailedMessage), box_mode::kAnyKey);
  }
}

void DataFiles::Notice(int message, std::string_view name) {
  parts_.status.ShowNotice(std::string(parts_.messages.MessageText(message)) + std::string(name));
}

bool DataFiles::WriteDataFile(std::string_view name) {
  parts_.image.ComputeChecksum(true);
  const std::vector<uint8_t> bytes = EncodeDataFile(parts_.image, parts_.edit.FieldMask);
  DosFile file;
  int result = parts_.files.Create(name, file);
  if (result == kDosOk) result = file.Write(bytes);
  // Only a successful close puts the new file in place of the old one.
  if (result == kDosOk) result = file.Close();
  if (result != kDosOk) return false;
  // Only a file that is really on the disk holds the changes.
  parts_.state.ImageModified = false;
  parts_.edit.FieldChanged = false;
  return true;
}

int DataFiles::ReadDataFile(std::string_view name) {
  DosFile file;
  int result = parts_.files.OpenRead(name, file);
  if (result != kDosOk) return result;
  std::vector<uint8_t> bytes(kDataFileReadLimit);
  size_t count = 0;
  result = file.Read(bytes, count);
  file.Close();
  if (result != kDosOk) return result;
  bytes.resize(count);
  result = DecodeDataFile(bytes, parts_.image, parts_.edit.FieldMask);
  if (result != kDataFileOk) return result;
  parts_.state.RedrawRequest = true;
  parts_.state.ImageModified = false;
  parts_.edit.FieldChanged = false;
  return kDataFileOk;
}

bool DataFiles::InDataFile(const RadioImage& image) const { return in_file_ && SameContents(*in_file_, image); }

bool DataFiles::FileExists(std::string_view name) const {
  DosFile file;
  const int result = parts_.files.OpenRead(name, file);
  // A missing directory holds no file either.
  return result != kDosFileNotFound && result != kDosPathNotFound;
}

}  // namespace pelkova
