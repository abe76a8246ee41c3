// A filter graph from `buffer` sources named in0, in1, ... to one sink,
// described as ffmpeg's -filter_complex would (for example
// "[in0]palettegen[out]").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
}

#include "video/av_handles.h"

class filter_graph {
 public:
  struct source {
    int width, height;
    AVPixelFormat format;
  };
  // False with `error` set if the graph cannot be built.
  bool build(const std::vector<source>& sources, AVRational time_base,
             const std::string& description, std::string& error);

  // A frame to source `i`, or its end with null, filtered at once so that
  // no frame waits in the graph. Negative on failure.
  int add(std::size_t i, AVFrame* frame);
  // The sink's next frame: 0, AVERROR(EAGAIN) for none yet, AVERROR_EOF at
  // the end, or another failure.
  int take(AVFrame* frame);

 private:
  using inout_owner = av_owner<AVFilterInOut, avfilter_inout_free>;
  // One end of the chains the parser links: pad 0 of `filter`, under `name`.
  static inout_owner named_end(const char* name, AVFilterContext* filter);

  av_owner<AVFilterGraph, avfilter_graph_free> graph_;
  std::vector<AVFilterContext*> sources_;
  AVFilterContext* sink_ = nullptr;
};
