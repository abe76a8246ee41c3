/*
 * Runs the program as a child with its output on a pipe, and picks named values out of that text
 * or out of a file. Missing files and lines give empty strings, not errors, so callers must
 * compare against "" to notice them.
 */
#include "session_runs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "record/log_reader.h"

std::string text_of(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The space is part of the match, so "tick" does not match the line "ticks 5".
std::string line_value(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.compare(0, name.size() + 1, name + " ") == 0) return line.substr(name.size() + 1);
  return "";
}

std::string digest_in(const std::string& text) {
  const std::string hex = line_value(text, "digest");
  const bool valid = hex.size() == 16 && hex.find_first_not_of("0123456789abcdef") == hex.npos;
  return valid ? hex : "";
}

run_result run_headless(const std::vector<std::string>& args, const std::string& stderr_path) {
  std::vector<std::string> all{QUARKWELL_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    if (!stderr_path.empty()) {
      const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
    }
    unsetenv("DISPLAY");
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held this end open, the read loop below would never see the end of the
  // output.
  close(out[1]);
  run_result r;
  char buf[256];
  // Drained before waitpid, because a child blocked on a full pipe would not exit.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.out.append(buf, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

std::string cut_after_tick(const std::string& path, std::size_t tick) {
  log_reader log;
  if (!log.read_file(path)) return "";
  std::size_t ticks = 0;
  // For tick 0 no record is read, and the cut falls where read_file left the reader.
  for (session_log::record r; ticks < tick && log.next(r);)
    ticks += r.what == session_log::kind::tick ? 1 : 0;
  return text_of(path).substr(0, log.position());
}
