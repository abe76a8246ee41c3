/*
 * Gathers bytes in memory and passes them to the temporary file at each flush, through a
 * descriptor that is -1 whenever no file is open. The first error is kept until the next open and
 * turns later writes and flushes into nothing, so a caller can write on and look only at what
 * finish() returns.
 */
#include "common/part_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

part_file::~part_file() {
  if (fd_ >= 0) close(fd_);
}

std::string part_file::temporary_path(const std::string& path) { return path + ".part"; }

void part_file::fail(const std::string& what) {
  // Reads errno, so it must be called straight after the call that failed.
  if (error_.empty()) error_ = what + ": " + std::strerror(errno);
  buffer_.clear();
}

bool part_file::open(const std::string& path) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  path_ = path;
  error_.clear();
  buffer_.clear();
  // The rename at the end would fail on a directory; say so now.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    fail(path);
    return false;
  }
  const std::string part = temporary_path(path);
  fd_ = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    fail(part);
    return false;
  }
  return true;
}

void part_file::write(const std::string& bytes) {
  if (fd_ >= 0 && !failed()) buffer_ += bytes;
}

void part_file::flush() {
  if (fd_ < 0 || failed()) return;
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      fail(temporary_path(path_));
      return;
    }
    // The system may take only part: of 10000 bytes with 4096 taken, the next round starts at byte
    // 4096.
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

bool part_file::finish() {
  if (fd_ < 0) return false;
  flush();
  const std::string part = temporary_path(path_);
  // On disk before it replaces the old file, so a crash leaves one or the
  // other whole.
  if (!failed() && fsync(fd_) != 0) fail(part);
  // Closed even after a failure, and before the rename, since close can still report a write
  // error.
  if (close(fd_) != 0) fail(part);
  fd_ = -1;
  if (!failed() && std::rename(part.c_str(), path_.c_str()) != 0) fail(path_);
  return !failed();
}

void part_file::discard() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  std::remove(temporary_path(path_).c_str());
}
