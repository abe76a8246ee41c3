// The parts of a recorded session that every edge runs the same way:
// starting a log from the world as it is, ending it with the world's digest,
// and what a replay at the recorded pace says when its log has ended.
#pragma once

#include <cstdint>
#include <string>

#include "record/log_reader.h"
#include "record/log_writer.h"
#include "record/replay.h"

// Opens `log` at `path` with a header of the program's `version`, the
// present timer interval and draw window size, and the world record of
// `start` if not null, and sends the recorded input and ticks to it. False if
// `path` cannot be written; log.error() says why.
bool begin_recording(log_writer& log, const std::string& path, const std::string& version,
                     const saved_world* start);
// Stops the recording callbacks and finishes `log` with the digest of the
// world now, which it stores in `digest`. False if the log could not be
// written; log.error() says why, and `path` is as it was.
bool end_recording(log_writer& log, std::uint64_t& digest);

// A replay has reached the end of `log` at the world of `digest`: empty if
// it ended where the recording did (or the log, cut short, does not say),
// otherwise the warning line that says where the recording ended.
std::string replay_end_warning(std::uint64_t digest, const log_reader& log);

// The one-line messages of a session, as every edge shows them: a log named
// `file` that cannot be replayed, or is cut short; a recording that cannot
// start, or whose log could not be written at its end.
std::string log_problem_line(const std::string& file, const std::string& problem);
std::string log_warning_line(const std::string& file, const std::string& warning);
std::string cannot_record_line(const log_writer& log);
std::string not_written_line(const log_writer& log);
