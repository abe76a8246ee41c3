// The one-line messages of a session, as every edge shows them: what a
// replay says when its log has ended, and what a log that cannot be read or
// written says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/log_reader.h"
#include "record/log_writer.h"
#include "record/replay.h"

// A replay has reached the end of its log at the world of `digest`: empty
// if it ended where the recording did (`recorded`, the log's end digest;
// none for a log cut short), otherwise the warning line that says where the
// recording ended.
std::string replay_end_warning(std::uint64_t digest, std::optional<std::uint64_t> recorded);

// The one-line messages of a session, as every edge shows them: a log named
// `file` that cannot be replayed, or is cut short; a recording that cannot
// start, or whose log could not be written at its end.
std::string log_problem_line(const std::string& file, const std::string& problem);
std::string log_warning_line(const std::string& file, const std::string& warning);
std::string cannot_record_line(const log_writer& log);
std::string not_written_line(const log_writer& log);
