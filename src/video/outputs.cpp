/*
 * Makes the output a format's row asks for: PNG frames if it is numbered, otherwise one video
 * file. The object is returned only once it is open; after a failed open() its message is copied
 * out and what it wrote is discarded before it is destroyed.
 */
#include "video/outputs.h"

extern "C" {
#include <libavutil/log.h>
}

#include "video/png_frames.h"
#include "video/video_file.h"

std::unique_ptr<frame_output> open_frame_output(const export_format& format,
                                                const std::string& file, int width, int height,
                                                int delay, int threads, int crf, std::string& error,
                                                bool& unwritable) {
  unwritable = false;
  // ffmpeg's libraries speak only of real trouble.
  av_log_set_level(AV_LOG_ERROR);
  std::unique_ptr<encoded_output> out;
  if (format.numbered)
    out = std::make_unique<png_frames>(format, file, width, height, delay, crf);
  else
    out = std::make_unique<video_file>(format, file, width, height, delay, crf);
  if (out->open(threads, unwritable)) return out;
  error = out->error();
  out->discard();
  return nullptr;
}
