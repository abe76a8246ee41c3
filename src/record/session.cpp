#include "record/session.h"

#include "common/printable.h"
#include "physics/digest.h"
#include "record/recording.h"
#include "world/state.h"

bool begin_recording(log_writer& log, const std::string& path, const std::string& version) {
  if (!log.open(path, session_log::header{version, delay, width, height})) return false;
  start_recording(&log, width, height);
  return true;
}

bool end_recording(log_writer& log, std::uint64_t& digest) {
  start_recording(nullptr, 0, 0);
  digest = particles_digest(particles);
  return log.finish(digest);
}

std::string replay_end_warning(const replay& player, const log_reader& log) {
  if (!log.end_digest() || player.matches_recording()) return {};
  return "quarkwell: warning: the recording ended at " + digest_line(*log.end_digest());
}

std::string log_problem_line(const std::string& file, const std::string& problem) {
  return "quarkwell: " + printable(file) + ": " + problem;
}

std::string log_warning_line(const std::string& file, const std::string& warning) {
  return "quarkwell: warning: " + printable(file) + ": " + warning;
}

std::string cannot_record_line(const log_writer& log) {
  return "quarkwell: cannot record: " + log.error();
}

std::string not_written_line(const log_writer& log) {
  return "quarkwell: the session log was not written: " + log.error();
}
