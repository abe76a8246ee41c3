// The files a session writes beside its log in memory: the recording
// (--record), the kept session (record/kept_sessions.h) and what Ctrl+S
// saves. The session's functions for them are at the end; the session
// itself drives session_files.
#pragma once

#include <cstdint>
#include <string>

#include "record/log_reader.h"
#include "record/session_file.h"
#include "record/session_log.h"
#include "world/saved_world.h"

// What the files tell the user: a line for the terminal or the page's
// messages, and a short note for the title.
struct files_voice {
  void (*say)(const std::string& line);
  void (*note)(const std::string& text);
};

class session_files {
 public:
  explicit session_files(files_voice voice) : voice_(voice) {}

  // The recording: named, it starts while live with the whole log, or
  // waits in a replay for its take-over, when start_waiting_recording()
  // starts it with the world there. False, with `problem`, when `path`
  // cannot be written; nothing changed then.
  bool record(const std::string& path, const log_reader& log, bool live, std::string& problem);
  bool recording() const { return recorded_.on(); }
  void start_waiting_recording(const log_reader& log, const session_log::header& h);
  // A new session over `log`: a recording on starts again with it.
  void restart_recording(const log_reader& log);
  // The line the recording ends with; false if it was not written.
  // `end_digest` is asked only when there is a recording to finish.
  bool end_recording(std::uint64_t (*end_digest)(), std::string& line);
  void discard_recording();

  // Keeping: in `folder` from the session's first input or take-over on;
  // `problem`, why there is no folder, is told then.
  void keep_in(const std::string& folder, const std::string& problem);
  void keep_from_start(const log_reader& log);
  // The line keeping ends with; empty when nothing was kept.
  std::string end_keeping(std::uint64_t (*end_digest)());

  // Each record the session's log takes, to every file that is on.
  void append(const session_log::record& r);
  // After the log was cut back or given back a tail: the files hold the
  // session as it now stands; a cut before the recording's start starts it
  // again from the world there.
  void rewrite(const log_reader& log, const session_log::header& h);

  // Ctrl+S: `bytes`, the session with its end record, to the recording's
  // file when there is one (finished there, then written on), else to a new
  // file in the user's data folder.
  void save(const std::string& bytes, std::uint64_t end_digest, const log_reader& log);

 private:
  void record_from_here(const log_reader& log, const session_log::header& h);
  void stop_keeping(const std::string& problem);

  files_voice voice_;
  // From the session's start while live, or from the moment a replay is
  // taken over. Its path is named also while a replay waits for it.
  session_file recorded_;
  // The whole session from its first input on. A killed program loses at
  // most a second of it: 50 ticks of 20 ms.
  session_file keeping_{50};
  std::string keep_folder_;
  std::string keep_problem_;  // told once, at the first input
};

// Also writes the session to the file `path`, as it stands at every moment:
// from now on while live (with its world record), or from the moment a
// replay is taken over. False when `path` cannot be written: `problem`
// holds the line, and nothing changed.
bool session_record(const std::string& path, std::string& problem);
bool session_recording();
// No session took place (the windows never opened): the temporary file goes
// and the destination stays as it was.
void session_discard_recording();
// Ends the recording with the digest of the world its log ends with: the
// line to show ("digest <hex>", or why the log was not written). False if
// it was not written. With a replay that was never taken over no session
// was recorded, and `line` says so instead of giving a digest.
bool session_end_recording(std::string& line);

// Keeps the session as it goes in `folder` (see record/kept_sessions.h),
// from its first input or take-over on: for a program's one session, before
// session_begin. A folder that could not be made (empty, with `problem`)
// or a file that cannot be written gives one line, in the title and as a
// message, and the session goes on unkept.
void session_keep(const std::string& folder, const std::string& problem = {});
// Ends the kept session: the line that says where it is kept and how to go
// on, or why it was not written; empty when nothing was kept.
std::string session_end_keeping();
