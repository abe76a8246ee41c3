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

#include <chrono>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "common/part_file.h"
#include "common/printable.h"

bool frame_output::fail(const std::string& what) {
  if (error_.empty()) error_ = what;
  return false;
}

namespace {

// ffmpeg's objects owned by unique_ptr, freed by their own functions: those
// that take the pointer's address (and null it) and those that take it.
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
using graph_owner = av_owner<AVFilterGraph, avfilter_graph_free>;
using inout_owner = av_owner<AVFilterInOut, avfilter_inout_free>;
using scaler_owner = av_owner<SwsContext, sws_freeContext>;

// A muxer with the file it opened, closed before the muxer is freed.
void close_muxer(AVFormatContext* muxer) {
  if (muxer->pb != nullptr && (muxer->oformat->flags & AVFMT_NOFILE) == 0) avio_closep(&muxer->pb);
  avformat_free_context(muxer);
}
using muxer_owner = av_owner<AVFormatContext, close_muxer>;

// Options as "name=value:name=value", for an open function that takes
// those it knows out of them.
class av_options {
 public:
  explicit av_options(const char* text) { av_dict_parse_string(&options_, text, "=", ":", 0); }
  ~av_options() { av_dict_free(&options_); }
  av_options(const av_options&) = delete;
  av_options& operator=(const av_options&) = delete;
  AVDictionary** get() { return &options_; }

 private:
  AVDictionary* options_ = nullptr;
};

// Seconds since `start`, added to `total`.
void add_time(double& total, std::chrono::steady_clock::time_point start) {
  total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
  converter(int width, int height, AVPixelFormat format)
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

  bool ready() const { return sws_ && frame_; }

  // The frame of `rgba` with its time `pts`; null on failure. An encoder
  // may still hold the previous one: it then gets a buffer of its own.
  AVFrame* convert(const std::uint8_t* rgba, std::int64_t pts) {
    if (av_frame_make_writable(frame_.get()) < 0) return nullptr;
    const int row = width_ * 4;
    const std::uint8_t* const top[1] = {rgba + static_cast<std::size_t>(height_ - 1) * row};
    const int stride[1] = {-row};
    sws_scale(sws_.get(), top, stride, 0, height_, frame_->data, frame_->linesize);
    frame_->pts = pts;
    return frame_.get();
  }

 private:
  int width_, height_;
  scaler_owner sws_;
  frame_owner frame_;
};

// A filter graph from `buffer` sources named in0, in1, ... to one sink,
// described as ffmpeg's -filter_complex would (for example
// "[in0]palettegen[out]").
class filter_graph {
 public:
  struct source {
    int width, height;
    AVPixelFormat format;
  };
  // False with `error` set if the graph cannot be built.
  bool build(const std::vector<source>& sources, AVRational time_base,
             const std::string& description, std::string& error) {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) return set(error, "cannot make a filter graph");
    // One thread: the encoder has the other core.
    graph_->nb_threads = 1;
    // The sources' ends, in0 first, each named for the description.
    inout_owner outputs;
    for (std::size_t i = sources.size(); i-- > 0;) {
      const source& s = sources[i];
      char args[160];
      std::snprintf(args, sizeof args,
                    "video_size=%dx%d:pix_fmt=%s:time_base=%d/%d:pixel_aspect=1/1", s.width,
                    s.height, av_get_pix_fmt_name(s.format), time_base.num, time_base.den);
      AVFilterContext* in = nullptr;
      const std::string name = "in" + std::to_string(i);
      if (avfilter_graph_create_filter(&in, avfilter_get_by_name("buffer"), name.c_str(), args,
                                       nullptr, graph_.get()) < 0)
        return set(error, "cannot make the filter graph's source");
      sources_.insert(sources_.begin(), in);
      inout_owner link = named_end(name.c_str(), in);
      if (!link) return set(error, "out of memory");
      link->next = outputs.release();
      outputs = std::move(link);
    }
    if (avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr,
                                     nullptr, graph_.get()) < 0)
      return set(error, "cannot make the filter graph's sink");
    inout_owner inputs = named_end("out", sink_);
    if (!inputs) return set(error, "out of memory");
    // The parser takes the two chains over and leaves in them what it did
    // not use, which their owners free.
    AVFilterInOut* in_chain = inputs.release();
    AVFilterInOut* out_chain = outputs.release();
    int code =
        avfilter_graph_parse_ptr(graph_.get(), description.c_str(), &in_chain, &out_chain, nullptr);
    inputs.reset(in_chain);
    outputs.reset(out_chain);
    if (code >= 0) code = avfilter_graph_config(graph_.get(), nullptr);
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
  // One end of the chains the parser links: pad 0 of `filter`, under `name`.
  static inout_owner named_end(const char* name, AVFilterContext* filter) {
    inout_owner end(avfilter_inout_alloc());
    if (!end) return end;
    end->name = av_strdup(name);
    end->filter_ctx = filter;
    end->pad_idx = 0;
    end->next = nullptr;
    if (end->name == nullptr) end.reset();
    return end;
  }
  graph_owner graph_;
  std::vector<AVFilterContext*> sources_;
  AVFilterContext* sink_ = nullptr;
};

AVPixelFormat pixels_of(const export_format& format) { return av_get_pix_fmt(format.pixels); }

// An encoder of `format` for frames of width by height, one every `delay`
// ms, its time base that interval, so a frame's time is its number; at
// constant quality `crf` where the format has it.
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
  c->time_base = AVRational{delay, 1000};
  c->framerate = AVRational{1000, delay};
  c->pix_fmt = pixels_of(format);
  c->sample_aspect_ratio = AVRational{1, 1};
  // Threads of its own (the libraries' default is one), beside the replay
  // and the drawing: x264 and libvpx each work on several at once.
  c->thread_count = threads;
  if (c->pix_fmt == AV_PIX_FMT_YUV420P) {
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
  }
  if (global_header) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_options options(format.encoder_options);
  if (format.crf_most > 0) av_dict_set_int(options.get(), "crf", crf, 0);
  const int code = avcodec_open2(c.get(), codec, options.get());
  if (code < 0) {
    error = std::string("cannot open the encoder ") + format.encoder + ": " + av_text(code);
    return nullptr;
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
  frame_owner finish() {
    if (graph_.add(0, nullptr) < 0) return nullptr;
    frame_owner palette(av_frame_alloc());
    if (palette && graph_.take(palette.get()) < 0) palette.reset();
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
  video_file(const export_format& format, int width, int height, int delay, int crf)
      : format_(format),
        width_(width),
        height_(height),
        delay_(delay),
        crf_(crf),
        palette_pass_(pixels_of(format) == AV_PIX_FMT_PAL8),
        convert_(width, height, palette_pass_ ? AV_PIX_FMT_RGB24 : pixels_of(format)) {}

  // False if it cannot be made; `unwritable` if that is because of `path`.
  bool open(const std::string& path, int threads, bool& unwritable) {
    if (!part_.open(path)) {
      unwritable = true;
      return fail("cannot write the video: " + part_.error());
    }
    const std::string temporary = part_file::temporary_path(path);
    if (!convert_.ready()) return fail("cannot convert the frames");
    AVFormatContext* muxer = nullptr;
    if (avformat_alloc_output_context2(&muxer, nullptr, format_.muxer, temporary.c_str()) < 0)
      return fail(std::string("ffmpeg's libraries have no muxer ") + format_.muxer);
    muxer_.reset(muxer);
    std::string problem;
    encoder_ = open_encoder(format_, width_, height_, delay_, threads, crf_,
                            (muxer_->oformat->flags & AVFMT_GLOBALHEADER) != 0, problem);
    if (!encoder_) return fail(problem);
    stream_ = avformat_new_stream(muxer_.get(), nullptr);
    if (stream_ == nullptr) return fail("cannot add the video stream");
    stream_->time_base = encoder_->time_base;
    stream_->avg_frame_rate = encoder_->framerate;
    avcodec_parameters_from_context(stream_->codecpar, encoder_.get());
    int code = avio_open(&muxer_->pb, temporary.c_str(), AVIO_FLAG_WRITE);
    if (code < 0) {
      unwritable = true;
      return fail("cannot write the video: " + printable(temporary) + ": " + av_text(code));
    }
    av_options options(format_.muxer_options);
    code = avformat_write_header(muxer_.get(), options.get());
    if (code < 0) return fail("cannot write the video's header: " + av_text(code));
    packet_.reset(av_packet_alloc());
    filtered_.reset(av_frame_alloc());
    if (!packet_ || !filtered_) return fail("out of memory");
    return true;
  }

  int extra_passes() const override { return palette_pass_ ? 1 : 0; }
  bool add_to_pass(const std::uint8_t* rgba) override {
    const auto start = std::chrono::steady_clock::now();
    if (!palette_) {
      palette_ = std::make_unique<palette_maker>(width_, height_);
      std::string problem;
      if (!palette_->open(width_, height_, delay_, problem)) return fail(problem);
    }
    const bool added = palette_->add(rgba);
    add_time(encode_seconds_, start);
    return added || fail("cannot make the palette");
  }
  bool pass_done() override {
    const frame_owner palette = palette_ ? palette_->finish() : nullptr;
    palette_.reset();
    if (!palette) return fail("cannot make the palette");
    std::string problem;
    if (!graph_.build(
            {{width_, height_, AV_PIX_FMT_RGB24},
             {palette->width, palette->height, static_cast<AVPixelFormat>(palette->format)}},
            AVRational{delay_, 1000}, "[in0][in1]paletteuse=dither=none:diff_mode=rectangle[out]",
            problem))
      return fail(problem);
    filtering_ = true;
    return (graph_.add(1, palette.get()) >= 0 && graph_.add(1, nullptr) >= 0) ||
           fail("cannot use the palette");
  }

  bool add(const std::uint8_t* rgba) override {
    auto start = std::chrono::steady_clock::now();
    AVFrame* frame = convert_.convert(rgba, next_++);
    add_time(convert_seconds_, start);
    if (frame == nullptr) return fail("out of memory");
    start = std::chrono::steady_clock::now();
    const bool encoded =
        filtering_ ? (graph_.add(0, frame) >= 0 || fail("cannot filter a frame")) && drain_filter()
                   : encode(frame);
    add_time(encode_seconds_, start);
    return encoded;
  }

  bool finish() override {
    if (filtering_ && (graph_.add(0, nullptr) < 0 || !drain_filter()))
      return fail("cannot filter the last frames");
    if (!encode(nullptr)) return false;
    const int code = av_write_trailer(muxer_.get());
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
      const int code = graph_.take(filtered_.get());
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
      if (code < 0) return fail("cannot filter a frame: " + av_text(code));
      const bool encoded = encode(filtered_.get());
      av_frame_unref(filtered_.get());
      if (!encoded) return false;
    }
  }

  // Sends a frame (null at the end) and writes every packet it gives.
  bool encode(const AVFrame* frame) {
    const std::string problem =
        encode_frame(encoder_.get(), frame, packet_.get(), [&]() -> std::string {
          av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
          packet_->stream_index = stream_->index;
          const int code = av_interleaved_write_frame(muxer_.get(), packet_.get());
          return code < 0 ? "cannot write the video: " + av_text(code) : "";
        });
    return problem.empty() || fail(problem);
  }

  // The encoder and the muxer with its file closed, before the part file
  // is put in place or removed.
  void close() {
    encoder_.reset();
    muxer_.reset();
  }

  const export_format& format_;
  int width_, height_, delay_, crf_;
  bool palette_pass_;
  part_file part_;
  converter convert_;
  muxer_owner muxer_;
  codec_owner encoder_;
  AVStream* stream_ = nullptr;  // the muxer's
  packet_owner packet_;
  frame_owner filtered_;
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
  png_frames(const export_format& format, const std::string& pattern, int width, int height)
      : format_(format), pattern_(pattern), convert_(width, height, pixels_of(format)) {}

  bool open(int width, int height, int delay, int threads, bool& unwritable) {
    // The first frame's place stands for all of them.
    part_file probe;
    if (!probe.open(frame_file_name(pattern_, 1))) {
      unwritable = true;
      return fail("cannot write the frames: " + probe.error());
    }
    probe.discard();
    if (!convert_.ready()) return fail("cannot convert the frames");
    std::string problem;
    encoder_ = open_encoder(format_, width, height, delay, threads, 0, false, problem);
    if (!encoder_) return fail(problem);
    packet_.reset(av_packet_alloc());
    return packet_ != nullptr || fail("out of memory");
  }

  bool add(const std::uint8_t* rgba) override {
    auto start = std::chrono::steady_clock::now();
    AVFrame* frame = convert_.convert(rgba, next_++);
    add_time(convert_seconds_, start);
    if (frame == nullptr) return fail("out of memory");
    start = std::chrono::steady_clock::now();
    const bool encoded = encode(frame);
    add_time(encode_seconds_, start);
    return encoded;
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
    const std::string problem =
        encode_frame(encoder_.get(), frame, packet_.get(), [&]() -> std::string {
          const std::string name = frame_file_name(pattern_, written_ + 1);
          part_file file;
          if (file.open(name))
            file.write(std::string(reinterpret_cast<const char*>(packet_->data),
                                   static_cast<std::size_t>(packet_->size)));
          av_packet_unref(packet_.get());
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

  const export_format& format_;
  std::string pattern_;
  converter convert_;
  codec_owner encoder_;
  packet_owner packet_;
  std::int64_t next_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace

std::unique_ptr<frame_output> open_frame_output(const export_format& format,
                                                const std::string& file, int width, int height,
                                                int delay, int threads, int crf, std::string& error,
                                                bool& unwritable) {
  unwritable = false;
  // ffmpeg's libraries speak only of real trouble.
  av_log_set_level(AV_LOG_ERROR);
  if (format.numbered) {
    auto frames = std::make_unique<png_frames>(format, file, width, height);
    if (frames->open(width, height, delay, threads, unwritable)) return frames;
    error = frames->error();
    return nullptr;
  }
  auto video = std::make_unique<video_file>(format, width, height, delay, crf);
  if (video->open(file, threads, unwritable)) return video;
  error = video->error();
  video->discard();
  return nullptr;
}
