#pragma once
// One text line of the message source compiled into message bytes: "^" and
// "~" toggle highlights, "|" is the marker, %n% a hypertext index, #n# a
// control character, "\" suppresses the line end, and any of these written
// twice stands for itself.

#include <string_view>

#include "messages/msgcomp/message_buffer.h"

namespace pelkova::msgcomp {

// Returns 0 or the compiler error that stopped the line; the bytes before
// the error stay in the message.
int CompileTextLine(std::string_view line, MessageBuffer& message);

}  // namespace pelkova::msgcomp
