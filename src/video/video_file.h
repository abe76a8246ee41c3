// A video file: the frames encoded and muxed as in ffmpeg's example mux.c,
// into FILE.part, renamed over FILE at the end (common/part_file.h). A
// GIF's frames first go through its palette, made from the whole video
// in a pass of its own (video/gif_palette.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "common/part_file.h"
#include "video/av_handles.h"
#include "video/encoded_output.h"
#include "video/gif_palette.h"

class video_file : public encoded_output {
 public:
  video_file(const export_format& format, const std::string& path, int width, int height, int delay,
             int crf);

  bool open(int threads, bool& unwritable) override;

  int extra_passes() const override { return palette_pass_ ? 1 : 0; }
  bool add_to_pass(const std::uint8_t* rgba) override;
  bool pass_done() override;

  bool finish() override;
  void discard() override;

 private:
  // A muxer with the file it opened, closed before the muxer is freed.
  static void close_muxer(AVFormatContext* muxer);

  bool pass_on(AVFrame* frame) override;
  bool take_packet(AVPacket& packet) override;
  // The palette's frames so far, each encoded.
  bool drain_palette();
  // The encoder and the muxer with its file closed, before the part file
  // is put in place or removed.
  void close();

  const std::string path_;
  const bool palette_pass_;
  part_file part_;
  av_owner<AVFormatContext, close_muxer> muxer_;
  AVStream* stream_ = nullptr;  // the muxer's
  frame_owner filtered_;
  std::unique_ptr<palette_maker> palette_;
  std::optional<palette_mapper> mapper_;
};
