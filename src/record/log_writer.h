// Writes a session log to a temporary file beside its destination and puts
// it in place only when the session ends normally, so an existing file is
// never half overwritten. What has been flushed survives a killed program,
// as a log without its end record.
#pragma once

#include <cstdint>
#include <string>

#include "record/session_log.h"

class log_writer {
 public:
  log_writer() = default;
  log_writer(const log_writer&) = delete;
  log_writer& operator=(const log_writer&) = delete;
  // Closes a log that was not finished and leaves its temporary file.
  ~log_writer();

  // The temporary file: `path` with ".part" appended.
  static std::string temporary_path(const std::string& path);

  // Creates the temporary file and writes the header through to it. False if
  // `path` cannot be written; error() says why.
  bool open(const std::string& path, const session_log::header& h);
  // Buffers one record; nothing once the log has failed.
  void write(const session_log::record& r);
  // Hands the buffered records to the system. After a failure the log stays
  // as far as it got and takes no more records.
  void flush();
  // Writes the end record with `digest`, syncs, closes and renames the
  // temporary file over `path`. False if any write failed; then `path` is
  // left as it was and the temporary file holds the log up to the failure.
  bool finish(std::uint64_t digest);
  // Closes and removes the temporary file: no session took place.
  void discard();

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  void fail(const std::string& what);

  int fd_ = -1;
  std::string path_;
  std::string buffer_;
  std::string error_;
};
