/*
 * Builds each message as a string and prints nothing, so the caller chooses where it goes. File
 * names pass through printable(); problem and error texts are inserted as they are.
 */
#include "record/messages.h"

#include "common/printable.h"

std::string replay_end_warning(std::uint64_t digest, std::optional<std::uint64_t> recorded) {
  // Tests for a digest before reading it.
  if (!recorded || *recorded == digest) return {};
  return "quarkwell: warning: the recording ended at " + digest_line(*recorded);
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
