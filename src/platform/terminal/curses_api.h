#pragma once
// ncursesw for the terminal console's own files, without the macros that
// would take over names such as clear() and move().

#define NCURSES_NOMACROS
#include <curses.h>
