#pragma once
// ncursesw's declarations for the terminal console's own files (the library
// itself is loaded by curses_library.h), without the macros that would take
// over names such as clear() and move().

#define NCURSES_NOMACROS
#include <curses.h>
