/*
 * Lets the user name a data file by typing it or by picking it from a list of matches. The name
 * field passes a mask to the list, which turns it into a full search path, reads and sorts the
 * matches and runs the keys over a grid of cells. The edit state is shared by all steps: its last
 * key and Esc flag decide whether the list is read again, ends with a pick or ends empty. A
 * deletion returns through the key loop so that the directory is searched afresh.
 */
#include "files/file_selector.h"

#include <algorithm>
#include <array>

#include "platform/files/dos_path.h"
#include "platform/num_str.h"
#include "windows/text_codes.h"

namespace pelkova {

namespace {

constexpr int kNameColumn = 10;
constexpr int kNameWidth = 40;
// Both separators, as the file services take both.
constexpr CharacterSet kNameCharacters = CharacterSet::Range('A', 'Z') | kDigits | CharacterSet::Of("*.:\\/_");

constexpr int kListStatusMessage = 88;
constexpr int kNoMatchMessage = 74;
constexpr int kDeleteQuestionMessage = 33;
constexpr int kDeleteQuestionEndMessage = 34;
constexpr int kDeleteFailedMessage = 35;

constexpr int kCellSpacing = 15;
constexpr uint16_t kCellAttribute = 0x0700;
constexpr uint16_t kCursorAttribute = 0x7000;

struct ListMove {
  KeyCode key;
  int step;
};
// Page moves are 27 - 3 = 24 entries, one row less than the window, so a row stays in view as a
// landmark. Home and End rely on the clamping in MoveFileCursor; their 1000 must stay above
// kFileListLimit.
constexpr std::array<ListMove, 8> kListMoves{{
    {key::kLeft, -1},
    {key::kRight, 1},
    {key::kUp, -kFileListColumns},
    {key::kDown, kFileListColumns},
    {key::kPgUp, -(kFileListCells - kFileListColumns)},
    {key::kPgDn, kFileListCells - kFileListColumns},
    {key::kHome, -1000},
    {key::kEnd, 1000},
}};

// Only lengthens: a name longer than the width comes back whole, and cutting it is left to the
// output.
std::string Padded(const std::string& name) {
  std::string padded = name;
  if (padded.size() < kFileEntryWidth) padded.resize(kFileEntryWidth, ' ');
  return padded;
}

// A host file name may hold control characters, which the window text
// output would take as commands.
std::string Printable(std::string_view name) {
  std::string shown(name);
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return static_cast<uint8_t>(c) < ' '; }, '?');
  return shown;
}

}  // namespace

std::vector<std::string> SortFileEntries(const std::vector<DosDirectoryEntry>& found) {
  std::vector<std::string> names;
  // The limit is applied before sorting, so a larger directory shows the first 512 names found,
  // not the first 512 in the alphabet.
  const size_t count = std::min(found.size(), kFileListLimit);
  names.reserve(count);
  for (size_t i = 0; i < count; ++i) names.push_back(found[i].name);
  // Names that differ only in trailing blanks compare equal here; the stable sort keeps them in
  // the order found.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return Padded(a) < Padded(b); });
  return names;
}

std::string DirectoryOfPath(std::string_view path) {
  // Searching backwards, rend() - last is the length up to and including the last separator: 3 for
  // "A:\X.DAT". With no separator it is 0 and the result is empty.
  const auto last = std::find_if(path.rbegin(), path.rend(), IsDosSeparator);
  return std::string(path.substr(0, static_cast<size_t>(path.rend() - last)));
}

FileListView MoveFileCursor(FileListView view, int step, int count) {
  FileListView moved = view;
  // With no entries the upper bound would be -1, below the lower one, which std::clamp does not
  // allow; max keeps it at 0.
  moved.cursor = std::clamp(view.cursor + step, 0, std::max(count - 1, 0));
  if (moved.cursor - view.top > kFileListCells - 1) {
    // Puts the cursor's row last in the window. Cursor 29 with top 0 gives (29 - 24) / 3 * 3 = 3,
    // so entries 3 to 29 are shown. The division rounds down to a whole row.
    moved.top = (moved.cursor - (kFileListCells - kFileListColumns)) / kFileListColumns * kFileListColumns;
  } else if (moved.cursor < view.top) {
    moved.top = moved.cursor / kFileListColumns * kFileListColumns;
  }
  return moved;
}

std::string FileSelector::NormaliseMask(std::string_view mask) const {
  std::string path = parts_.files.ExpandPath(mask);
  // Without the added separator the directory's own name would be split off below as a file name,
  // and its parent would be searched.
  if (!path.empty() && !IsDosSeparator(path.back()) && parts_.files.IsDirectory(path)) path += '/';
  const std::string directory = DirectoryOfPath(path);
  const std::string file = path.substr(directory.size());
  // Only the file part is searched, so a dot in a directory name is not taken for the start of an
  // extension. "NAME" has none and becomes "NAME.*"; ".DAT" has an empty name and becomes "*.DAT".
  const size_t dot = file.rfind('.');
  std::string name = file.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : file.substr(dot);
  if (name.empty()) name = "*";
  if (extension.empty()) extension = ".*";
  return directory + name + extension;
}

void FileSelector::FileNameField(bool load) {
  EditState& edit = parts_.edit;
  DataFileNames& names = parts_.names;
  std::string name = load ? names.DataFileMask : names.DataFileName;
  parts_.fields.FieldInput(kNameColumn, 0, kNameWidth, kNameCharacters, name);
  // Esc leaves both the mask and the file name as they were.
  if (edit.EscapePressed) return;
  if (!load) {
    names.DataFileName = name;
    return;
  }
  names.DataFileMask = name;
  if (edit.FieldChanged) parts_.store_mask(name);
  // F3 opens the list for whatever was typed: the list searches the mask.
  if (edit.LastKey == key::kF3) name = kDefaultDataFileMask;
  if (name.find('*') != std::string::npos) name = FileList();
  if (!edit.EscapePressed) names.DataFileName = name;
}

std::string FileSelector::FileList() {
  WindowManager& windows = parts_.windows;
  EditState& edit = parts_.edit;
  windows.Display(parts_.list_window);
  windows.PushCursor(false);
  parts_.status.PushStatus(kListStatusMessage, kListStatusMessage);

  std::vector<std::string> entries;
  std::string directory;
  FileListView view;
  do {
    const std::string path = NormaliseMask(parts_.names.DataFileMask);
    directory = DirectoryOfPath(path);
    std::vector<DosDirectoryEntry> found;
    // A directory that cannot be read lists what it gave before the error, if anything.
    parts_.files.FindFiles(path, found);
    entries = SortFileEntries(found);
    if (entries.empty()) {
      parts_.boxes.MessageBox(parts_.messages.MessageText(kNoMatchMessage), box_mode::kAnyKey);
      // Set whichever key closed the message: it ends the loop and keeps the pick below from
      // indexing an empty list. Deleting the last match also leads here.
      edit.EscapePressed = true;
    } else {
      ListKeys(entries, directory, view);
    }
  } while (edit.LastKey != key::kEnter && !edit.EscapePressed);

  std::string picked = edit.EscapePressed ? std::string() : directory + entries[static_cast<size_t>(view.cursor)];
  parts_.status.PopStatus();
  windows.PopCursor();
  windows.HideTopWindow();
  return picked;
}

void FileSelector::DrawCell(const std::vector<std::string>& entries, const FileListView& view, int cell) {
  const size_t index = static_cast<size_t>(view.top + cell);
  const std::string text = index < entries.size() ? Padded(entries[index]) : std::string();
  // WriteAt is given no attribute, so the window's own one has to be set before each cell.
  parts_.list_window.attr = view.top + cell == view.cursor ? kCursorAttribute : kCellAttribute;
  parts_.windows.WriteAt(cell % kFileListColumns * kCellSpacing + 1, cell / kFileListColumns,
                         static_cast<int>(kFileEntryWidth), text);
}

void FileSelector::DrawAllCells(const std::vector<std::string>& entries, const FileListView& view) {
  for (int cell = 0; cell < kFileListCells; ++cell) DrawCell(entries, view, cell);
}

void FileSelector::ListKeys(const std::vector<std::string>& entries, const std::string& directory, FileListView& view) {
  EditState& edit = parts_.edit;
  const int count = static_cast<int>(entries.size());
  view = FileListView{};
  DrawAllCells(entries, view);
  for (;;) {
    edit.LastKey = parts_.keys.ReadKey();
    if (edit.EscapePressed || edit.LastKey == key::kEnter) return;
    if (edit.LastKey == key::kDel) {
      // A true result returns with Y as the last key, so FileList searches again; Esc ends the
      // list as well. After N the loop goes on with the cursor where it was.
      if (ConfirmDelete(directory, entries[static_cast<size_t>(view.cursor)]) || edit.EscapePressed) return;
      continue;
    }
    const auto move =
        std::find_if(kListMoves.begin(), kListMoves.end(), [&](const ListMove& m) { return m.key == edit.LastKey; });
    if (move == kListMoves.end()) continue;
    const FileListView moved = MoveFileCursor(view, move->step, count);
    if (moved.top != view.top) {
      view = moved;
      DrawAllCells(entries, view);
    } else if (moved.cursor != view.cursor) {
      // Must be taken before view is replaced; the old cell is then redrawn with the new view and
      // loses its highlight.
      const int old_cell = view.cursor - view.top;
      view = moved;
      DrawCell(entries, view, old_cell);
      DrawCell(entries, view, view.cursor - view.top);
    }
  }
}

bool FileSelector::ConfirmDelete(const std::string& directory, const std::string& name) {
  WindowManager& windows = parts_.windows;
  EditState& edit = parts_.edit;
  const MessageStore& messages = parts_.messages;
  windows.Display(parts_.delete_window);
  windows.PushCursor(true);
  windows.WriteWindow(&parts_.delete_window, text_code::kClearWindow);
  windows.WriteWindow(&parts_.delete_window, std::string(messages.MessageText(kDeleteQuestionMessage)) +
                                                 Printable(name) +
                                                 std::string(messages.MessageText(kDeleteQuestionEndMessage)));
  do {
    edit.LastKey = DosUpper(parts_.keys.ReadKey());
  } while (!edit.EscapePressed && edit.LastKey != 'Y' && edit.LastKey != 'N');
  windows.PopCursor();
  windows.HideTopWindow();
  if (edit.EscapePressed || edit.LastKey != 'Y') return false;

  // Erase gets the real name; Printable is for display only and may have replaced characters.
  if (parts_.files.Erase(directory + name) != kDosOk) {
    parts_.boxes.MessageBox(std::string(messages.MessageText(kDeleteFailedMessage)) + Printable(name),
                            box_mode::kAnyKey);
    // The list is read again whichever key closed the report.
    edit.EscapePressed = false;
  }
  // Also true after a failed erase, since the list may be out of date, for instance when the file
  // is already gone.
  return true;
}

}  // namespace pelkova
