/*
 * Flips and converts one RGBA picture at a time into a single reused frame of the encoder's pixel
 * format. The constructor makes the scaler and the frame's buffer once and leaves a null handle
 * where either fails, so ready() must hold before convert() is called.
 */
#include "video/frame_converter.h"

#include <cstddef>

frame_converter::frame_converter(int width, int height, AVPixelFormat format)
    : width_(width),
      height_(height),
      sws_(sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, format, SWS_BICUBIC,
                          nullptr, nullptr, nullptr)),
      frame_(av_frame_alloc()) {
  // Video players take YUV as BT.709 in the limited range, so the
  // conversion and the stream's tags (open_encoder) both say so.
  if (sws_ && format == AV_PIX_FMT_YUV420P)
    sws_setColorspaceDetails(sws_.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
  if (frame_) {
    frame_->format = format;
    frame_->width = width;
    frame_->height = height;
    if (av_frame_get_buffer(frame_.get(), 0) < 0) frame_.reset();
  }
}

AVFrame* frame_converter::convert(const std::uint8_t* rgba, std::int64_t pts) {
  if (av_frame_make_writable(frame_.get()) < 0) return nullptr;
  const int row = width_ * 4;
  // For a picture 4 wide and 3 high a row is 16 bytes: the scaler starts at byte 32 and steps back
  // 16 bytes a row, down to byte 0.
  const std::uint8_t* const top[1] = {rgba + static_cast<std::size_t>(height_ - 1) * row};
  const int stride[1] = {-row};
  sws_scale(sws_.get(), top, stride, 0, height_, frame_->data, frame_->linesize);
  frame_->pts = pts;
  return frame_.get();
}
