#pragma once
// The control codes of window text output: control characters move the
// cursor; Esc and a command character edit, address and colour the window.
// Message texts carry them, so their values are fixed.

#include <string_view>

namespace pelkova::text_code {

inline constexpr char kBackspace = 8;     // a column left, not past the line start
inline constexpr char kLineFeed = 10;     // a line down, scrolling at the last line
inline constexpr char kCursorUp = 11;     // a line up, not past the first line
inline constexpr char kCursorRight = 12;  // a column right, writing nothing
inline constexpr char kCarriageReturn = 13;
inline constexpr char kCursorDown = 22;  // a line down, not scrolling at the last line
inline constexpr char kEscape = 27;      // a command character follows
inline constexpr char kHome = 30;
inline constexpr char kFirstPrintable = 32;

// Commands after kEscape.
inline constexpr char kClear = '*';    // clears the text area, then home
inline constexpr char kAddress = '=';  // a column, then a row follow, each plus kAddressOffset
inline constexpr char kInsertLine = 'E';
inline constexpr char kDeleteLine = 'R';
inline constexpr char kInsertCharacter = 'Q';
inline constexpr char kDeleteCharacter = 'W';
inline constexpr char kReverseLineFeed = 'j';
inline constexpr char kColour = 'G';      // a colour table index follows, '0' to '?'
inline constexpr char kForeground = 'H';  // a foreground follows, '0' to '7'
inline constexpr char kBackground = 'I';  // a background follows, '0' to '7'

inline constexpr int kAddressOffset = 32;
inline constexpr char kValueBase = '0';  // the colour values count from here

// kEscape, kClear: an empty window, the cursor home.
inline constexpr std::string_view kClearWindow = "\x1b*";

}  // namespace pelkova::text_code
