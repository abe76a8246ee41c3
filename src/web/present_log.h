// The present session's log for the page: its bytes for a link, a video
// and the page's storage, saved as a file (Save log and Ctrl+S), and what
// the page's list of kept sessions shows of it; a kept log saved as the
// present one is.
#pragma once

#include <cstddef>
#include <string>

// `size` bytes of a session's log handed to the user as session.qwl, with
// the digest of the world it ends with shown.
void save_log_file(const char* bytes, std::size_t size);
// The session's log from its start to now, read in place until the next
// call; looking back in a replay, still the whole of it. present_log is
// the log as that call read it.
const std::string& read_present_log();
const std::string& present_log();
// "Save log": the session's log so far, as a file.
void save_present_log();
// As JSON: {"ticks", "ms": their length in the recorded interval,
// "particles": the world's now, "inputs": how many the log holds}, read in
// place until the next call.
const std::string& present_facts_json();
