/*
 * Finds or makes the program's folder and picks an unused file name in it for a session.
 * saved_session_path asks program_folder for the data folder, and that has make_folders create
 * whatever is missing. A failure travels back as an empty string with `problem` filled in, so
 * callers test for empty first.
 */
#include "record/saved_sessions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Makes each missing folder of `path` in turn, as mkdir -p does.
bool make_folders(const std::string& path, std::string& problem) {
  // Starting at 1 skips the root slash, and going on to path.size() takes in the last folder:
  // "/a/b" makes "/a", then "/a/b".
  for (std::size_t slash = 1; slash <= path.size(); ++slash) {
    if (slash < path.size() && path[slash] != '/') continue;
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      problem = part + ": " + std::strerror(errno);
      return false;
    }
  }
  // mkdir also reports EEXIST when a plain file has the name, so the finished path must still
  // prove to be a folder.
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    problem = path + ": not a folder";
    return false;
  }
  return true;
}
}  // namespace

std::string program_folder(const char* variable, const char* under_home, std::string& problem,
                           const std::string& sub) {
  // Only an absolute XDG_... counts; a relative one is to be ignored.
  const char* xdg = std::getenv(variable);
  const char* home = std::getenv("HOME");
  std::string folder;
  if (xdg != nullptr && xdg[0] == '/')
    folder = xdg;
  else if (home != nullptr && home[0] == '/')
    folder = std::string(home) + "/" + under_home;
  else {
    problem = std::string("no folder: neither ") + variable + " nor HOME is set";
    return {};
  }
  folder += "/quarkwell" + sub;
  if (!make_folders(folder, problem)) return {};
  return folder;
}

std::string saved_session_path(std::time_t now, std::string& problem) {
  const std::string folder = program_folder("XDG_DATA_HOME", ".local/share", problem);
  if (folder.empty()) return {};

  char stamp[32];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  for (int n = 1;; ++n) {
    const std::string path =
        folder + "/" + stamp + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".qwl";
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return path;
  }
}
