/*
 * Builds an ffmpeg filter graph from a text description, with a buffer source for each input and
 * one sink. build() must succeed before frames go in through add() and come out through take().
 * The graph owns the filters; sources_ and sink_ only point into it.
 */
#include "video/filter_graph.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

#include <cstdio>
#include <utility>

namespace {
// Gives back false, so a caller can record the problem and return in one statement.
bool set(std::string& error, const std::string& what) {
  error = what;
  return false;
}
}  // namespace

bool filter_graph::build(const std::vector<source>& sources, AVRational time_base,
                         const std::string& description, std::string& error) {
  graph_.reset(avfilter_graph_alloc());
  if (!graph_) return set(error, "cannot make a filter graph");
  // One thread: the encoder has the other core.
  graph_->nb_threads = 1;
  // The sources' ends, in0 first, each named for the description.
  inout_owner outputs;
  // Runs backwards because both lists grow at the front: with two sources, in1 is placed first and
  // in0 then goes ahead of it, so sources_[i] is the one named in followed by i.
  for (std::size_t i = sources.size(); i-- > 0;) {
    const source& s = sources[i];
    char args[160];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%s:time_base=%d/%d:pixel_aspect=1/1",
                  s.width, s.height, av_get_pix_fmt_name(s.format), time_base.num, time_base.den);
    AVFilterContext* in = nullptr;
    const std::string name = "in" + std::to_string(i);
    if (avfilter_graph_create_filter(&in, avfilter_get_by_name("buffer"), name.c_str(), args,
                                     nullptr, graph_.get()) < 0)
      return set(error, "cannot make the filter graph's source");
    sources_.insert(sources_.begin(), in);
    inout_owner link = named_end(name.c_str(), in);
    if (!link) return set(error, "out of memory");
    // The new end takes over the chain so far, then becomes its head.
    link->next = outputs.release();
    outputs = std::move(link);
  }
  if (avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr,
                                   nullptr, graph_.get()) < 0)
    return set(error, "cannot make the filter graph's sink");
  // The names are seen from outside the description: the sink is the input that its "out" label
  // feeds, as the sources are outputs feeding its labels.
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
  // Checks the links and settles the formats between filters, which must happen before a frame
  // enters.
  if (code >= 0) code = avfilter_graph_config(graph_.get(), nullptr);
  if (code < 0)
    return set(error, "cannot make the filter graph " + description + ": " + av_text(code));
  return true;
}

int filter_graph::add(std::size_t i, AVFrame* frame) {
  // KEEP_REF leaves the caller its own reference to the frame; PUSH sends the frame through the
  // graph at once.
  return av_buffersrc_add_frame_flags(sources_[i], frame,
                                      AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH);
}

int filter_graph::take(AVFrame* frame) { return av_buffersink_get_frame(sink_, frame); }

filter_graph::inout_owner filter_graph::named_end(const char* name, AVFilterContext* filter) {
  inout_owner end(avfilter_inout_alloc());
  if (!end) return end;
  // A copy from ffmpeg's allocator, since freeing the end frees its name too.
  end->name = av_strdup(name);
  end->filter_ctx = filter;
  end->pad_idx = 0;
  end->next = nullptr;
  if (end->name == nullptr) end.reset();
  return end;
}
