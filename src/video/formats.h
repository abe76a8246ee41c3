// The formats --export writes, one row each: the end of the file name that
// asks for it, and how ffmpeg's libraries make it (muxer, encoder, pixel
// format and options, by their names). Plain data and names, with no library
// of the outside, so that a name can be checked before any work and without
// ffmpeg; video/encoder.cpp looks the names up.
#pragma once

#include <cstdint>
#include <string>

struct export_format {
  const char* name;    // what the bench and the help call it: "mp4"
  const char* ending;  // the file name's end, in any case: ".mp4"
  // A file a frame, the name a pattern that numbers them (frame_file_name);
  // otherwise one file.
  bool numbered;
  const char* codec_name;  // "H.264", for messages
  bool even_size;          // the encoder takes only even widths and heights
  const char* muxer;       // ffmpeg's muxer; "" for a file a frame
  const char* encoder;     // ffmpeg's encoder
  const char* pixels;      // the pixel format the encoder takes, by ffmpeg's name
  // "name=value:name=value", ffmpeg's private options of each.
  const char* encoder_options;
  const char* muxer_options;
};

// Every format, in the order the help names them. The videos' settings are
// chosen by measurement for a minute of 1000 moving discs at 800 by 800 and
// 50 frames a second (README, Speed): within the two cores' time and at
// most 10 Mbit/s. H.264: x264's superfast preset at CRF 23 under a cap of
// 9 Mbit/s (ultrafast has no CABAC, deblocking or sub-pixel motion and
// spent 29 Mbit/s; veryfast takes half as long again for the same
// quality under the cap); VP9: libvpx in realtime at speed 8 with rows in
// parallel, CRF 32 under a cap of 6 Mbit/s. GIF: a palette of the whole
// video, used without dithering so the discs stay flat.
inline constexpr export_format export_formats[] = {
    {"mp4", ".mp4", false, "H.264", true, "mp4", "libx264", "yuv420p",
     "preset=superfast:crf=23:maxrate=9M:bufsize=9M", "movflags=+faststart"},
    {"webm", ".webm", false, "VP9", false, "webm", "libvpx-vp9", "yuv420p",
     "deadline=realtime:cpu-used=8:row-mt=1:crf=32:b=6M", ""},
    {"gif", ".gif", false, "GIF", false, "gif", "gif", "pal8", "", "loop=0"},
    {"png", ".png", true, "PNG", false, "", "png", "rgb24", "", ""},
};

// The format that the name `file` asks for: a name ending in a format's
// ending (in any case), and for PNG frames a pattern too, holding one %d,
// or %0Nd for N digits at least (N from 1 to 9), where each frame's number
// goes, and %% for a percent sign. Null for any other name.
const export_format* export_format_of(const std::string& file);

// Why no format takes `file`, as a line for the user (without the program's
// name): the names that would do.
std::string unknown_format_problem(const std::string& file);

// The name of frame `number` in a pattern of frames.
std::string frame_file_name(const std::string& pattern, std::uint64_t number);
