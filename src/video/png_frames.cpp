/*
 * Writes each packet of the PNG encoder to a numbered file of its own. written_ counts the files
 * in place, and so gives both the next frame's number and how far discard() has to go.
 */
#include "video/png_frames.h"

#include <cstdio>

#include "video/encoder.h"

png_frames::png_frames(const export_format& format, const std::string& pattern, int width,
                       int height, int delay, int crf)
    : encoded_output(format, width, height, delay, crf, pixels_of(format)), pattern_(pattern) {}

bool png_frames::open(int threads, bool& unwritable) {
  // The first frame's place stands for all of them.
  part_file probe;
  // For frames/%05d.png this tries frames/00001.png, so a folder that cannot be written shows
  // before any frame is encoded.
  if (!probe.open(frame_file_name(pattern_, 1))) {
    unwritable = true;
    return fail("cannot write the frames: " + probe.error());
  }
  probe.discard();
  return start_encoder(threads, false);
}

void png_frames::discard() {
  for (std::uint64_t n = 1; n <= written_; ++n) std::remove(frame_file_name(pattern_, n).c_str());
  written_ = 0;
}

bool png_frames::take_packet(AVPacket& packet) {
  part_file file;
  if (file.open(frame_file_name(pattern_, written_ + 1)))
    file.write(std::string(reinterpret_cast<const char*>(packet.data),
                           static_cast<std::size_t>(packet.size)));
  // Freed before the check, so that neither return leaks the packet's data.
  av_packet_unref(&packet);
  if (!finish_part(file)) return fail("cannot write a frame: " + file.error());
  ++written_;
  return true;
}
