/*
 * Wires the field editors to the objects they share and lays out the unit beside a value, once as
 * part of the shown text and once as a column of its own during typing.
 */
#include "params/field_editors.h"

#include <string>
#include <utility>

namespace pelkova {
namespace {

// The unit column: right-aligned in five characters, four columns into the field.
constexpr int kUnitOffset = 4;
constexpr size_t kUnitWidth = 5;

}  // namespace

// Everything but the hooks is kept by reference, so those objects must outlive the editors.
ParameterEditors::ParameterEditors(WindowManager& windows, FieldEditors& fields, YesNoQuestion& question,
                                   const MessageStore& messages, EditState& state, WorkingCopies& working,
                                   const RadioImage& image, Hooks hooks)
    : windows_(windows),
      fields_(fields),
      question_(question),
      messages_(messages),
      state_(state),
      working_(working),
      image_(image),
      hooks_(std::move(hooks)) {}

void ParameterEditors::ShowValue(int col, int row, std::string_view value, std::string_view unit) {
  std::string text(value);
  text += ' ';
  text += unit;
  windows_.WriteAt(col, row, kValueWidth, text);
}

// "ms" becomes three blanks and "ms" in columns 4 to 8, ending where the nine columns of ShowValue
// end. The size test keeps the unsigned subtraction from wrapping for a longer unit.
void ParameterEditors::WriteUnitColumn(int col, int row, std::string_view unit) {
  std::string text(unit.size() < kUnitWidth ? kUnitWidth - unit.size() : 0, ' ');
  text += unit;
  windows_.WriteAt(col + kUnitOffset, row, static_cast<int>(kUnitWidth), text);
}

}  // namespace pelkova
