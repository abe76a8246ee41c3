/*
 * Names, lists and thins out the session logs kept in one folder, with the file system as the only
 * record of them. A log's name carries its start time and process id, and the id later tells a log
 * still being written from one left behind by a program that ended. Both the search for the latest
 * log and the pruning walk the same list, newest first, and ask for it without details, so neither
 * opens a log.
 */
#include "record/kept_sessions.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "record/log_reader.h"
#include "record/log_writer.h"
#include "record/replay.h"
#include "record/saved_sessions.h"
#include "world/saved_world.h"
#include "world/state.h"

namespace {
constexpr const char* ending = ".qwl";
const std::string part_ending = log_writer::temporary_path(ending);

// A name that is nothing but the ending is refused; the size test also keeps the subtraction from
// wrapping.
bool ends_with(const std::string& s, const std::string& end) {
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The particles a log ends with, its events handled without a tick; the
// world is put back after.
std::size_t particles_at_end(log_reader& log) {
  const saved_world was = save_world();
  std::size_t n = 0;
  {
    // Scoped so that the replay and its host are gone before the saved world is opened again; the
    // count is taken while the log's world still stands.
    const replayed_host sizes(no_frames);
    replay events(log);
    events.run_events();
    n = particles.size();
  }
  open_world(was);
  return n;
}

// The process id a kept session's name ends with ("..._1234.qwl").
long pid_in(const std::string& path) {
  const std::size_t underscore = path.rfind('_');
  if (underscore == std::string::npos) return 0;
  // The number stops at the first character that is no digit, so the ending does not matter;
  // without digits it is 0, which counts as not running.
  return std::strtol(path.c_str() + underscore + 1, nullptr, 10);
}

bool still_running(const std::string& path) {
  const long pid = pid_in(path);
  // Signal 0 only asks whether the process exists, and EPERM means it does but belongs to another
  // user. Zero and negative ids would address process groups.
  return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}
}  // namespace

std::string kept_sessions_folder(std::string& problem) {
  return program_folder("XDG_STATE_HOME", ".local/state", problem, "/sessions");
}

std::string kept_session_path(const std::string& folder, std::time_t now) {
  char stamp[32];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  return folder + "/" + stamp + "_" + std::to_string(getpid()) + ending;
}

std::vector<kept_session> list_kept_sessions(const std::string& folder, bool details) {
  std::vector<kept_session> found;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const bool finished = ends_with(name, ending);
    if (!finished && !ends_with(name, part_ending)) continue;
    kept_session k;
    k.path = folder + "/" + name;
    k.finished = finished;
    struct stat st;
    if (stat(k.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    k.when = st.st_mtime;
    k.bytes = static_cast<std::uintmax_t>(st.st_size);
    found.push_back(k);
  }
  closedir(dir);
  // Newest first; by name (the time it began) where two were written in
  // the same second.
  std::sort(found.begin(), found.end(), [](const kept_session& a, const kept_session& b) {
    return a.when != b.when ? a.when > b.when : a.path > b.path;
  });
  if (!details) return found;
  for (kept_session& k : found) {
    log_reader log;
    k.readable = log.read_file(k.path);
    if (!k.readable) {
      k.problem = log.error();
      continue;
    }
    k.ticks = log.ticks();
    k.delay = log.header().delay;
    k.particles = particles_at_end(log);
  }
  return found;
}

std::string latest_kept_session(const std::string& folder) {
  for (const kept_session& k : list_kept_sessions(folder, false))
    if (k.finished || !still_running(k.path)) return k.path;
  return {};
}

std::vector<std::string> prune_kept_sessions(const std::string& folder, const std::string& own,
                                             kept_sessions_bound bound) {
  std::vector<std::string> dropped;
  std::size_t count = 0;
  std::uintmax_t bytes = 0;
  for (const kept_session& k : list_kept_sessions(folder, false)) {
    const bool keep_it = k.path == own || log_writer::temporary_path(own) == k.path ||
                         (!k.finished && still_running(k.path));
    // An exempt log is counted even past the bound. A dropped one is not, so an older, smaller log
    // may still fit: with 100 bytes allowed and sizes 60, 50, 30, the 50 goes and the 30 stays.
    if (!keep_it && (count + 1 > bound.count || bytes + k.bytes > bound.bytes)) {
      if (std::remove(k.path.c_str()) == 0) dropped.push_back(k.path);
      continue;
    }
    ++count;
    bytes += k.bytes;
  }
  return dropped;
}
