#include "video/export.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>

#include "cli/options.h"
#include "cli/progress.h"
#include "common/printable.h"
#include "gl/scene_gl.h"
#include "record/messages.h"
#include "record/replay.h"
#include "video/formats.h"
#include "video/frame_pipeline.h"
#include "video/offscreen_gl.h"
#include "video/outputs.h"
#include "view/disc_batch.h"
#include "world/host.h"

namespace {

// Set by SIGINT or SIGTERM; the export stops between two frames.
volatile std::sig_atomic_t stop_signal = 0;
extern "C" void on_stop_signal(int signal) { stop_signal = signal; }

// SIGINT and SIGTERM noted in stop_signal while it lives.
class stop_signals {
 public:
  stop_signals() {
    stop_signal = 0;
    struct sigaction stop = {};
    stop.sa_handler = on_stop_signal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, &was_int_);
    sigaction(SIGTERM, &stop, &was_term_);
  }
  ~stop_signals() {
    sigaction(SIGINT, &was_int_, nullptr);
    sigaction(SIGTERM, &was_term_, nullptr);
  }
  stop_signals(const stop_signals&) = delete;
  stop_signals& operator=(const stop_signals&) = delete;

 private:
  struct sigaction was_int_, was_term_;
};

// Why `log` cannot be exported to `format`; empty if it can.
std::string export_problem(const log_reader& log, const export_format& format) {
  const session_log::header& h = log.header();
  if (log.ticks() == 0) return "no tick to export: the log has none";
  if (h.width <= 0 || h.height <= 0)
    return "no frame to export: the log's window is " + std::to_string(h.width) + " by " +
           std::to_string(h.height) + " pixels";
  // 4:2:0 colour halves both sides, and x264 takes only whole halves.
  if (format.even_size && (h.width % 2 != 0 || h.height % 2 != 0))
    return std::string(format.codec_name) +
           " needs an even width and height, and the log's window is " + std::to_string(h.width) +
           " by " + std::to_string(h.height) + "; the other formats take any size";
  return "";
}

// `value` as printf's `format` writes it.
std::string number_text(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The format `file` asks for, if `crf` goes with it and `log` can be
// exported to it; otherwise null, with the line that says why on `err`.
const export_format* checked_format(const log_reader& log, const std::string& log_name,
                                    const std::string& file, const std::string& crf,
                                    std::FILE* err) {
  const export_format* const format = export_format_of(file);
  const std::string usage =
      format == nullptr ? unknown_format_problem(file) : crf_problem(*format, crf);
  if (!usage.empty()) {
    std::fprintf(err, "%s\n", usage_problem(usage).c_str());
    return nullptr;
  }
  const std::string problem = export_problem(log, *format);
  if (!problem.empty()) {
    std::fprintf(err, "%s\n", log_problem_line(log_name, problem).c_str());
    return nullptr;
  }
  return format;
}

// The progress of every pass, a frame at a time, timed from the start.
class frame_progress {
 public:
  frame_progress(std::FILE* err, std::uint64_t ticks, int passes)
      : meter_(err, isatty(fileno(err)) != 0, ticks, passes) {}
  void frame_sent() {
    meter_.show(++done_, std::chrono::duration<double>(clock::now() - start_).count());
  }
  void close() { meter_.close(); }

 private:
  using clock = std::chrono::steady_clock;
  progress_meter meter_;
  const clock::time_point start_ = clock::now();
  std::uint64_t done_ = 0;
};

// One pass over the replay: each tick drawn into `gl` and its pixels sent
// down `pipeline`, to the output's pass with `to_pass`. Ends early on a
// signal; false if the output failed.
bool draw_pass(log_reader& log, offscreen_gl& gl, disc_batch& batch, frame_pipeline& pipeline,
               bool to_pass, frame_progress& progress) {
  replay player(log);
  while (stop_signal == 0 && player.step()) {
    draw_scene_gl(batch);
    std::uint8_t* rgba = pipeline.free_buffer();
    if (rgba == nullptr) return false;
    gl.read_pixels(rgba);
    pipeline.send(to_pass);
    progress.frame_sent();
  }
  return true;
}

// Every pass of `out` over the replay, as fast as it goes; it gives the
// same bits every time, so every pass sees the same frames. Each frame is
// drawn while the one before it encodes on the pipeline's thread; a third
// buffer evens out frames that take longer to draw or to encode than the
// others. True once the last pass has put the file or files in place;
// false if a signal stopped it or the output failed.
bool draw_passes(log_reader& log, offscreen_gl& gl, frame_output& out, std::FILE* err) {
  const int passes = out.extra_passes() + 1;
  frame_progress progress(err, log.ticks(), passes);
  const replayed_host sizes(no_frames);
  disc_batch batch;
  bool finished = false;
  {
    const session_log::header& h = log.header();
    frame_pipeline pipeline(out, static_cast<std::size_t>(h.width) * h.height * 4, 3);
    for (int pass = 1; pass <= passes; ++pass) {
      const bool to_pass = pass < passes;
      if (!draw_pass(log, gl, batch, pipeline, to_pass, progress) || stop_signal != 0 ||
          !pipeline.end_pass(to_pass))
        break;
      finished = !to_pass;
    }
  }
  progress.close();
  return finished;
}

// The end of an export that drew its passes: once `finished`, 0 and the
// line that says what was written; otherwise, with all that `out` wrote
// removed, the status and the line of a stop by a signal or of a failure.
int export_end(bool finished, frame_output& out, const export_format& format,
               const std::string& file, const log_reader& log, std::FILE* err) {
  // A signal after the file was put in place stops nothing.
  if (!finished) {
    out.discard();
    if (stop_signal != 0) {
      std::fprintf(err, "quarkwell: stopped; %s is not written\n", printable(file).c_str());
      return 128 + stop_signal;
    }
    std::fprintf(err, "quarkwell: %s\n", out.error().c_str());
    return 1;
  }
  const session_log::header& h = log.header();
  const std::uint64_t ticks = log.ticks();
  const std::string what = format.numbered ? printable(frame_file_name(file, 1)) + " to " +
                                                 printable(frame_file_name(file, ticks))
                                           : printable(file);
  std::fprintf(err, "quarkwell: wrote %s: %llu frames of %dx%d, %s a second, %s\n", what.c_str(),
               static_cast<unsigned long long>(ticks), h.width, h.height,
               number_text("%g", 1000.0 / h.delay).c_str(),
               number_text("%.2f s", ticks * h.delay / 1000.0).c_str());
  return 0;
}

}  // namespace

int export_replay(log_reader& log, const std::string& log_name, const std::string& file,
                  const std::string& crf, std::FILE* err) {
  const export_format* const format = checked_format(log, log_name, file, crf, err);
  if (format == nullptr) return exit_usage;
  // From here on a stop leaves nothing behind: a signal is only noted, and
  // the export ends at the next frame.
  const stop_signals stops;
  const session_log::header& h = log.header();
  std::string error;
  bool unwritable = false;
  const std::unique_ptr<frame_output> out = open_frame_output(
      *format, file, h.width, h.height, h.delay, 0, crf_of(*format, crf), error, unwritable);
  if (!out) {
    std::fprintf(err, "quarkwell: %s\n", error.c_str());
    return unwritable ? exit_usage : 1;
  }
  offscreen_gl gl;
  if (!gl.open(h.width, h.height)) {
    out->discard();
    std::fprintf(err, "quarkwell: %s\n", gl.error().c_str());
    return 1;
  }
  prepare_scene_gl();
  const bool finished = draw_passes(log, gl, *out, err);
  return export_end(finished, *out, *format, file, log, err);
}
