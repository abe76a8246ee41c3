// An encoder of ffmpeg's libraries set up for a row of video/formats.h: its
// encoder and pixel format by name, the frame's size and pace, its threads,
// its colour tags and its constant quality.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "video/av_handles.h"
#include "video/formats.h"

// The pixel format `format`'s encoder takes.
AVPixelFormat pixels_of(const export_format& format);

// An encoder of `format` for frames of width by height, one every `delay`
// ms, its time base that interval, so a frame's time is its number; on
// `threads` threads of its own (0: as many as the processor has), at
// constant quality `crf` where the format has it, with its headers apart
// from the stream if `global_header`. Null with `error` set if it cannot
// be opened.
codec_owner open_encoder(const export_format& format, int width, int height, int delay, int threads,
                         int crf, bool global_header, std::string& error);
