/*
 * Feeds the session's log to two files, the recording and the kept session, each either on or off;
 * append() and rewrite() reach both. record() names a recording, which in a replay then waits,
 * named but off, for start_waiting_recording(). keep_in() only stores where to keep, and
 * keep_from_start() opens that file. A failure to keep is told through voice_ and ends the
 * keeping, while the session goes on.
 */
#include "record/session_files.h"

#include <ctime>

#include "common/part_file.h"
#include "physics/digest.h"
#include "record/kept_sessions.h"
#include "record/messages.h"
#include "record/saved_sessions.h"

namespace {
// The text after the last slash: "logs/a" gives "a", a path without a slash comes back whole, and
// one that ends in a slash gives an empty string.
std::string base_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

bool session_files::record(const std::string& path, const log_reader& log, bool live,
                           std::string& problem) {
  recorded_.name(path);
  const bool can = live ? recorded_.start_with(log) : recorded_.start_at_end(log, {}, save_world());
  if (!can) {
    problem = cannot_record_line(recorded_.writer());
    recorded_.discard();
    // With no name left, start_waiting_recording() finds nothing waiting and does not try this
    // path again.
    recorded_.name({});
    return false;
  }
  // A replay is checked now and recorded from its take-over on.
  if (!live) recorded_.discard();
  return true;
}

// The recording starts with the world as it is now, at the log's end.
void session_files::record_from_here(const log_reader& log, const session_log::header& h) {
  if (!recorded_.start_at_end(log, h, save_world()))
    voice_.say(cannot_record_line(recorded_.writer()));
}

void session_files::start_waiting_recording(const log_reader& log, const session_log::header& h) {
  if (!recorded_.path().empty() && !recorded_.on()) record_from_here(log, h);
}

void session_files::restart_recording(const log_reader& log) {
  if (recorded_.on()) recorded_.start_with(log);
}

bool session_files::end_recording(std::uint64_t (*end_digest)(), std::string& line) {
  if (!recorded_.on()) {
    // A path without a running recording is a replay still waiting for its take-over. No path
    // means no recording was asked for, so the line stays empty; neither case counts as a failure.
    line = recorded_.path().empty()
               ? std::string()
               : "quarkwell: no session recorded: the replay was not taken over";
    recorded_.name({});
    return true;
  }
  recorded_.name({});
  const std::uint64_t digest = end_digest();
  if (!recorded_.finish(digest)) {
    line = not_written_line(recorded_.writer());
    return false;
  }
  line = digest_line(digest);
  return true;
}

void session_files::discard_recording() {
  recorded_.discard();
  recorded_.name({});
}

void session_files::keep_in(const std::string& folder, const std::string& problem) {
  keep_folder_ = folder;
  keep_problem_ = problem;
}

// Keeping ends for this session, with one line why: its file stays as far
// as it got, and the session goes on unkept.
void session_files::stop_keeping(const std::string& problem) {
  keeping_.stop();
  // An empty folder makes keep_from_start() return early from here on, so keeping is not tried
  // again.
  keep_folder_.clear();
  voice_.say("quarkwell: the session is not kept: " + problem);
  voice_.note("not kept: " + problem);
}

void session_files::keep_from_start(const log_reader& log) {
  if (!keep_problem_.empty()) {
    stop_keeping(keep_problem_);
    // Cleared only after the call, because stop_keeping() takes this very string by reference.
    keep_problem_.clear();
  }
  if (keep_folder_.empty() || keeping_.on()) return;
  // The name is taken from the clock once: a later start finds the path set, uses the same file
  // again and prunes nothing.
  if (keeping_.path().empty()) {
    keeping_.name(kept_session_path(keep_folder_, std::time(nullptr)));
    prune_kept_sessions(keep_folder_, keeping_.path());
  }
  if (!keeping_.start_with(log)) stop_keeping(keeping_.error());
}

std::string session_files::end_keeping(std::uint64_t (*end_digest)()) {
  if (!keeping_.on()) return {};
  const std::uint64_t digest = end_digest();
  if (!keeping_.finish(digest)) return "quarkwell: the session was not kept: " + keeping_.error();
  return "quarkwell: the session is kept in " + keeping_.path() + ", " + digest_line(digest) +
         "; go on with: quarkwell --last";
}

void session_files::append(const session_log::record& r) {
  recorded_.append(r);
  keeping_.append(r);
  if (keeping_.on() && keeping_.writer().failed()) stop_keeping(keeping_.error());
}

void session_files::rewrite(const log_reader& log, const session_log::header& h) {
  if (recorded_.on() && !recorded_.rewrite(log)) record_from_here(log, h);
  if (keeping_.on()) keeping_.rewrite(log);
}

void session_files::save(const std::string& bytes, std::uint64_t end_digest,
                         const log_reader& log) {
  std::string path, problem;
  if (recorded_.on()) {
    path = recorded_.path();
    if (!recorded_.finish(end_digest)) problem = recorded_.error();
    recorded_.rewrite(log);
  } else {
    // An empty path comes with its reason in `problem`; no file is opened then, and the reason is
    // told below.
    path = saved_session_path(std::time(nullptr), problem);
    if (!path.empty()) {
      part_file out;
      if (out.open(path)) {
        out.write(bytes);
        out.finish();
      }
      if (out.failed()) {
        problem = out.error();
        out.discard();
      }
    }
  }
  voice_.say(problem.empty() ? "quarkwell: saved the session to " + path
                             : "quarkwell: the session was not saved: " + problem);
  voice_.note(problem.empty() ? "saved " + base_name(path) : "not saved: " + problem);
}
