/*
 * Encodes frames into one video file through an ffmpeg muxer that writes to a .part. Frames of a
 * paletted format go through twice: add_to_pass() makes the palette from them, then, once
 * pass_done() has set up the mapper, pass_on() sends them through it to the encoder. Packets reach
 * the muxer in take_packet(). finish() flushes the mapper, the encoder and the muxer in that
 * order, and only then puts the .part in place.
 */
#include "video/video_file.h"

#include "common/printable.h"
#include "video/encoder.h"

namespace {
// A palette's indices are what the encoder takes (a GIF's): the frames are
// converted to RGB24 for the palette, made in a pass of its own.
bool paletted(const export_format& format) { return pixels_of(format) == AV_PIX_FMT_PAL8; }
}  // namespace

video_file::video_file(const export_format& format, const std::string& path, int width, int height,
                       int delay, int crf)
    : encoded_output(format, width, height, delay, crf,
                     paletted(format) ? AV_PIX_FMT_RGB24 : pixels_of(format)),
      path_(path),
      palette_pass_(paletted(format)) {}

// pb is null if open() failed before avio_open(), and a muxer with AVFMT_NOFILE handles its files
// itself, so neither is closed here. The file is closed before the context that holds it goes.
void video_file::close_muxer(AVFormatContext* muxer) {
  if (muxer->pb != nullptr && (muxer->oformat->flags & AVFMT_NOFILE) == 0) avio_closep(&muxer->pb);
  avformat_free_context(muxer);
}

bool video_file::open(int threads, bool& unwritable) {
  if (!part_.open(path_)) {
    unwritable = true;
    return fail("cannot write the video: " + part_.error());
  }
  const std::string temporary = part_file::temporary_path(path_);
  AVFormatContext* muxer = nullptr;
  if (avformat_alloc_output_context2(&muxer, nullptr, format_.muxer, temporary.c_str()) < 0)
    return fail(std::string("ffmpeg's libraries have no muxer ") + format_.muxer);
  muxer_.reset(muxer);
  // MP4, for one, sets AVFMT_GLOBALHEADER: its codec headers belong in the file's header and not
  // in the packets, which the encoder must know before it opens. The stream comes after, as it
  // copies the encoder's parameters.
  if (!start_encoder(threads, (muxer_->oformat->flags & AVFMT_GLOBALHEADER) != 0)) return false;
  stream_ = avformat_new_stream(muxer_.get(), nullptr);
  if (stream_ == nullptr) return fail("cannot add the video stream");
  // Only a hint: avformat_write_header() may choose another time base, which is why take_packet()
  // rescales.
  stream_->time_base = encoder().time_base;
  stream_->avg_frame_rate = encoder().framerate;
  avcodec_parameters_from_context(stream_->codecpar, &encoder());
  int code = avio_open(&muxer_->pb, temporary.c_str(), AVIO_FLAG_WRITE);
  if (code < 0) {
    unwritable = true;
    return fail("cannot write the video: " + printable(temporary) + ": " + av_text(code));
  }
  av_options options(format_.muxer_options);
  code = avformat_write_header(muxer_.get(), options.get());
  if (code < 0) return fail("cannot write the video's header: " + av_text(code));
  filtered_.reset(av_frame_alloc());
  return filtered_ != nullptr || fail("out of memory");
}

bool video_file::add_to_pass(const std::uint8_t* rgba) {
  return timed(encode_seconds_, [&] {
    // Made with the first frame of the pass, so palette_ is still null in pass_done() if no frame
    // came, and that fails.
    if (!palette_) {
      palette_ = std::make_unique<palette_maker>(width_, height_, delay_);
      std::string problem;
      if (!palette_->open(problem)) return fail(problem);
    }
    return palette_->add(rgba) || fail("cannot make the palette");
  });
}

bool video_file::pass_done() {
  const frame_owner palette = palette_ ? palette_->finish() : nullptr;
  palette_.reset();
  if (!palette) return fail("cannot make the palette");
  std::string problem;
  mapper_.emplace();
  return mapper_->open(width_, height_, delay_, *palette, problem) || fail(problem);
}

// Without a mapper the frame goes straight to the encoder. With one, whatever the graph has ready
// is encoded after each frame added.
bool video_file::pass_on(AVFrame* frame) {
  if (!mapper_) return encode(frame);
  return (mapper_->add(frame) || fail("cannot filter a frame")) && drain_palette();
}

bool video_file::finish() {
  // The mapper ends before the encoder, which still has to take its last frames. fail() keeps the
  // first message, so a more exact one from drain_palette() stands.
  if (mapper_ && (!mapper_->add(nullptr) || !drain_palette()))
    return fail("cannot filter the last frames");
  if (!encode(nullptr)) return false;
  const int code = av_write_trailer(muxer_.get());
  if (code < 0) return fail("cannot write the video's end: " + av_text(code));
  // Closing flushes what the muxer's file still buffers, which must reach the .part before it is
  // put in place.
  close();
  return finish_part(part_) || fail("the video was not written: " + part_.error());
}

void video_file::discard() {
  close();
  part_.discard();
}

bool video_file::drain_palette() {
  for (;;) {
    const int code = mapper_->take(filtered_.get());
    // The graph wants another frame, or has given its last; neither is a failure.
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return fail("cannot filter a frame: " + av_text(code));
    const bool encoded = encode(filtered_.get());
    // The same frame serves the next take(), so its reference is dropped whether or not encoding
    // worked.
    av_frame_unref(filtered_.get());
    if (!encoded) return false;
  }
}

bool video_file::take_packet(AVPacket& packet) {
  // From a time base of 1/50 to one of 1/12800, for example, a pts of 3 becomes 768.
  av_packet_rescale_ts(&packet, encoder().time_base, stream_->time_base);
  packet.stream_index = stream_->index;
  // The muxer takes over the packet's data even on failure, so it is not freed here.
  const int code = av_interleaved_write_frame(muxer_.get(), &packet);
  return code >= 0 || fail("cannot write the video: " + av_text(code));
}

void video_file::close() {
  close_encoder();
  muxer_.reset();
}
