// Where a saved session goes when no recording names its file: the user's
// data folder for the program, $XDG_DATA_HOME/quarkwell/ (by default
// ~/.local/share/quarkwell/), one log a save, named by the local date and
// time of the save.
#pragma once

#include <ctime>
#include <string>

// The path for a session saved at `now`, such as
// ".../quarkwell/2026-12-16_21-40-05.qwl" ("-2" and on before the ending
// when that name is taken), with the folder made if it is missing. Empty
// when there is no folder to save in: `problem` says why.
std::string saved_session_path(std::time_t now, std::string& problem);
