#pragma once
// Text that a window shows as it is, however long it is (a file or device
// path): window text output neither wraps a row nor leaves a control
// character alone.

#include <cstddef>
#include <string>
#include <string_view>

namespace pelkova {

// Text from the system or the user (names, paths) with its control
// characters shown as '?', so that the window shows them instead of obeying them.
std::string PrintableText(std::string_view text);

// The text in rows of at most columns characters, each after a CR LF, so the
// user sees all of it; a control character in it is shown as "?", not
// obeyed by the window.
std::string LiteralRows(std::string_view text, size_t columns);

}  // namespace pelkova
