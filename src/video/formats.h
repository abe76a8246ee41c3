// The formats --export writes, one row each: the end of the file name that
// asks for it, and how ffmpeg's libraries make it (muxer, encoder, pixel
// format and options, by their names). Plain data and names, with no library
// of the outside, so that a name can be checked before any work and without
// ffmpeg; video/encoder.cpp and video/video_file.cpp look the names up.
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
  // Constant quality, the encoder's own "crf": from 0, the best, to
  // crf_most, and crf_default unless --crf names another. crf_most is 0
  // for a format without it.
  int crf_default;
  int crf_most;
};

// Every format, in the order the help names them. The videos keep the
// picture first and the size second, at constant quality, chosen by
// measurement for a minute of 1000 moving discs at 800 by 800 and 50 frames
// a second (README, Speed): a mean PSNR of 35 dB at least against the PNG
// frames, within the two cores' time. H.264: x264's ultrafast preset at
// CRF 16, 36.7 dB at 55 Mbit/s, its encoding some 40 % of the time that
// the superfast preset tuned for animation at CRF 14 took for 36.1 dB at
// 42 Mbit/s (CABAC costs most at such rates; with ultrafast, the animation
// tuning lowered the worst frame). VP9: libvpx in realtime at speed 8 with rows in
// parallel, in its constant quality mode (no bit rate) at CRF 34, 36.1 dB
// at 60 Mbit/s. GIF: a palette of the whole video, used without dithering
// so the discs stay flat.
inline constexpr export_format export_formats[] = {
    {"mp4", ".mp4", false, "H.264", true, "mp4", "libx264", "yuv420p", "preset=ultrafast",
     "movflags=+faststart", 16, 51},
    {"webm", ".webm", false, "VP9", false, "webm", "libvpx-vp9", "yuv420p",
     "deadline=realtime:cpu-used=8:row-mt=1:b=0", "", 34, 63},
    {"gif", ".gif", false, "GIF", false, "gif", "gif", "pal8", "", "loop=0", 0, 0},
    {"png", ".png", true, "PNG", false, "", "png", "rgb24", "", "", 0, 0},
};

// The format that the name `file` asks for: a name ending in a format's
// ending (in any case), and for PNG frames a pattern too, holding one %d,
// or %0Nd for N digits at least (N from 1 to 9), where each frame's number
// goes, and %% for a percent sign. Null for any other name.
const export_format* export_format_of(const std::string& file);

// Why no format takes `file`, as a line for the user (without the program's
// name): the names that would do.
std::string unknown_format_problem(const std::string& file);

// Why --crf `crf` (its value, at most 18 digits as the command line checked)
// does not go with `format`, as a line for the user (without the program's
// name): a format without constant quality, or a value beyond its range.
// Empty if it goes.
std::string crf_problem(const export_format& format, const std::string& crf);

// The CRF an export to `format` uses: `crf` (checked), or the format's
// default when it is empty.
int crf_of(const export_format& format, const std::string& crf);

// The name of frame `number` in a pattern of frames.
std::string frame_file_name(const std::string& pattern, std::uint64_t number);
