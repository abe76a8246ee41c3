// A file that holds a session's log as the session stands at every moment:
// the --record file and the kept session are each one. It is written as the
// session goes, through a temporary file (log_writer), and written whole
// again when the session's log is cut back or given back a part. It holds a
// header, the world record it starts from when there is one, then the
// session's records from a place in its log on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "record/log_reader.h"
#include "record/log_writer.h"
#include "record/session_log.h"
#include "world/saved_world.h"

class session_file {
 public:
  // `flush_ticks`: the records are handed to the system every that many
  // ticks, which is what a killed program may lose.
  explicit session_file(std::size_t flush_ticks = 1) : flush_ticks_(flush_ticks) {}

  // The file's name; nothing is written until a start. Empty: none.
  void name(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  // Written to since its start.
  bool on() const { return on_; }

  // Starts the file with the whole of `log`: its header, its world, every
  // record. False, with error(), when it cannot be written.
  bool start_with(const log_reader& log);
  // Starts the file with the world `here` at the end of `log`: the records
  // that follow it go to the file.
  bool start_at_end(const log_reader& log, const session_log::header& h, const saved_world& here);
  // After `log` was cut back or given back a part: the file written whole
  // again. False when the cut went before the file's own start, which then
  // needs a new start (nothing was written).
  bool rewrite(const log_reader& log);
  // One record the session's log just took.
  void append(const session_log::record& r);
  // Ends the file with the digest of the world its log ends with and puts
  // it in place. False if it was not written; error() says why.
  bool finish(std::uint64_t digest);
  // Forgets the file: no session took place, the temporary file goes.
  void discard();
  // Writes no more: the temporary file stays as far as it got.
  void stop() { on_ = false; }

  const std::string& error() const { return writer_.error(); }
  const log_writer& writer() const { return writer_; }

 private:
  bool write_whole(const log_reader& log);

  std::size_t flush_ticks_;
  std::string path_;
  bool on_ = false;
  log_writer writer_;
  session_log::header header_;
  std::optional<saved_world> world_;
  std::size_t from_ = 0;  // where in the session's log the file's records begin
  std::size_t unflushed_ticks_ = 0;
};
