#include "record/session.h"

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
