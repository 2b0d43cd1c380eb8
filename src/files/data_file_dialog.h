#pragma once
// Saving the radio image with the template to a data file (F2) and loading
// both back (F3): the dialog that names the file and the messages around
// it. A save replaces an existing file only once the new one is complete; a
// load takes nothing unless the whole file is sound. Each that succeeds says
// so in a notice on the status line; a failure is told in a box.

#include <optional>
#include <string_view>

#include "files/file_selector.h"
#include "params/parameter_screen.h"
#include "params/radio_image.h"

namespace pelkova {

// Notices, each followed by the file's name.
inline constexpr int kSavedNoticeMessage = 75;
inline constexpr int kLoadedNoticeMessage = 76;

struct DataFileParts {
  WindowManager& windows;
  StatusLine& status;
  const MessageStore& messages;
  EditState& edit;
  MessageBoxes& boxes;
  const DosFiles& files;
  Window& dialog_window;
  FileSelector& selector;
  DataFileNames& names;
  RadioImage& image;
  ParameterScreenState& state;
};

class DataFiles {
 public:
  explicit DataFiles(const DataFileParts& parts) : parts_(parts) {}

  void DataFileDialog(bool load);
  void SaveDataFile(std::string_view name);
  void LoadDataFile(std::string_view name);
  // Stores the image checksum and writes the file. True when all of it is
  // in place; a failed write leaves an earlier file of that name as it was.
  bool WriteDataFile(std::string_view name);
  // kDataFileOk when the file was taken; else a DOS result code or
  // kNotADataFile, with the image and the mask as they were.
  int ReadDataFile(std::string_view name);
  // Whether saving under name would replace a file.
  bool FileExists(std::string_view name) const;
  // Whether image, but for the date of its last programming, is what the
  // data file saved or loaded last holds.
  bool InDataFile(const RadioImage& image) const;

 private:
  void Notice(int message, std::string_view name);

  DataFileParts parts_;
  std::optional<RadioImage> in_file_;  // the image of the data file saved or loaded last
};

}  // namespace pelkova
