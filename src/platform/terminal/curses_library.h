#pragma once
// ncursesw, loaded by the terminal console rather than linked: the verbs of
// the command line never draw a screen, and a program linked to ncursesw
// pays for loading it and binding its symbols at every start, longer than
// many a verb takes. The functions and variables are those of curses.h and
// term.h, under their own names.

#include <string>

#include "platform/terminal/curses_api.h"

// term.h's terminal, without term.h: it takes every capability's name.
struct term;

namespace pelkova {

class CursesLibrary {
 public:
  // Loads ncursesw, the one the program was built with (or the library
  // named); Problem() tells why it could not. It stays loaded to the end, as
  // a linked library does: the signal handlers curses installs outlive the
  // screen.
  CursesLibrary();
  explicit CursesLibrary(const char* soname);
  CursesLibrary(const CursesLibrary&) = delete;
  CursesLibrary& operator=(const CursesLibrary&) = delete;

  // Empty when every function below is there.
  const std::string& Problem() const { return problem_; }

  // term.h's, as it declares them.
  int (*setupterm)(const char* name, int fd, int* error) = nullptr;
  decltype(&::tigetnum) tigetnum = nullptr;
  int (*del_curterm)(struct term* terminal) = nullptr;
  decltype(&::newterm) newterm = nullptr;
  decltype(&::endwin) endwin = nullptr;
  decltype(&::delscreen) delscreen = nullptr;
  decltype(&::raw) raw = nullptr;
  decltype(&::noecho) noecho = nullptr;
  decltype(&::nonl) nonl = nullptr;
  decltype(&::keypad) keypad = nullptr;
  decltype(&::set_escdelay) set_escdelay = nullptr;
  decltype(&::get_escdelay) get_escdelay = nullptr;
  decltype(&::reset_prog_mode) reset_prog_mode = nullptr;
  decltype(&::wtimeout) wtimeout = nullptr;
  decltype(&::wget_wch) wget_wch = nullptr;
  decltype(&::start_color) start_color = nullptr;
  decltype(&::assume_default_colors) assume_default_colors = nullptr;
  decltype(&::init_pair) init_pair = nullptr;
  decltype(&::getmaxx) getmaxx = nullptr;
  decltype(&::getmaxy) getmaxy = nullptr;
  decltype(&::werase) werase = nullptr;
  decltype(&::clearok) clearok = nullptr;
  decltype(&::curs_set) curs_set = nullptr;
  decltype(&::wmove) wmove = nullptr;
  decltype(&::wrefresh) wrefresh = nullptr;
  decltype(&::mvwaddnstr) mvwaddnstr = nullptr;
  decltype(&::mvwaddch) mvwaddch = nullptr;
  decltype(&::mvwadd_wch) mvwadd_wch = nullptr;
  decltype(&::setcchar) setcchar = nullptr;
  decltype(&::COLOR_PAIR) COLOR_PAIR = nullptr;

  WINDOW* stdscr() const { return *stdscr_; }
  WINDOW* curscr() const { return *curscr_; }
  struct term* cur_term() const {
    return *cur_term_;
  }
  int COLORS() const { return *colors_; }
  int COLOR_PAIRS() const { return *color_pairs_; }
  // The line-drawing character for an ACS letter, as NCURSES_ACS gives it.
  chtype Acs(char letter) const { return acs_map_[static_cast<unsigned char>(letter)]; }

 private:
  template <typename T>
  void Find(T& symbol, const char* name);

  std::string soname_;
  void* handle_ = nullptr;
  std::string problem_;
  WINDOW** stdscr_ = nullptr;
  WINDOW** curscr_ = nullptr;
  struct term** cur_term_ = nullptr;
  int* colors_ = nullptr;
  int* color_pairs_ = nullptr;
  chtype* acs_map_ = nullptr;
};

}  // namespace pelkova
