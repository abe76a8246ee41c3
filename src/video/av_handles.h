// ffmpeg's objects as this program holds them: owned by unique_ptr and freed
// by their own functions, options handed over as text, and failure codes
// told in words.
#pragma once

// The standard headers first: ffmpeg's need <cstdint>'s macros in C++.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
}

// Frees with `free_function`, whether it takes the pointer's address (and
// nulls it) or the pointer.
template <auto free_function>
struct av_freer {
  template <typename T>
  void operator()(T* p) const {
    if constexpr (std::is_invocable_v<decltype(free_function), T**>)
      free_function(&p);
    else
      free_function(p);
  }
};
template <typename T, auto free_function>
using av_owner = std::unique_ptr<T, av_freer<free_function>>;
using codec_owner = av_owner<AVCodecContext, avcodec_free_context>;
using frame_owner = av_owner<AVFrame, av_frame_free>;
using packet_owner = av_owner<AVPacket, av_packet_free>;

// Options as "name=value:name=value", for an open function that takes
// those it knows out of them.
class av_options {
 public:
  explicit av_options(const char* text);
  ~av_options();
  av_options(const av_options&) = delete;
  av_options& operator=(const av_options&) = delete;
  AVDictionary** get() { return &options_; }

 private:
  AVDictionary* options_ = nullptr;
};

// What ffmpeg's failure `code` means.
std::string av_text(int code);
