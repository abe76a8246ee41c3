/*
 * Runs the commands that need no window, in two steps the caller takes in order. answer_at_once
 * tries the options, the link, the session list and the scene list, and the first that applies
 * gives the exit status. run_log_command settles on one log name, fills the caller's reader from
 * it and exports or replays from that same reader. In both, nullopt sends the caller on, after the
 * second step with the reader still holding the log if one was named.
 */
#include "commands/commands.h"

#include "commands/link_command.h"
#include "common/part_file.h"
#include "record/kept_sessions.h"
#include "record/messages.h"
#include "record/replay.h"
#include "video/export.h"
#include "world/scenes.h"

namespace {
// --sessions: a line a kept session, newest first: when it was last
// written, its length, its particles at the end, its size and its path.
int list_sessions(std::FILE* out, std::FILE* err) {
  std::string problem;
  const std::string folder = kept_sessions_folder(problem);
  if (folder.empty()) return refuse("quarkwell: no kept sessions: " + problem, err);
  const std::vector<kept_session> sessions = list_kept_sessions(folder, true);
  // An empty list is no failure: the note goes to `err`, `out` gets no lines and the status is
  // still 0.
  if (sessions.empty()) std::fprintf(err, "quarkwell: no kept sessions in %s\n", folder.c_str());
  for (const kept_session& k : sessions) {
    char when[32];
    std::tm local{};
    localtime_r(&k.when, &local);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::string what;
    if (k.readable) {
      // Ticks times the delay in milliseconds, widened before the product: 4500 ticks at a delay
      // of 20 are 90 seconds, shown as 1:30.
      const unsigned long long s = static_cast<unsigned long long>(k.ticks) * k.delay / 1000;
      char length[64];
      std::snprintf(length, sizeof length, "%3llu:%02llu  %6zu particles", s / 60, s % 60,
                    k.particles);
      what = length;
    } else {
      what = "cannot be read";
    }
    std::fprintf(out, "%s  %s  %7.1f KB%s  %s\n", when, what.c_str(),
                 static_cast<double>(k.bytes) / 1000.0, k.finished ? "" : "  (unfinished)",
                 k.path.c_str());
  }
  // Output is buffered, so a full disk or a closed pipe may show only at this flush.
  return std::fflush(out) == 0 ? 0 : 1;
}
}  // namespace

std::optional<int> answer_at_once(const cli_options& asked, std::FILE* out, std::FILE* err) {
  if (const std::optional<int> status = answer_options(asked, out, err)) return status;
  if (!asked.link.empty())
    return print_link(asked.link, asked.base.empty() ? default_link_base : asked.base, out, err);
  if (asked.sessions) return list_sessions(out, err);
  if (asked.scene == "list") {
    std::fputs(scene_list_text().c_str(), out);
    return std::fflush(out) == 0 ? 0 : 1;
  }
  return std::nullopt;
}

std::optional<int> run_log_command(const cli_options& asked, log_reader& log, std::FILE* out,
                                   std::FILE* err) {
  // --replay FILE, --from FILE or --last: the log, checked whole, and the
  // tick asked for.
  std::string log_name = asked.replay.empty() ? asked.from : asked.replay;
  // The newest kept session replaces a name taken from the other two options.
  if (asked.last) {
    std::string problem;
    const std::string folder = kept_sessions_folder(problem);
    if (folder.empty()) return refuse("quarkwell: no kept session: " + problem, err);
    log_name = latest_kept_session(folder);
    if (log_name.empty()) return refuse("quarkwell: no kept session in " + folder, err);
    std::fprintf(err, "quarkwell: going on from %s\n", log_name.c_str());
  }
  if (!log_name.empty()) {
    if (!log.read_file(log_name)) return refuse(log_problem_line(log_name, log.error()), err);
    if (!log.warning().empty())
      std::fprintf(err, "%s\n", log_warning_line(log_name, log.warning()).c_str());
    // The log's last tick is itself allowed: with 500 ticks, 500 passes and 501 is refused.
    if (!asked.at.empty() && asked.at_tick > log.ticks())
      return refuse(log_problem_line(log_name, "no tick " + asked.at + ": the log has " +
                                                   std::to_string(log.ticks()) + " ticks"),
                    err);
  }
  if (!asked.export_file.empty())
    return export_replay(log, log_name, asked.export_file, asked.crf, err);
  if (asked.headless) {
    // Handed on even when no trace was asked for; it is then not open, and its writes do nothing.
    part_file trace;
    if (!asked.trace.empty() && !trace.open(asked.trace))
      return refuse("quarkwell: cannot write the trace: " + trace.error(), err);
    const std::optional<std::size_t> at =
        asked.at.empty() ? std::nullopt : std::optional<std::size_t>(asked.at_tick);
    return replay_headless(log, out, err, at, &trace);
  }
  return std::nullopt;
}
