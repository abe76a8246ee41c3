#include "video/encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <vector>

#include "common/part_file.h"
#include "common/printable.h"

bool frame_output::fail(const std::string& what) {
  if (error_.empty()) error_ = what;
  return false;
}

namespace {

// A part file whose finish() failed after closing it keeps its .part;
// nothing half written may stay.
void remove_part(const std::string& path) { std::remove(part_file::temporary_path(path).c_str()); }

std::string av_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Sends `frame` (null at the end) to `encoder` and hands every packet it
// gives, in `packet`, to `take`, which says why it could not take one.
// Empty, or why the frame was not encoded and taken.
template <typename Take>
std::string encode_frame(AVCodecContext* encoder, const AVFrame* frame, AVPacket* packet,
                         Take take) {
  int code = avcodec_send_frame(encoder, frame);
  if (code < 0) return "cannot encode a frame: " + av_text(code);
  for (;;) {
    code = avcodec_receive_packet(encoder, packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return {};
    if (code < 0) return "cannot encode a frame: " + av_text(code);
    std::string problem = take();
    if (!problem.empty()) return problem;
  }
}

// GL's rows into a frame of `format`: the last row read is the picture's
// top, so the source is walked from its end with a negative stride.
class converter {
 public:
  converter(int width, int height, AVPixelFormat format) : width_(width), height_(height) {
    sws_ = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, format, SWS_BICUBIC,
                          nullptr, nullptr, nullptr);
    // Video players take YUV as BT.709 in the limited range, so the
    // conversion and the stream's tags (video_file) both say so.
    if (sws_ != nullptr && format == AV_PIX_FMT_YUV420P)
      sws_setColorspaceDetails(sws_, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                               sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    frame_ = av_frame_alloc();
    if (frame_ != nullptr) {
      frame_->format = format;
      frame_->width = width;
      frame_->height = height;
      if (av_frame_get_buffer(frame_, 0) < 0) av_frame_free(&frame_);
    }
  }
  ~converter() {
    av_frame_free(&frame_);
    sws_freeContext(sws_);
  }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;

  bool ready() const { return sws_ != nullptr && frame_ != nullptr; }

  // The frame of `rgba` with its time `pts`; null on failure. An encoder
  // may still hold the previous one: it then gets a buffer of its own.
  AVFrame* convert(const std::uint8_t* rgba, std::int64_t pts) {
    if (av_frame_make_writable(frame_) < 0) return nullptr;
    const int row = width_ * 4;
    const std::uint8_t* const top[1] = {rgba + static_cast<std::size_t>(height_ - 1) * row};
    const int stride[1] = {-row};
    sws_scale(sws_, top, stride, 0, height_, frame_->data, frame_->linesize);
    frame_->pts = pts;
    return frame_;
  }

 private:
  int width_, height_;
  SwsContext* sws_ = nullptr;
  AVFrame* frame_ = nullptr;
};

// A filter graph from `buffer` sources named in0, in1, ... to one sink,
// described as ffmpeg's -filter_complex would (for example
// "[in0]palettegen[out]").
class filter_graph {
 public:
  filter_graph() = default;
  filter_graph(const filter_graph&) = delete;
  filter_graph& operator=(const filter_graph&) = delete;
  ~filter_graph() { avfilter_graph_free(&graph_); }

  struct source {
    int width, height;
    AVPixelFormat format;
  };
  // False with error() set if the graph cannot be built.
  bool build(const std::vector<source>& sources, AVRational time_base,
             const std::string& description, std::string& error) {
    graph_ = avfilter_graph_alloc();
    if (graph_ == nullptr) return set(error, "cannot make a filter graph");
    // One thread: the encoder has the other core.
    graph_->nb_threads = 1;
    AVFilterInOut* outputs = nullptr;
    for (std::size_t i = sources.size(); i-- > 0;) {
      const source& s = sources[i];
      char args[160];
      std::snprintf(args, sizeof args,
                    "video_size=%dx%d:pix_fmt=%s:time_base=%d/%d:pixel_aspect=1/1", s.width,
                    s.height, av_get_pix_fmt_name(s.format), time_base.num, time_base.den);
      AVFilterContext* in = nullptr;
      const std::string name = "in" + std::to_string(i);
      if (avfilter_graph_create_filter(&in, avfilter_get_by_name("buffer"), name.c_str(), args,
                                       nullptr, graph_) < 0)
        return set(error, "cannot make the filter graph's source");
      sources_.insert(sources_.begin(), in);
      AVFilterInOut* link = avfilter_inout_alloc();
      link->name = av_strdup(name.c_str());
      link->filter_ctx = in;
      link->pad_idx = 0;
      link->next = outputs;
      outputs = link;
    }
    if (avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr,
                                     nullptr, graph_) < 0)
      return set(error, "cannot make the filter graph's sink");
    AVFilterInOut* inputs = avfilter_inout_alloc();
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    int code = avfilter_graph_parse_ptr(graph_, description.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (code >= 0) code = avfilter_graph_config(graph_, nullptr);
    if (code < 0)
      return set(error, "cannot make the filter graph " + description + ": " + av_text(code));
    return true;
  }

  // A frame to source `i`, or its end with null, filtered at once so that
  // no frame waits in the graph. Negative on failure.
  int add(std::size_t i, AVFrame* frame) {
    return av_buffersrc_add_frame_flags(sources_[i], frame,
                                        AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
  }
  // The sink's next frame: 0, AVERROR(EAGAIN) for none yet, AVERROR_EOF at
  // the end, or another failure.
  int take(AVFrame* frame) { return av_buffersink_get_frame(sink_, frame); }

 private:
  static bool set(std::string& error, const std::string& what) {
    error = what;
    return false;
  }
  AVFilterGraph* graph_ = nullptr;
  std::vector<AVFilterContext*> sources_;
  AVFilterContext* sink_ = nullptr;
};

// The encoder's settings per format, chosen for speed: a minute of 1000
// moving discs should export within a minute on two cores. H.264 with the
// "ultrafast" preset at CRF 28 (superfast spent a third of the time in its
// trellis quantisation and took three times as long, for files a fifth
// smaller); VP9 in realtime at speed 8, where a constant quality alone is
// ignored, so CRF 32 with a cap of 6 Mbit/s.
struct format_row {
  export_format format;
  const char* muxer;
  const char* encoder;
  AVPixelFormat pixels;
  const char* encoder_options;
  const char* muxer_options;
};
constexpr format_row format_table[] = {
    {export_format::mp4, "mp4", "libx264", AV_PIX_FMT_YUV420P, "preset=ultrafast:crf=28",
     "movflags=+faststart"},
    {export_format::webm, "webm", "libvpx-vp9", AV_PIX_FMT_YUV420P,
     "deadline=realtime:cpu-used=8:row-mt=1:crf=32:b=6M", ""},
    {export_format::gif, "gif", "gif", AV_PIX_FMT_PAL8, "", "loop=0"},
    {export_format::png_frames, "", "png", AV_PIX_FMT_RGB24, "", ""},
};

const format_row& row_of(export_format format) {
  for (const format_row& row : format_table)
    if (row.format == format) return row;
  return format_table[0];
}

// An encoder of `row` for frames of width by height, one every `delay` ms,
// its time base that interval, so a frame's time is its number.
AVCodecContext* open_encoder(const format_row& row, int width, int height, int delay,
                             bool global_header, std::string& error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(row.encoder);
  if (codec == nullptr) {
    error = std::string("ffmpeg's libraries have no encoder ") + row.encoder;
    return nullptr;
  }
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (c == nullptr) {
    error = "cannot make an encoder";
    return nullptr;
  }
  c->width = width;
  c->height = height;
  c->time_base = AVRational{delay, 1000};
  c->framerate = AVRational{1000, delay};
  c->pix_fmt = row.pixels;
  c->sample_aspect_ratio = AVRational{1, 1};
  // As many threads as processors (the libraries' default is one), beside
  // the replay and the drawing.
  c->thread_count = 0;
  if (row.pixels == AV_PIX_FMT_YUV420P) {
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
  }
  if (global_header) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  av_dict_parse_string(&options, row.encoder_options, "=", ":", 0);
  const int code = avcodec_open2(c, codec, &options);
  av_dict_free(&options);
  if (code < 0) {
    error = std::string("cannot open the encoder ") + row.encoder + ": " + av_text(code);
    avcodec_free_context(&c);
  }
  return c;
}

// A GIF's palette: every frame goes through palettegen, which keeps only a
// histogram of the colours, and gives the 256 that serve the whole video.
class palette_maker {
 public:
  palette_maker(int width, int height) : rgb_(width, height, AV_PIX_FMT_RGB24) {}
  bool open(int width, int height, int delay, std::string& error) {
    if (!rgb_.ready()) {
      error = "cannot convert the frames";
      return false;
    }
    return graph_.build({{width, height, AV_PIX_FMT_RGB24}}, AVRational{delay, 1000},
                        "[in0]palettegen[out]", error);
  }
  bool add(const std::uint8_t* rgba) {
    AVFrame* frame = rgb_.convert(rgba, next_++);
    return frame != nullptr && graph_.add(0, frame) >= 0;
  }
  // The palette, once every frame is in; null on failure.
  AVFrame* finish() {
    if (graph_.add(0, nullptr) < 0) return nullptr;
    AVFrame* palette = av_frame_alloc();
    if (palette != nullptr && graph_.take(palette) < 0) av_frame_free(&palette);
    return palette;
  }

 private:
  converter rgb_;
  filter_graph graph_;
  std::int64_t next_ = 0;
};

// A video file: the frames encoded and muxed as in ffmpeg's example mux.c,
// into FILE.part, renamed over FILE at the end. A GIF's frames first go
// through paletteuse with the palette of the whole video.
class video_file : public frame_output {
 public:
  video_file(const format_row& row, int width, int height, int delay)
      : row_(row),
        width_(width),
        height_(height),
        delay_(delay),
        convert_(width, height, row.pixels == AV_PIX_FMT_PAL8 ? AV_PIX_FMT_RGB24 : row.pixels) {}
  ~video_file() override { close(); }

  // False if it cannot be made; `unwritable` if that is because of `path`.
  bool open(const std::string& path, bool& unwritable) {
    if (!part_.open(path)) {
      unwritable = true;
      return fail("cannot write the video: " + part_.error());
    }
    const std::string temporary = part_file::temporary_path(path);
    if (!convert_.ready()) return fail("cannot convert the frames");
    if (avformat_alloc_output_context2(&muxer_, nullptr, row_.muxer, temporary.c_str()) < 0)
      return fail(std::string("ffmpeg's libraries have no muxer ") + row_.muxer);
    std::string problem;
    encoder_ = open_encoder(row_, width_, height_, delay_,
                            (muxer_->oformat->flags & AVFMT_GLOBALHEADER) != 0, problem);
    if (encoder_ == nullptr) return fail(problem);
    stream_ = avformat_new_stream(muxer_, nullptr);
    if (stream_ == nullptr) return fail("cannot add the video stream");
    stream_->time_base = encoder_->time_base;
    stream_->avg_frame_rate = encoder_->framerate;
    avcodec_parameters_from_context(stream_->codecpar, encoder_);
    int code = avio_open(&muxer_->pb, temporary.c_str(), AVIO_FLAG_WRITE);
    if (code < 0) {
      unwritable = true;
      return fail("cannot write the video: " + printable(temporary) + ": " + av_text(code));
    }
    AVDictionary* options = nullptr;
    av_dict_parse_string(&options, row_.muxer_options, "=", ":", 0);
    code = avformat_write_header(muxer_, &options);
    av_dict_free(&options);
    if (code < 0) return fail("cannot write the video's header: " + av_text(code));
    packet_ = av_packet_alloc();
    filtered_ = av_frame_alloc();
    if (packet_ == nullptr || filtered_ == nullptr) return fail("out of memory");
    return true;
  }

  int extra_passes() const override { return row_.pixels == AV_PIX_FMT_PAL8 ? 1 : 0; }
  bool add_to_pass(const std::uint8_t* rgba) override {
    if (!palette_) {
      palette_ = std::make_unique<palette_maker>(width_, height_);
      std::string problem;
      if (!palette_->open(width_, height_, delay_, problem)) return fail(problem);
    }
    return palette_->add(rgba) || fail("cannot make the palette");
  }
  bool pass_done() override {
    AVFrame* palette = palette_ ? palette_->finish() : nullptr;
    palette_.reset();
    if (palette == nullptr) return fail("cannot make the palette");
    std::string problem;
    const bool built = graph_.build(
        {{width_, height_, AV_PIX_FMT_RGB24},
         {palette->width, palette->height, static_cast<AVPixelFormat>(palette->format)}},
        AVRational{delay_, 1000}, "[in0][in1]paletteuse=dither=none:diff_mode=rectangle[out]",
        problem);
    const bool added = built && graph_.add(1, palette) >= 0 && graph_.add(1, nullptr) >= 0;
    av_frame_free(&palette);
    if (!built) return fail(problem);
    filtering_ = true;
    return added || fail("cannot use the palette");
  }

  bool add(const std::uint8_t* rgba) override {
    AVFrame* frame = convert_.convert(rgba, next_++);
    if (frame == nullptr) return fail("out of memory");
    if (!filtering_) return encode(frame);
    return (graph_.add(0, frame) >= 0 || fail("cannot filter a frame")) && drain_filter();
  }

  bool finish() override {
    if (filtering_ && (graph_.add(0, nullptr) < 0 || !drain_filter()))
      return fail("cannot filter the last frames");
    if (!encode(nullptr)) return false;
    const int code = av_write_trailer(muxer_);
    if (code < 0) return fail("cannot write the video's end: " + av_text(code));
    close();
    if (part_.finish()) return true;
    remove_part(part_.path());
    return fail("the video was not written: " + part_.error());
  }

  void discard() override {
    close();
    part_.discard();
  }

 private:
  // The filter's frames so far, each encoded.
  bool drain_filter() {
    for (;;) {
      const int code = graph_.take(filtered_);
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
      if (code < 0) return fail("cannot filter a frame: " + av_text(code));
      const bool encoded = encode(filtered_);
      av_frame_unref(filtered_);
      if (!encoded) return false;
    }
  }

  // Sends a frame (null at the end) and writes every packet it gives.
  bool encode(const AVFrame* frame) {
    const std::string problem = encode_frame(encoder_, frame, packet_, [&]() -> std::string {
      av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      const int code = av_interleaved_write_frame(muxer_, packet_);
      return code < 0 ? "cannot write the video: " + av_text(code) : "";
    });
    return problem.empty() || fail(problem);
  }

  void close() {
    av_frame_free(&filtered_);
    av_packet_free(&packet_);
    avcodec_free_context(&encoder_);
    if (muxer_ != nullptr) avio_closep(&muxer_->pb);
    avformat_free_context(muxer_);
    muxer_ = nullptr;
  }

  const format_row& row_;
  int width_, height_, delay_;
  part_file part_;
  converter convert_;
  AVFormatContext* muxer_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVStream* stream_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* filtered_ = nullptr;
  std::unique_ptr<palette_maker> palette_;
  filter_graph graph_;
  bool filtering_ = false;
  std::int64_t next_ = 0;
};

// One PNG a frame, numbered by its tick from 1, each written whole to its
// .part and renamed. Discarded, every frame this run put in place goes too,
// so a run that fails leaves no part of a sequence of its own.
class png_frames : public frame_output {
 public:
  png_frames(const std::string& pattern, int width, int height)
      : pattern_(pattern), convert_(width, height, AV_PIX_FMT_RGB24) {}
  ~png_frames() override {
    av_packet_free(&packet_);
    avcodec_free_context(&encoder_);
  }

  bool open(int width, int height, int delay, bool& unwritable) {
    // The first frame's place stands for all of them.
    part_file probe;
    if (!probe.open(frame_file_name(pattern_, 1))) {
      unwritable = true;
      return fail("cannot write the frames: " + probe.error());
    }
    probe.discard();
    if (!convert_.ready()) return fail("cannot convert the frames");
    std::string problem;
    encoder_ =
        open_encoder(row_of(export_format::png_frames), width, height, delay, false, problem);
    if (encoder_ == nullptr) return fail(problem);
    packet_ = av_packet_alloc();
    return packet_ != nullptr || fail("out of memory");
  }

  bool add(const std::uint8_t* rgba) override {
    AVFrame* frame = convert_.convert(rgba, next_++);
    return (frame != nullptr || fail("out of memory")) && encode(frame);
  }
  bool finish() override { return encode(nullptr); }
  void discard() override {
    for (std::uint64_t n = 1; n <= written_; ++n) std::remove(frame_file_name(pattern_, n).c_str());
    written_ = 0;
  }

 private:
  // Sends a frame (null at the end); each packet is a whole PNG file, and
  // they come in order even when the encoder works on several at once.
  bool encode(const AVFrame* frame) {
    const std::string problem = encode_frame(encoder_, frame, packet_, [&]() -> std::string {
      const std::string name = frame_file_name(pattern_, written_ + 1);
      part_file file;
      if (file.open(name))
        file.write(std::string(reinterpret_cast<const char*>(packet_->data),
                               static_cast<std::size_t>(packet_->size)));
      av_packet_unref(packet_);
      if (!file.finish()) {
        file.discard();
        remove_part(name);
        return "cannot write a frame: " + file.error();
      }
      ++written_;
      return "";
    });
    return problem.empty() || fail(problem);
  }

  std::string pattern_;
  converter convert_;
  AVCodecContext* encoder_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::int64_t next_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace

std::unique_ptr<frame_output> open_frame_output(export_format format, const std::string& file,
                                                int width, int height, int delay,
                                                std::string& error, bool& unwritable) {
  unwritable = false;
  // ffmpeg's libraries speak only of real trouble.
  av_log_set_level(AV_LOG_ERROR);
  if (format == export_format::png_frames) {
    auto frames = std::make_unique<png_frames>(file, width, height);
    if (frames->open(width, height, delay, unwritable)) return frames;
    error = frames->error();
    return nullptr;
  }
  auto video = std::make_unique<video_file>(row_of(format), width, height, delay);
  if (video->open(file, unwritable)) return video;
  error = video->error();
  video->discard();
  return nullptr;
}
