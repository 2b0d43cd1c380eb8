#pragma once
// The label the parameter screen shows beside each field, from the message
// file: outside the screen a value is named by its key, and its label tells
// a reader which field that is.

#include <string>

#include "messages/message_store.h"

namespace pelkova {

std::string FieldLabel(int field, const MessageStore& messages);

}  // namespace pelkova
