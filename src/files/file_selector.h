#pragma once
// Naming the data file to save or load: the name field of the data file
// dialog and, for loading, the list of the files that match the search
// mask, in which the user picks a file or deletes one.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/data_file_names.h"
#include "forms/field_input.h"
#include "forms/message_box.h"
#include "messages/key_reader.h"
#include "messages/message_store.h"
#include "messages/status_line.h"
#include "platform/files/dos_files.h"
#include "windows/edit_state.h"
#include "windows/window_manager.h"

namespace pelkova {

inline constexpr size_t kFileListLimit = 512;
inline constexpr size_t kFileEntryWidth = 14;
inline constexpr int kFileListColumns = 3;
inline constexpr int kFileListRows = 9;
inline constexpr int kFileListCells = kFileListColumns * kFileListRows;

// The names a directory search gave, at most the first kFileListLimit of
// them, sorted by their names padded with blanks to kFileEntryWidth. Each
// name is kept whole, however long.
std::vector<std::string> SortFileEntries(const std::vector<DosDirectoryEntry>& found);

// The directory of a search path, with its separator.
std::string DirectoryOfPath(std::string_view path);

// The list's cursor and the entry in its top-left cell.
struct FileListView {
  int cursor = 0;
  int top = 0;  // always a multiple of kFileListColumns
};

// The view after moving the cursor by step over count entries: clamped to the
// list, and scrolled by whole rows just far enough to keep the cursor shown.
FileListView MoveFileCursor(FileListView view, int step, int count);

struct FileSelectorParts {
  WindowManager& windows;
  KeyReader& keys;
  StatusLine& status;
  const MessageStore& messages;
  EditState& edit;
  FieldEditors& fields;
  MessageBoxes& boxes;
  const DosFiles& files;
  Window& list_window;
  Window& delete_window;
  DataFileNames& names;
  // The user changed the search mask: keep it for the next start.
  std::function<void(std::string_view mask)> store_mask;
};

class FileSelector {
 public:
  explicit FileSelector(const FileSelectorParts& parts) : parts_(parts) {}

  // One turn of the name field. Leaves the name in DataFileName unless Esc
  // was pressed; when loading, a mask with "*" (or F3) opens the file list.
  void FileNameField(bool load);
  // The picked file with the directory searched in front of it; empty after Esc.
  std::string FileList();
  // The mask as a full search path: a directory lists all its files, a
  // name without an extension takes any extension.
  std::string NormaliseMask(std::string_view mask) const;

 private:
  // Runs the list until Enter, Esc or a deletion.
  void ListKeys(const std::vector<std::string>& entries, const std::string& directory, FileListView& view);
  void DrawCell(const std::vector<std::string>& entries, const FileListView& view, int cell);
  void DrawAllCells(const std::vector<std::string>& entries, const FileListView& view);
  // True when the file was deleted or could not be; false for N and Esc.
  bool ConfirmDelete(const std::string& directory, const std::string& name);

  FileSelectorParts parts_;
};

}  // namespace pelkova
