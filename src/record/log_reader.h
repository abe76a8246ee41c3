// Reads a whole session log and checks every byte of it before anything is
// replayed, so a fault is reported before a window opens rather than in the
// middle of a replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/session_log.h"

class log_reader {
 public:
  // Checks `bytes` as a whole log. False if it cannot be replayed; error()
  // then says what is wrong and at which byte. A log cut short (a recording
  // that was killed) is accepted up to its last whole record, with warning().
  bool parse(std::string bytes);
  // parse() of the whole of a regular file; error() also covers a file that
  // cannot be read.
  bool read_file(const std::string& path);

  // One line, such as "byte 10: format version 2 is newer than ...".
  const std::string& error() const { return error_; }
  // Empty for a complete log.
  const std::string& warning() const { return warning_; }

  // The whole log as read, cut short or not.
  const std::string& bytes() const { return bytes_; }
  const session_log::header& header() const { return header_; }
  std::size_t events() const { return events_; }
  std::size_t ticks() const { return ticks_; }
  // The digest the recording ended with; none for a log cut short.
  std::optional<std::uint64_t> end_digest() const { return end_digest_; }
  // The world the session starts from, or null for the world as the
  // program starts it.
  const saved_world* start() const { return start_ ? &*start_ : nullptr; }

  // The checked records in order, the end record excepted; false after the
  // last one. rewind() starts again from the first.
  bool next(session_log::record& r);
  void rewind() { at_ = begin_; }
  // Where next() reads, to come back to with seek().
  std::size_t position() const { return at_; }
  void seek(std::size_t position) { at_ = position; }
  // Where the checked records begin (after the header and world record)
  // and end.
  std::size_t records_begin() const { return begin_; }
  std::size_t records_end() const { return end_; }
  // Where each record of input a user would take back begins (see
  // takes_back).
  std::vector<std::size_t> input_positions() const;
  // The ticks before each of those records, in the same order.
  std::vector<std::size_t> input_ticks() const;

  // A log that goes on: its end record, and a record cut short, go, so
  // that records can follow its last whole one.
  void go_on();
  // Appends one record, or a run of whole records (as bytes() gave them).
  void append(const session_log::record& r);
  void append(const std::string& records);
  // Drops every record from `position`, a record's start, on; the `ticks`
  // and `events` before it are the log's from then.
  void cut(std::size_t position, std::size_t ticks, std::size_t events);

 private:
  bool fail(std::size_t at, const std::string& what);

  std::string bytes_;
  std::string error_;
  std::string warning_;
  session_log::header header_;
  std::size_t events_ = 0;
  std::size_t ticks_ = 0;
  std::optional<std::uint64_t> end_digest_;
  std::optional<saved_world> start_;
  // The checked records lie in [begin_, end_); at_ is the next one.
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t at_ = 0;
};
