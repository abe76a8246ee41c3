/*
 * Decodes a log once from front to back, then serves its records from the same bytes. parse()
 * fixes the range [begin_, end_) of whole records, and the later walks over it do not look at the
 * decode status again, since parse() has already accepted each record there. go_on, append and cut
 * change the bytes and that range together, so a log can be taken up again where it stopped.
 */
#include "record/log_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {
std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

bool log_reader::fail(std::size_t at, const std::string& what) {
  error_ = "byte " + std::to_string(at) + ": " + what;
  return false;
}

// Taken by value, so resetting the object cannot destroy the argument, even if it came from
// bytes(). After a failure nothing of an earlier log remains.
bool log_reader::parse(std::string bytes) {
  using namespace session_log;
  *this = log_reader{};
  bytes_ = std::move(bytes);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
  const std::size_t size = bytes_.size();
  if (size == 0) return fail(0, "the file is empty, not a session log");

  const decode_result h = decode(data, size, header_);
  if (h.status == decoded::corrupt) return fail(h.problem_at, h.problem);
  if (h.status == decoded::cut) return fail(size, "the log ends inside its header");

  begin_ = at_ = end_ = h.used;
  if (size > end_ && data[end_] == static_cast<unsigned char>(kind::world)) {
    if (header_.format < 2) return fail(end_, "a world record in a format version 1 log");
    saved_world w;
    const decode_result d = decode(data + end_, size - end_, w);
    // decode() was given a pointer moved on by end_, so its offset is made absolute again for the
    // message.
    if (d.status == decoded::corrupt) return fail(end_ + d.problem_at, d.problem);
    // Without its whole world the log has nothing to replay from.
    if (d.status == decoded::cut) return fail(size, "the log ends inside its world record");
    start_ = std::move(w);
    // The records now begin after the world record, so rewind() never returns to it.
    begin_ = at_ = end_ = end_ + d.used;
  }
  std::size_t cut_at = 0;
  bool cut_inside = false;
  while (end_ < size) {
    record r;
    const decode_result d = decode(data + end_, size - end_, r);
    if (d.status == decoded::corrupt) return fail(end_ + d.problem_at, d.problem);
    if (d.status == decoded::cut) {
      cut_inside = true;
      cut_at = end_;
      break;
    }
    if (r.what == kind::end) {
      // end_ stays at the start of the end record, which is why next() does not deliver it. Only
      // the check looks past it: the record must reach exactly to the last byte.
      if (end_ + d.used != size) return fail(end_ + d.used, "data after the end record");
      end_digest_ = r.digest;
      break;
    }
    if (is_event(r.what)) ++events_;
    if (r.what == kind::tick) ++ticks_;
    end_ += d.used;
  }

  const std::string played = "replaying the " + counted(events_, "event", "events") + " and " +
                             counted(ticks_, "tick", "ticks") + " before it";
  if (cut_inside)
    warning_ =
        "the log is cut short at byte " + std::to_string(cut_at) + ", inside a record; " + played;
  else if (!end_digest_)
    warning_ = "the log ends at byte " + std::to_string(size) +
               " without its end record (the recording did not finish); " + played;
  return true;
}

bool log_reader::read_file(const std::string& path) {
  *this = log_reader{};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  // Only a regular file has a size to read up to; a pipe or a device could
  // feed the reader without end.
  struct stat st;
  std::string bytes;
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    close(fd);
    error_ = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
    return false;
  }
  if (ok) {
    // The size is fixed here, so bytes added to the file while it is being read are left out.
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (ok && got < bytes.size()) {
      const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
      // A read interrupted by a signal has taken nothing and is simply tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A file that shrank since fstat ends where it now ends.
        ok = n == 0;
        bytes.resize(got);
        break;
      }
      got += static_cast<std::size_t>(n);
    }
  }
  // Read before close(), which may set errno itself.
  if (!ok) error_ = std::strerror(errno);
  close(fd);
  // parse() resets the object, error_ included, so it must not run after a failed read.
  return ok && parse(std::move(bytes));
}

bool log_reader::next(session_log::record& r) {
  if (at_ >= end_) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
  // `used` leads to the next record; the decode is bounded by end_, not by the size of bytes_.
  at_ += session_log::decode(data + at_, end_ - at_, r).used;
  return true;
}

std::vector<std::size_t> log_reader::input_positions() const {
  std::vector<std::size_t> out;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
  session_log::record r;
  // Walks with an offset of its own, so a replay reading through at_ keeps its place.
  for (std::size_t at = begin_; at < end_;) {
    const std::size_t here = at;
    at += session_log::decode(data + at, end_ - at, r).used;
    if (session_log::is_event(r.what) && takes_back(session_log::record_event(r)))
      out.push_back(here);
  }
  return out;
}

std::vector<std::size_t> log_reader::input_ticks() const {
  std::vector<std::size_t> out;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
  session_log::record r;
  std::size_t ticks = 0;
  for (std::size_t at = begin_; at < end_;) {
    at += session_log::decode(data + at, end_ - at, r).used;
    // Ticks are counted as they are passed: for an input after two ticks, 2 is stored. The
    // condition below matches the one in input_positions(), so the two lists pair up by index.
    if (r.what == session_log::kind::tick)
      ++ticks;
    else if (session_log::is_event(r.what) && takes_back(session_log::record_event(r)))
      out.push_back(ticks);
  }
  return out;
}

void log_reader::go_on() {
  // Whatever lies past end_ is the end record or a record cut short; both would stand in the way
  // of new ones.
  bytes_.resize(end_);
  end_digest_.reset();
  warning_.clear();
}

// The log must already end at end_, as go_on() leaves it. Otherwise the bytes beyond it would be
// taken into the checked range.
void log_reader::append(const session_log::record& r) {
  session_log::encode(r, bytes_);
  end_ = bytes_.size();
  if (session_log::is_event(r.what)) ++events_;
  if (r.what == session_log::kind::tick) ++ticks_;
}

void log_reader::append(const std::string& records) {
  const auto* data = reinterpret_cast<const unsigned char*>(records.data());
  session_log::record r;
  // Only counts the records; the bytes are added afterwards in one piece. The step relies on
  // `used` alone, so `records` must hold whole records.
  for (std::size_t at = 0; at < records.size();) {
    at += session_log::decode(data + at, records.size() - at, r).used;
    if (session_log::is_event(r.what)) ++events_;
    if (r.what == session_log::kind::tick) ++ticks_;
  }
  bytes_ += records;
  end_ = bytes_.size();
}

void log_reader::cut(std::size_t position, std::size_t ticks, std::size_t events) {
  bytes_.resize(position);
  end_ = position;
  // A reader already past the cut is brought back to the new end. The counts come from the caller,
  // as nothing is decoded again here.
  at_ = std::min(at_, position);
  ticks_ = ticks;
  events_ = events;
}
