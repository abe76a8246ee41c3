#include "record/session.h"

#include "common/printable.h"
#include "physics/digest.h"
#include "record/recording.h"
#include "world/host.h"
#include "world/state.h"

bool begin_recording(log_writer& log, const std::string& path, const std::string& version,
                     const saved_world* start) {
  const int w = host.draw_width(), h = host.draw_height();
  session_log::header header;
  header.program_version = version;
  header.delay = delay;
  header.width = w;
  header.height = h;
  if (!log.open(path, header, start)) return false;
  start_recording(&log, w, h);
  return true;
}

bool end_recording(log_writer& log, std::uint64_t& digest) {
  start_recording(nullptr, 0, 0);
  digest = particles_digest(particles);
  return log.finish(digest);
}

std::string replay_end_warning(std::uint64_t digest, const log_reader& log) {
  if (!log.end_digest() || *log.end_digest() == digest) return {};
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
