// Where an export's frames go, each handed over as GL read it (RGBA, the
// bottom row first): a video file or a sequence of PNG files, as
// video/outputs.h opens them. No library of the outside: the frames' thread
// (video/frame_pipeline.h) and the bench drive any output alike.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class frame_output {
 public:
  virtual ~frame_output() = default;

  // Passes over the frames the output needs before add() (a GIF's palette
  // pass), each taking every frame through add_to_pass(), then pass_done().
  virtual int extra_passes() const { return 0; }
  virtual bool add_to_pass(const std::uint8_t* /*rgba*/) { return true; }
  virtual bool pass_done() { return true; }

  // The next frame. False if it could not be written; error() says why.
  virtual bool add(const std::uint8_t* rgba) = 0;
  // Writes what is held back and puts the file or files in place. False
  // if that failed; then discard() still removes what was written.
  virtual bool finish() = 0;
  // Removes everything this output wrote.
  virtual void discard() = 0;

  const std::string& error() const { return error_; }

  // The time add() and add_to_pass() spent so far converting the frames
  // from RGBA and encoding them (with filtering and writing), seconds on
  // the caller's clock.
  double convert_seconds() const { return convert_seconds_; }
  double encode_seconds() const { return encode_seconds_; }

 protected:
  // Notes the first failure; false.
  bool fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
  }

  // What `work` gives, its time added to `total` (convert_seconds_ or
  // encode_seconds_).
  template <typename Work>
  static auto timed(double& total, Work work) {
    const auto start = std::chrono::steady_clock::now();
    auto result = work();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
  }

  double convert_seconds_ = 0, encode_seconds_ = 0;

 private:
  std::string error_;
};
