#pragma once
// A choice list is one text cut into items of a fixed width; the editor
// itself is FieldEditors::ChoiceInput (field_input.h).

#include <string>
#include <string_view>

#include "windows/key_codes.h"

namespace pelkova {

// The number of whole items in the list.
int ChoiceCount(std::string_view items, int item_width);

// Item i, item_width characters (fewer where the list ends sooner); blanks
// when the list holds nothing past the item's first character.
std::string ChoiceItem(std::string_view items, int item_width, int i);

// The item after pressing a key on item k of a list of count items: Left
// the previous, Right and Space the next, both wrapping; any other key keeps k.
int StepChoice(int k, int count, KeyCode pressed);

}  // namespace pelkova
