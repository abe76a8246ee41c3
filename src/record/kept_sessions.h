// Every session is kept as it goes, each in its own log file in the user's
// state folder, $XDG_STATE_HOME/quarkwell/sessions/ (by default
// ~/.local/state/quarkwell/sessions/): named by the local date and time it
// began and the program's process id, so that two programs at once keep two
// files. A session still going, or one whose program was killed, is its
// log's temporary file (NAME.qwl.part); a finished one is NAME.qwl. The
// newest stay, within kept_sessions_bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// At most this many kept sessions, and this many bytes of them; the oldest
// go first.
struct kept_sessions_bound {
  std::size_t count = 100;
  std::uintmax_t bytes = std::uintmax_t{256} << 20;
};

// The folder, made if it is missing; empty when it cannot be: `problem`
// says why.
std::string kept_sessions_folder(std::string& problem);
// The name this program's session, begun at `now`, is kept under.
std::string kept_session_path(const std::string& folder, std::time_t now);

struct kept_session {
  std::string path;
  std::time_t when = 0;  // last written
  std::uintmax_t bytes = 0;
  bool finished = false;  // else its program was killed, or still runs
  bool readable = false;  // else `problem` says why it cannot be replayed
  std::string problem;
  std::size_t ticks = 0;
  int delay = 0;              // ms a tick
  std::size_t particles = 0;  // at its end
};

// The kept sessions in `folder`, newest first. With `details`, each log is
// read for its length and particles.
std::vector<kept_session> list_kept_sessions(const std::string& folder, bool details);
// The newest kept session whose program no longer runs; empty if none.
std::string latest_kept_session(const std::string& folder);
// Drops the oldest kept sessions beyond `bound`, but never one whose
// program still runs (its process id names it) nor `own`: the paths
// dropped.
std::vector<std::string> prune_kept_sessions(const std::string& folder, const std::string& own,
                                             kept_sessions_bound bound = {});
