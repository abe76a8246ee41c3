/*
 * Keeps a file in step with a session's log. Either start fixes the header, the world and the
 * offset from_, and write_whole then writes the records from there on. Later records come through
 * append while on_ holds, until finish or discard.
 */
#include "record/session_file.h"

bool session_file::write_whole(const log_reader& log) {
  unflushed_ticks_ = 0;
  on_ = writer_.open(path_, header_, world_ ? &*world_ : nullptr);
  if (!on_) return false;
  writer_.write(log.bytes().substr(from_, log.records_end() - from_));
  writer_.flush();
  return !writer_.failed();
}

bool session_file::start_with(const log_reader& log) {
  header_ = log.header();
  world_ = log.start() != nullptr ? std::optional<saved_world>(*log.start()) : std::nullopt;
  from_ = log.records_begin();
  return write_whole(log);
}

bool session_file::start_at_end(const log_reader& log, const session_log::header& h,
                                const saved_world& here) {
  header_ = h;
  world_ = here;
  from_ = log.records_end();
  return write_whole(log);
}

bool session_file::rewrite(const log_reader& log) {
  // With from_ at 500, a log cut to 400 no longer reaches the world this file starts from.
  if (log.records_end() < from_) return false;
  write_whole(log);
  return true;
}

void session_file::append(const session_log::record& r) {
  if (!on_) return;
  writer_.write(r);
  // Other records don't count, and wait for the next tick's flush.
  if (r.what == session_log::kind::tick && ++unflushed_ticks_ >= flush_ticks_) {
    writer_.flush();
    unflushed_ticks_ = 0;
  }
}

bool session_file::finish(std::uint64_t digest) {
  on_ = false;
  return writer_.finish(digest);
}

void session_file::discard() {
  on_ = false;
  writer_.discard();
}
