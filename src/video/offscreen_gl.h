// A GL context with no display: Mesa's EGL surfaceless platform, a pbuffer
// of the frame's size and a desktop GL context of the compatibility
// profile, so the scene's fixed-function drawing works as in the window.
#pragma once

#include <cstdint>
#include <string>

class offscreen_gl {
 public:
  offscreen_gl() = default;
  offscreen_gl(const offscreen_gl&) = delete;
  offscreen_gl& operator=(const offscreen_gl&) = delete;
  ~offscreen_gl();

  // Makes the context current with a buffer of width by height pixels.
  // False if it cannot; error() says why.
  bool open(int width, int height);
  const std::string& error() const { return error_; }

  // The buffer's pixels into `rgba`, width times height times 4 bytes, as
  // glReadPixels gives them: RGBA, the bottom row first.
  void read_pixels(std::uint8_t* rgba);

 private:
  bool fail(const std::string& what);

  void* display_ = nullptr;
  void* surface_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0, height_ = 0;
  std::string error_;
};
