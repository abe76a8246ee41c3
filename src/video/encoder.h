// Where an export's frames go, each handed over as GL read it (RGBA, the
// bottom row first): a video file through ffmpeg's libraries (H.264 in MP4,
// VP9 in WebM, or a GIF whose palette is made from the whole video first),
// or one PNG file a frame, as its row in video/formats.h says. Whatever is written stays beside its
// destination as a .part file until it is whole (see common/part_file.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "video/formats.h"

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
  bool fail(const std::string& what);
  std::string error_;
  double convert_seconds_ = 0, encode_seconds_ = 0;
};

// An output of `format` to `file` for frames of width by height pixels, one
// every `delay` ms, encoded on `threads` threads of the encoder's own (0: as
// many as the processor has), at constant quality `crf` where the format
// has it (crf_of in video/formats.h). Null if it cannot be made: `error` says why,
// and `unwritable` whether it is because `file` cannot be written; nothing
// is left behind then.
std::unique_ptr<frame_output> open_frame_output(const export_format& format,
                                                const std::string& file, int width, int height,
                                                int delay, int threads, int crf, std::string& error,
                                                bool& unwritable);
