// One PNG file a frame, numbered by its tick from 1 in a pattern of frames
// (frame_file_name), each written whole to its .part and renamed.
// Discarded, every frame this run put in place goes too, so a run that
// fails leaves no part of a sequence of its own.
#pragma once

#include <cstdint>
#include <string>

#include "video/encoded_output.h"

class png_frames : public encoded_output {
 public:
  png_frames(const export_format& format, const std::string& pattern, int width, int height,
             int delay, int crf);

  bool open(int threads, bool& unwritable) override;
  bool finish() override { return encode(nullptr); }
  void discard() override;

 private:
  // Each packet is a whole PNG file, and they come in order even when the
  // encoder works on several at once.
  bool take_packet(AVPacket& packet) override;

  const std::string pattern_;
  std::uint64_t written_ = 0;
};
