/*
 * Drives the two filter graphs of a GIF: one takes in the frames and yields a single palette at
 * its end, the other takes that palette as its second input and maps frames to it. Both have the
 * frame delay as their time base, so in the first a frame's pts is simply its index.
 */
#include "video/gif_palette.h"

palette_maker::palette_maker(int width, int height, int delay)
    : width_(width), height_(height), delay_(delay), rgb_(width, height, AV_PIX_FMT_RGB24) {}

bool palette_maker::open(std::string& error) {
  if (!rgb_.ready()) {
    error = "cannot convert the frames";
    return false;
  }
  return graph_.build({{width_, height_, AV_PIX_FMT_RGB24}}, AVRational{delay_, 1000},
                      "[in0]palettegen[out]", error);
}

bool palette_maker::add(const std::uint8_t* rgba) {
  AVFrame* frame = rgb_.convert(rgba, next_++);
  return frame != nullptr && graph_.add(0, frame) >= 0;
}

frame_owner palette_maker::finish() {
  // The null ends the input; palettegen gives its palette only after the last frame.
  if (graph_.add(0, nullptr) < 0) return nullptr;
  frame_owner palette(av_frame_alloc());
  if (palette && graph_.take(palette.get()) < 0) palette.reset();
  return palette;
}

bool palette_mapper::open(int width, int height, int delay, AVFrame& palette, std::string& error) {
  if (!graph_.build({{width, height, AV_PIX_FMT_RGB24},
                     {palette.width, palette.height, static_cast<AVPixelFormat>(palette.format)}},
                    AVRational{delay, 1000},
                    "[in0][in1]paletteuse=dither=none:diff_mode=rectangle[out]", error))
    return false;
  // The palette's input ends right after its one frame, so the palette is complete before the
  // first picture arrives.
  if (graph_.add(1, &palette) >= 0 && graph_.add(1, nullptr) >= 0) return true;
  error = "cannot use the palette";
  return false;
}
