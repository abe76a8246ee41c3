/*
 * Encodes the header, an optional starting world and the records, and hands the bytes to file_,
 * which holds the open and failed state; open() comes first, and finish() adds the end record.
 */
#include "record/log_writer.h"

bool log_writer::open(const std::string& path, const session_log::header& h,
                      const saved_world* start) {
  if (!file_.open(path)) return false;
  std::string bytes;
  session_log::encode(h, bytes);
  if (start != nullptr) session_log::encode(*start, bytes);
  file_.write(bytes);
  file_.flush();
  return !failed();
}

void log_writer::write(const session_log::record& r) {
  // Saves encoding a record that could not be kept.
  if (!file_.is_open() || failed()) return;
  std::string bytes;
  session_log::encode(r, bytes);
  file_.write(bytes);
}

void log_writer::write(const std::string& records) { file_.write(records); }

bool log_writer::finish(std::uint64_t digest) {
  if (!file_.is_open()) return false;
  session_log::record end;
  end.what = session_log::kind::end;
  end.digest = digest;
  write(end);
  return file_.finish();
}
