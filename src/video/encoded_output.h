// What every output of ffmpeg's libraries does with a frame: converts it
// from RGBA to the encoder's pixels, passes it on to the encoder (through
// a filter first where an output has one), and hands each packet the
// encoder gives to the output to write.
#pragma once

#include <cstdint>
#include <string>

#include "common/part_file.h"
#include "video/av_handles.h"
#include "video/formats.h"
#include "video/frame_converter.h"
#include "video/frame_output.h"

class encoded_output : public frame_output {
 public:
  // Frames of width by height pixels of `format`, one every `delay` ms, at
  // constant quality `crf` where the format has it; converted to
  // `converted`, the pixels the encoder or the output's filter takes.
  encoded_output(const export_format& format, int width, int height, int delay, int crf,
                 AVPixelFormat converted);

  // Makes the files ready and opens the encoder on `threads` threads (0:
  // as many as the processor has). False if it cannot, `unwritable` if
  // that is because the files cannot be written; discard() then removes
  // what it wrote.
  virtual bool open(int threads, bool& unwritable) = 0;

  // The frame converted, then passed on; each step's time counted.
  bool add(const std::uint8_t* rgba) final;

 protected:
  // The encoder, once the converter is known to work; with its headers
  // apart from the stream if `global_header`.
  bool start_encoder(int threads, bool global_header);
  const AVCodecContext& encoder() const { return *encoder_; }
  void close_encoder() { encoder_.reset(); }

  // Sends a frame (null at the end) to the encoder and hands every packet
  // it gives to take_packet().
  bool encode(const AVFrame* frame);

  // Puts `file` in place; false if that failed, and then its .part is gone
  // too: a part file whose finish() failed after closing it keeps it, and
  // nothing half written may stay.
  static bool finish_part(part_file& file);

  const export_format& format_;
  const int width_, height_, delay_;

 private:
  // A converted frame on its way: straight to the encoder, unless the
  // output filters it first.
  virtual bool pass_on(AVFrame* frame) { return encode(frame); }
  // Writes the encoder's next packet; false (having failed) if it cannot.
  virtual bool take_packet(AVPacket& packet) = 0;

  const int crf_;
  frame_converter convert_;
  codec_owner encoder_;
  packet_owner packet_;
  std::int64_t next_ = 0;
};
