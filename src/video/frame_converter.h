// GL's rows into a frame of the encoder's pixel format: the last row read
// is the picture's top, so the source is walked from its end with a
// negative stride.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "video/av_handles.h"

class frame_converter {
 public:
  frame_converter(int width, int height, AVPixelFormat format);

  bool ready() const { return sws_ && frame_; }

  // The frame of `rgba` with its time `pts`; null on failure. An encoder
  // may still hold the previous one: it then gets a buffer of its own.
  AVFrame* convert(const std::uint8_t* rgba, std::int64_t pts);

 private:
  int width_, height_;
  av_owner<SwsContext, sws_freeContext> sws_;
  frame_owner frame_;
};
