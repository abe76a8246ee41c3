// Where an export's frames go, each handed over as GL read it (RGBA, the
// bottom row first): a video file through ffmpeg's libraries (H.264 in MP4,
// VP9 in WebM, or a GIF whose palette is made from the whole video first),
// or one PNG file a frame. Whatever is written stays beside its destination
// as a .part file until it is whole (see common/part_file.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/options.h"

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

 protected:
  bool fail(const std::string& what);
  std::string error_;
};

// An output of `format` to `file` for frames of width by height pixels, one
// every `delay` ms. Null if it cannot be made: `error` says why, and
// `unwritable` whether it is because `file` cannot be written; nothing is
// left behind then.
std::unique_ptr<frame_output> open_frame_output(export_format format, const std::string& file,
                                                int width, int height, int delay,
                                                std::string& error, bool& unwritable);
