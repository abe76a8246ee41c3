// The output an export's frames go to, as its format's row in
// video/formats.h asks: a video file through ffmpeg's libraries (H.264 in
// MP4, VP9 in WebM, or a GIF whose palette is made from the whole video
// first), or one PNG file a frame. Whatever is written stays beside its
// destination as a .part file until it is whole (see common/part_file.h).
#pragma once

#include <memory>
#include <string>

#include "video/formats.h"
#include "video/frame_output.h"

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
