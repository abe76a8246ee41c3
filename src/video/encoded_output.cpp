/*
 * Carries each RGBA frame through conversion and encoding to the output's packet writer.
 * start_encoder() must succeed before add(), which converts a frame and gives it to pass_on().
 * Unless an output overrides that, it leads to encode(), which hands packets to take_packet().
 */
#include "video/encoded_output.h"

#include <cstdio>

#include "video/encoder.h"

encoded_output::encoded_output(const export_format& format, int width, int height, int delay,
                               int crf, AVPixelFormat converted)
    : format_(format),
      width_(width),
      height_(height),
      delay_(delay),
      crf_(crf),
      convert_(width, height, converted) {}

bool encoded_output::start_encoder(int threads, bool global_header) {
  if (!convert_.ready()) return fail("cannot convert the frames");
  std::string problem;
  encoder_ = open_encoder(format_, width_, height_, delay_, threads, crf_, global_header, problem);
  if (!encoder_) return fail(problem);
  packet_.reset(av_packet_alloc());
  return packet_ != nullptr || fail("out of memory");
}

bool encoded_output::add(const std::uint8_t* rgba) {
  // Frames are numbered from 0, and the number serves as the time: at 40 ms a frame, number 25 is
  // at one second.
  AVFrame* const frame = timed(convert_seconds_, [&] { return convert_.convert(rgba, next_++); });
  if (frame == nullptr) return fail("out of memory");
  return timed(encode_seconds_, [&] { return pass_on(frame); });
}

bool encoded_output::encode(const AVFrame* frame) {
  int code = avcodec_send_frame(encoder_.get(), frame);
  if (code < 0) return fail("cannot encode a frame: " + av_text(code));
  // One frame may give no packet or several, so this drains the encoder until it wants more input
  // (EAGAIN) or, after the null frame, has ended (EOF).
  for (;;) {
    code = avcodec_receive_packet(encoder_.get(), packet_.get());
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return fail("cannot encode a frame: " + av_text(code));
    if (!take_packet(*packet_)) return false;
  }
}

bool encoded_output::finish_part(part_file& file) {
  if (file.finish()) return true;
  std::remove(part_file::temporary_path(file.path()).c_str());
  return false;
}
