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
#include "video/encoder.h"
#include "video/formats.h"
#include "video/frame_pipeline.h"
#include "video/offscreen_gl.h"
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

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

std::string rate_text(int delay) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", 1000.0 / delay);
  return text;
}

// The replay, as fast as it goes, once for each pass over the frames; it
// gives the same bits every time, so every pass sees the same frames. Each
// frame is drawn while the one before it encodes on the pipeline's thread; a
// third buffer evens out frames that take longer to draw or to encode than
// the others. Whether the last pass ended, the file put in place.
bool write_frames(log_reader& log, frame_output& out, offscreen_gl& gl, std::FILE* err) {
  const int width = log.header().width, height = log.header().height;
  const std::uint64_t ticks = log.ticks();
  const int passes = out.extra_passes() + 1;
  progress_meter meter(err, isatty(fileno(err)) != 0, ticks, passes);
  const auto start = std::chrono::steady_clock::now();
  const replayed_host sizes(no_frames);
  disc_batch batch;
  std::uint64_t done = 0;
  bool finished = false;
  {
    frame_pipeline pipeline(out, static_cast<std::size_t>(width) * height * 4, 3);
    bool written = true;
    for (int pass = 1; pass <= passes && written && stop_signal == 0; ++pass) {
      const bool to_pass = pass < passes;
      replay player(log);
      while (stop_signal == 0 && player.step()) {
        draw_scene_gl(batch);
        std::uint8_t* rgba = pipeline.free_buffer();
        if (!(written = rgba != nullptr)) break;
        gl.read_pixels(rgba);
        pipeline.send(to_pass);
        meter.show(++done,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
      if (written && stop_signal == 0) {
        written = pipeline.end_pass(to_pass);
        finished = !to_pass && written;
      }
    }
  }
  meter.close();
  return finished;
}

}  // namespace

int export_replay(log_reader& log, const std::string& log_name, const std::string& file,
                  const std::string& crf, std::FILE* err) {
  const export_format* const format = export_format_of(file);
  const std::string usage =
      format == nullptr ? unknown_format_problem(file) : crf_problem(*format, crf);
  if (!usage.empty()) {
    std::fprintf(err, "%s\n", usage_problem(usage).c_str());
    return exit_usage;
  }
  const std::string problem = export_problem(log, *format);
  if (!problem.empty()) {
    std::fprintf(err, "%s\n", log_problem_line(log_name, problem).c_str());
    return exit_usage;
  }
  // From here on a stop leaves nothing behind: a signal is only noted, and
  // the export ends at the next frame.
  const stop_signals stops;
  const int width = log.header().width, height = log.header().height;
  const int delay = log.header().delay;
  std::string error;
  bool unwritable = false;
  const std::unique_ptr<frame_output> out = open_frame_output(
      *format, file, width, height, delay, 0, crf_of(*format, crf), error, unwritable);
  if (!out) {
    std::fprintf(err, "quarkwell: %s\n", error.c_str());
    return unwritable ? exit_usage : 1;
  }
  offscreen_gl gl;
  if (!gl.open(width, height)) {
    out->discard();
    std::fprintf(err, "quarkwell: %s\n", gl.error().c_str());
    return 1;
  }
  prepare_scene_gl();

  const bool finished = write_frames(log, *out, gl, err);
  const std::uint64_t ticks = log.ticks();

  // A signal after the file was put in place stops nothing.
  if (!finished) {
    out->discard();
    if (stop_signal != 0) {
      std::fprintf(err, "quarkwell: stopped; %s is not written\n", printable(file).c_str());
      return 128 + stop_signal;
    }
    std::fprintf(err, "quarkwell: %s\n", out->error().c_str());
    return 1;
  }
  const std::string what = format->numbered ? printable(frame_file_name(file, 1)) + " to " +
                                                  printable(frame_file_name(file, ticks))
                                            : printable(file);
  std::fprintf(err, "quarkwell: wrote %s: %llu frames of %dx%d, %s a second, %s\n", what.c_str(),
               static_cast<unsigned long long>(ticks), width, height, rate_text(delay).c_str(),
               seconds_text(ticks * delay / 1000.0).c_str());
  return 0;
}
