// Where a saved session goes when no recording names its file: the user's
// data folder for the program, $XDG_DATA_HOME/quarkwell/ (by default
// ~/.local/share/quarkwell/), one log a save, named by the local date and
// time of the save.
#pragma once

#include <ctime>
#include <string>

// The program's folder under the user's XDG folder `variable`
// (XDG_DATA_HOME, XDG_STATE_HOME), or under HOME's `under_home` when it is
// not set: ".../quarkwell" and `sub`, made if it is missing. Empty when it
// cannot be: `problem` says why.
std::string program_folder(const char* variable, const char* under_home, std::string& problem,
                           const std::string& sub = {});

// The path for a session saved at `now`, such as
// ".../quarkwell/2026-12-16_21-40-05.qwl" ("-2" and on before the ending
// when that name is taken), with the folder made if it is missing. Empty
// when there is no folder to save in: `problem` says why.
std::string saved_session_path(std::time_t now, std::string& problem);
