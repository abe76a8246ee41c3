#include "commands/commands.h"

#include "commands/link_command.h"
#include "common/part_file.h"
#include "record/replay.h"
#include "record/session.h"
#include "video/export.h"
#include "world/scenes.h"

int refuse(const std::string& line, std::FILE* err) {
  std::fprintf(err, "%s\n", line.c_str());
  return exit_usage;
}

std::optional<int> answer_at_once(const cli_options& asked, std::FILE* out, std::FILE* err) {
  if (const std::optional<int> status = answer_options(asked, out, err)) return status;
  if (!asked.link.empty())
    return print_link(asked.link, asked.base.empty() ? default_link_base : asked.base, out, err);
  if (asked.scene == "list") {
    std::fputs(scene_list_text().c_str(), out);
    return std::fflush(out) == 0 ? 0 : 1;
  }
  return std::nullopt;
}

std::optional<int> run_log_command(const cli_options& asked, log_reader& log, std::FILE* out,
                                   std::FILE* err) {
  // --replay FILE or --from FILE: the log, checked whole, and the tick asked for.
  const std::string& log_name = asked.replay.empty() ? asked.from : asked.replay;
  if (!log_name.empty()) {
    if (!log.read_file(log_name)) return refuse(log_problem_line(log_name, log.error()), err);
    if (!log.warning().empty())
      std::fprintf(err, "%s\n", log_warning_line(log_name, log.warning()).c_str());
    if (!asked.at.empty() && asked.at_tick > log.ticks())
      return refuse(log_problem_line(log_name, "no tick " + asked.at + ": the log has " +
                                                   std::to_string(log.ticks()) + " ticks"),
                    err);
  }
  if (!asked.export_file.empty())
    return export_replay(log, log_name, asked.export_file, asked.crf, err);
  if (asked.headless) {
    part_file trace;
    if (!asked.trace.empty() && !trace.open(asked.trace))
      return refuse("quarkwell: cannot write the trace: " + trace.error(), err);
    const std::optional<std::size_t> at =
        asked.at.empty() ? std::nullopt : std::optional<std::size_t>(asked.at_tick);
    return replay_headless(log, out, err, at, &trace);
  }
  return std::nullopt;
}
