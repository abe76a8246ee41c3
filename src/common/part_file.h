// A file written beside its destination, as `path` with ".part" appended,
// and put in place by a rename only when it is whole, so an existing file is
// never half overwritten and a failure leaves the destination as it was.
#pragma once

#include <string>

class part_file {
 public:
  part_file() = default;
  part_file(const part_file&) = delete;
  part_file& operator=(const part_file&) = delete;
  // Closes a file that was not finished and leaves it as it got.
  ~part_file();

  static std::string temporary_path(const std::string& path);

  // Creates (or empties) the temporary file, closing one still open. False if `path` cannot be
  // written (a directory among them); error() says why.
  bool open(const std::string& path);
  // Buffers `bytes`; nothing once the file has failed.
  void write(const std::string& bytes);
  // Hands the buffered bytes to the system.
  void flush();
  // Flushes, syncs, closes and renames the temporary file over `path`.
  // False if any write failed; then `path` is as it was.
  bool finish();
  // Closes and removes the temporary file.
  void discard();

  bool is_open() const { return fd_ >= 0; }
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
