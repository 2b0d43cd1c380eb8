/*
 * Runs the configuration screen as one loop over nine fields that serves both drawing and editing.
 * While EditPass is off, RunField only shows a field and the loop climbs from the last row to the
 * first; then EditPass goes on and the last key of each field decides where to go next. Edits go
 * straight into the record of Configuration, so Esc leaves the screen without undoing fields
 * already finished. The edit state is shared with the parameter screen, so Run puts its flags back
 * at the end.
 */
#include "shell/config_screen.h"

#include <array>
#include <string>

namespace pelkova {

namespace {

constexpr int kStatusMessage = 84;
constexpr int kSerialPortItems = 21;
constexpr int kPrinterPortItems = 22;
constexpr int kLastField = ConfigScreen::kFieldCount - 1;
constexpr std::string_view kSavedText = "Configuration parameters saved.";
constexpr std::string_view kLoadedText = "Configuration parameters loaded.";
constexpr std::string_view kNotLoadedText = "Configuration parameters could not be loaded.";

enum class Editor { kNumber, kText, kChoice };

// One field per row, the row being the field's number.
struct ConfigField {
  Editor editor;
  // Five columns let a number up to 99999 be typed, more than the 16 bits it is stored in.
  int width;  // characters; for a choice the item width
  size_t offset;
  size_t length;      // of a text
  int items_message;  // of a choice
};

// The position in this table is also the screen row and, added to kHelpTopicBase, the help topic,
// so moving an entry shifts all three. The order is that of the screen, not of the offsets in the
// file.
constexpr std::array<ConfigField, ConfigScreen::kFieldCount> kFields{{
    {Editor::kNumber, 5, config::kConfigNumber, 0, 0},
    {Editor::kText, 31, config::kConfigText, config::kConfigTextLength, 0},
    {Editor::kChoice, 4, config::kSerialPortChoice, 0, kSerialPortItems},
    {Editor::kChoice, 4, config::kPrinterPortChoice, 0, kPrinterPortItems},
    {Editor::kText, 41, config::kReportText[0], config::kReportTextLength, 0},
    {Editor::kText, 41, config::kReportText[1], config::kReportTextLength, 0},
    {Editor::kText, 41, config::kReportText[2], config::kReportTextLength, 0},
    {Editor::kText, 41, config::kReportText[3], config::kReportTextLength, 0},
    {Editor::kNumber, 3, config::kPageLength, 0, 0},
}};

constexpr CharacterSet kTextCharacters = CharacterSet::Range(32, 128);

// For numbers and texts only: a choice has length 0 here and would come out empty.
std::string ValueText(const ConfigRecord& record, const ConfigField& field) {
  if (field.editor == Editor::kNumber) return std::to_string(ConfigNumber(record, field.offset));
  return ConfigString(record, field.offset, field.length);
}

}  // namespace

ConfigScreen::ConfigScreen(WindowManager& windows, FieldEditors& fields, MessageBoxes& boxes, StatusLine& status,
                           MessageStore& messages, EditState& edit, Window& window, Configuration& configuration)
    : windows_(windows),
      fields_(fields),
      boxes_(boxes),
      status_(status),
      messages_(messages),
      edit_(edit),
      window_(window),
      configuration_(configuration) {}

void ConfigScreen::RunField(int field) {
  const ConfigField& f = kFields[static_cast<size_t>(field)];
  ConfigRecord& record = configuration_.Record();
  if (f.editor == Editor::kChoice) {
    // The record's byte is handed over directly, so there is nothing to store afterwards.
    fields_.ChoiceInput(kValueColumn, field, f.width, messages_.MessageText(f.items_message), record[f.offset]);
    return;
  }
  if (edit_.EditPass) {
    std::string text = ValueText(record, f);
    fields_.FieldInput(kValueColumn, field, f.width, f.editor == Editor::kNumber ? kDigits : kTextCharacters, text);
    // The text is a copy, and the record is written only when the editor reports a change.
    if (edit_.FieldChanged) {
      if (f.editor == Editor::kNumber) {
        SetConfigNumber(record, f.offset, NumberFromDigits(text));
      } else {
        SetConfigString(record, f.offset, f.length, text);
      }
    }
  }
  // Shows what was stored rather than what was typed: after 99999 the field reads 34463. In the
  // drawing pass this is the only step for numbers and texts.
  windows_.WriteAt(kValueColumn, field, f.width, ValueText(record, f));
}

void ConfigScreen::DrawAllFields() {
  // Load calls this in the middle of editing, so the pass is switched off for drawing and then put
  // back; otherwise each field would wait for input.
  const bool edit_pass = edit_.EditPass;
  edit_.EditPass = false;
  for (int field = kLastField; field >= 0; --field) RunField(field);
  edit_.EditPass = edit_pass;
}

void ConfigScreen::Save() {
  // After an abandoned save there is nothing to confirm: its error was the last word.
  if (configuration_.SaveConfig(boxes_)) boxes_.MessageBox(kSavedText, box_mode::kPrompted);
}

void ConfigScreen::Load() {
  // A file that cannot be read leaves the settings on the screen as they were.
  if (configuration_.ReloadConfig(kConfigFileName)) {
    // The new values are drawn first, so they are already there when the box reports the load.
    DrawAllFields();
    boxes_.MessageBox(kLoadedText, box_mode::kPrompted);
  } else {
    boxes_.MessageBox(kNotLoadedText, box_mode::kPrompted);
  }
}

void ConfigScreen::Run() {
  // The screen's edits are no edits of the radio image: what the field left
  // before F10 is what the parameter screen still has to see.
  const bool field_changed = edit_.FieldChanged;
  const bool edit_pass = edit_.EditPass;
  status_.PushStatus(kStatusMessage, kStatusMessage);
  windows_.Display(window_);
  window_.attr = windows_.Attributes().bright;

  edit_.EditPass = false;
  int field = kLastField;
  for (;;) {
    messages_.SetHelpTopic(kHelpTopicBase + field);
    edit_.EscapePressed = false;
    RunField(field);
    if (!edit_.EditPass) {
      // Field 0 is run twice in a row, first to be drawn and then to be edited, because field
      // stays as it is when the pass changes.
      if (field == 0) {
        edit_.EditPass = true;
      } else {
        --field;
      }
      continue;
    }
    // The key is copied before Save and Load, whose boxes may wait for keys of their own. After
    // F2, F3 or a key without a meaning here, field is unchanged and the same field is edited
    // again.
    const KeyCode k = edit_.LastKey;
    if (k == key::kEsc) break;
    if (k == key::kF2) Save();
    if (k == key::kF3) Load();
    if (k == key::kUp) field = field == 0 ? kLastField : field - 1;
    if (k == key::kEnter || k == key::kDown) field = field == kLastField ? 0 : field + 1;
  }

  windows_.HideTopWindow();
  status_.PopStatus();
  // Applied on every way out, since the loop ends only on Esc, whether or not anything was edited.
  configuration_.ApplyConfig();
  configuration_.MarkChanged();
  edit_.EditPass = edit_pass;
  edit_.FieldChanged = field_changed;
}

}  // namespace pelkova
