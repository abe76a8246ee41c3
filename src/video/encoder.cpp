/*
 * Finds an encoder by name, fills in its context and opens it. The settings must be in place
 * before avcodec_open2(), which reads them. On an early return the owner frees the context.
 */
#include "video/encoder.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

AVPixelFormat pixels_of(const export_format& format) { return av_get_pix_fmt(format.pixels); }

codec_owner open_encoder(const export_format& format, int width, int height, int delay, int threads,
                         int crf, bool global_header, std::string& error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(format.encoder);
  if (codec == nullptr) {
    error = std::string("ffmpeg's libraries have no encoder ") + format.encoder;
    return nullptr;
  }
  codec_owner c(avcodec_alloc_context3(codec));
  if (!c) {
    error = "cannot make an encoder";
    return nullptr;
  }
  c->width = width;
  c->height = height;
  // With a delay of 40, a unit of time is 40/1000 s and the rate 1000/40, or 25 frames a second.
  c->time_base = AVRational{delay, 1000};
  c->framerate = AVRational{1000, delay};
  c->pix_fmt = pixels_of(format);
  c->sample_aspect_ratio = AVRational{1, 1};
  // Threads of its own (the libraries' default is one), beside the replay
  // and the drawing: x264 and libvpx each work on several at once.
  c->thread_count = threads;
  // The tags only describe the pixels: the conversion must use the same range and matrix, or
  // players show other colours.
  if (c->pix_fmt == AV_PIX_FMT_YUV420P) {
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
  }
  if (global_header) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_options options(format.encoder_options);
  // A format whose crf_most is 0 gets no crf option.
  if (format.crf_most > 0) av_dict_set_int(options.get(), "crf", crf, 0);
  const int code = avcodec_open2(c.get(), codec, options.get());
  if (code < 0) {
    error = std::string("cannot open the encoder ") + format.encoder + ": " + av_text(code);
    return nullptr;
  }
  return c;
}
