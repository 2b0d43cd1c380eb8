/*
 * Loads the curses library at run time and fills the class's function and variable pointers by
 * name. The constructor opens the library first, then has Find look up each symbol; a failure at
 * either step leaves its text in problem_ and the pointers concerned null. Callers need to see an
 * empty Problem() before they use a pointer.
 */
#include "platform/terminal/curses_library.h"

#include <dlfcn.h>

#include <type_traits>

// Last: it defines every terminfo capability name as a macro.
#include <term.h>

namespace pelkova {

// The header writes these types out by hand, and the cast in Find would hide a mismatch with
// term.h.
static_assert(std::is_same_v<decltype(CursesLibrary::setupterm), decltype(&::setupterm)>);
static_assert(std::is_same_v<decltype(CursesLibrary::del_curterm), decltype(&::del_curterm)>);
static_assert(std::is_same_v<struct term, TERMINAL>);

template <typename T>
void CursesLibrary::Find(T& symbol, const char* name) {
  if (handle_ == nullptr) return;
  symbol = reinterpret_cast<T>(dlsym(handle_, name));
  // Only the first missing name is kept; the remaining look-ups still run.
  if (symbol == nullptr && problem_.empty()) problem_ = soname_ + " has no " + name;
}

CursesLibrary::CursesLibrary() : CursesLibrary(PELKOVA_CURSES_LIBRARY) {}

CursesLibrary::CursesLibrary(const char* soname) : soname_(soname) {
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* error = dlerror();
    problem_ = error != nullptr ? error : soname_ + " could not be loaded";
    return;
  }
  Find(setupterm, "setupterm");
  Find(tigetnum, "tigetnum");
  Find(del_curterm, "del_curterm");
  Find(newterm, "newterm");
  Find(endwin, "endwin");
  Find(delscreen, "delscreen");
  Find(raw, "raw");
  Find(noecho, "noecho");
  Find(nonl, "nonl");
  Find(keypad, "keypad");
  Find(set_escdelay, "set_escdelay");
  Find(get_escdelay, "get_escdelay");
  Find(reset_prog_mode, "reset_prog_mode");
  Find(wtimeout, "wtimeout");
  Find(wget_wch, "wget_wch");
  Find(start_color, "start_color");
  Find(assume_default_colors, "assume_default_colors");
  Find(init_pair, "init_pair");
  Find(getmaxx, "getmaxx");
  Find(getmaxy, "getmaxy");
  Find(werase, "werase");
  Find(clearok, "clearok");
  Find(curs_set, "curs_set");
  Find(wmove, "wmove");
  Find(wrefresh, "wrefresh");
  Find(mvwaddnstr, "mvwaddnstr");
  Find(mvwaddch, "mvwaddch");
  Find(mvwadd_wch, "mvwadd_wch");
  Find(setcchar, "setcchar");
  Find(COLOR_PAIR, "COLOR_PAIR");
  // For a variable, dlsym gives its address, so the accessors read the current value at each call,
  // such as the screen that newterm sets up later.
  Find(stdscr_, "stdscr");
  Find(curscr_, "curscr");
  Find(cur_term_, "cur_term");
  Find(colors_, "COLORS");
  Find(color_pairs_, "COLOR_PAIRS");
  Find(acs_map_, "acs_map");
}

}  // namespace pelkova
