// Writes a session log to a temporary file beside its destination and puts
// it in place only when the session ends normally, so an existing file is
// never half overwritten. What has been flushed survives a killed program,
// as a log without its end record.
#pragma once

#include <cstdint>
#include <string>

#include "common/part_file.h"
#include "record/session_log.h"

class log_writer {
 public:
  // The temporary file: `path` with ".part" appended.
  static std::string temporary_path(const std::string& path) {
    return part_file::temporary_path(path);
  }

  // Creates the temporary file and writes the header through to it, and the
  // world record of `start` when the session does not start from the world
  // as the program starts it. False if `path` cannot be written; error()
  // says why.
  bool open(const std::string& path, const session_log::header& h,
            const saved_world* start = nullptr);
  // Buffers one record, or a run of encoded records; nothing once the log
  // has failed.
  void write(const session_log::record& r);
  void write(const std::string& records);
  // Hands the buffered records to the system. After a failure the log stays
  // as far as it got and takes no more records.
  void flush() { file_.flush(); }
  // Writes the end record with `digest`, syncs, closes and renames the
  // temporary file over `path`. False if any write failed; then `path` is
  // left as it was and the temporary file holds the log up to the failure.
  bool finish(std::uint64_t digest);
  // Closes and removes the temporary file: no session took place.
  void discard() { file_.discard(); }

  bool failed() const { return file_.failed(); }
  const std::string& error() const { return file_.error(); }
  const std::string& path() const { return file_.path(); }

 private:
  part_file file_;
};
