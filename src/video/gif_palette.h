// A GIF's palette, made from the whole video: a pass over every frame first
// through palettegen, which keeps only a histogram of the colours and gives
// the 256 that serve the whole video; then each frame mapped to it by
// paletteuse, without dithering so that the discs stay flat.
#pragma once

#include <cstdint>
#include <string>

#include "video/av_handles.h"
#include "video/filter_graph.h"
#include "video/frame_converter.h"

// The pass that makes the palette.
class palette_maker {
 public:
  palette_maker(int width, int height, int delay);
  // False with `error` set if it cannot be made.
  bool open(std::string& error);
  bool add(const std::uint8_t* rgba);
  // The palette, once every frame is in; null on failure.
  frame_owner finish();

 private:
  int width_, height_, delay_;
  frame_converter rgb_;
  filter_graph graph_;
  std::int64_t next_ = 0;
};

// Frames of RGB24 mapped to a palette.
class palette_mapper {
 public:
  // The mapping of frames of width by height, one every `delay` ms, to
  // `palette`; false with `error` set if it cannot be made.
  bool open(int width, int height, int delay, AVFrame& palette, std::string& error);
  // A frame, or the end with null. False on failure.
  bool add(AVFrame* frame) { return graph_.add(0, frame) >= 0; }
  // The next mapped frame, as filter_graph::take gives it.
  int take(AVFrame* frame) { return graph_.take(frame); }

 private:
  filter_graph graph_;
};
