/*
 * Measures video export from outside and from inside. A scene log is built once and written to a
 * temporary directory; a child process then replays and exports it to each format, and the
 * kernel's accounting gives its cost. The files stay on disk because the PSNR step compares the
 * videos with the PNG frames. Last, the same log bytes are replayed in this process with a timer
 * around each stage. A failed export or stage run makes the result false but does not stop the
 * remaining formats.
 */
#include "export_speed.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gl/scene_gl.h"
#include "record/log_reader.h"
#include "record/replay.h"
#include "record/scene_log.h"
#include "stopwatch.h"
#include "video/formats.h"
#include "video/offscreen_gl.h"
#include "video/outputs.h"
#include "video_psnr.h"
#include "view/disc_batch.h"
#include "world/host.h"

namespace {
constexpr int particles = 1000;
constexpr std::size_t ticks = 3000;  // a minute at 20 ms
constexpr std::size_t staged_ticks = 300;

// Figures of one child process; cpu_seconds can exceed seconds when several threads run at once.
struct run {
  bool ok = false;
  double seconds = 0, cpu_seconds = 0, peak_mb = 0;
};

// `program` --replay `log` --export `out`, its output thrown away; the wall
// time, and from wait4 the processor time and the peak resident memory.
run export_once(const char* program, const std::string& log, const std::string& out) {
  const auto start = clock_type::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    // No shell is involved, so paths with spaces need no quoting, and program is taken as a path
    // without a PATH search.
    execl(program, program, "--replay", log.c_str(), "--export", out.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails. The nonzero status makes ok false in the parent, and _exit
    // skips the exit handlers and stdio buffers copied from it.
    _exit(127);
  }
  run r;
  int status = 0;
  struct rusage usage = {};
  // A failed fork or wait returns the defaults: ok false and zero figures.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return r;
  // Process start-up is included, as the clock started before the fork.
  r.seconds = ms_since(start) / 1000;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  r.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                  1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  r.peak_mb = usage.ru_maxrss / 1024.0;  // KB on Linux
  return r;
}

// The file or pattern of frames `name` in `dir` that asks for `format`.
std::string output_file(const std::string& dir, const std::string& name,
                        const export_format& format) {
  // With name "v" and ending ".png", a numbered format gives "v%05d.png", any other just "v" and
  // its ending.
  return dir + "/" + name + (format.numbered ? "%05d" : "") + format.ending;
}

double megabytes_in(const std::filesystem::path& dir) {
  std::uintmax_t bytes = 0;
  // Subdirectories are not entered; each format exports into its own directory, so the sum covers
  // a whole run of numbered frames.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) bytes += entry.file_size();
  return bytes / 1048576.0;
}

// Where a frame's time goes: the first `staged_ticks` ticks of `log_bytes`
// exported to `format` in this process, every stage in turn on one thread
// (the encoder too), each timed: the tick, the drawing in Mesa's software
// renderer (to glFinish), the read-back, the colour conversion and the
// encoding with the writing, over all passes (a GIF's palette pass too).
// Milliseconds a frame of the video; false if it failed.
bool stage_line(const export_format& format, const std::string& log_bytes, const std::string& dir) {
  log_reader log;
  if (!log.parse(log_bytes)) return false;
  const int width = log.header().width, height = log.header().height;
  std::string error;
  bool unwritable = false;
  const std::string file = output_file(dir, "staged", format);
  const std::unique_ptr<frame_output> out = open_frame_output(
      format, file, width, height, log.header().delay, 1, format.crf_default, error, unwritable);
  offscreen_gl gl;
  // The context must be open before prepare_scene_gl and the drawing below make GL calls.
  if (!out || !gl.open(width, height)) return false;
  prepare_scene_gl();
  const replayed_host sizes(no_frames);
  // Four bytes a pixel; the cast comes first so that the product is computed in size_t, not int.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  disc_batch batch;
  double tick = 0, draw = 0, read = 0;
  std::size_t frames = 0;
  // With one extra pass this is 2: pass 1 feeds add_to_pass and ends in pass_done, pass 2 feeds
  // add.
  const int passes = out->extra_passes() + 1;
  for (int pass = 1; pass <= passes; ++pass) {
    // A fresh player for each pass starts again at the first tick, so all passes see the same
    // frames.
    replay player(log);
    for (frames = 0; frames < staged_ticks; ++frames) {
      auto start = clock_type::now();
      const bool more = player.step();
      tick += ms_since(start);
      if (!more) break;
      start = clock_type::now();
      draw_scene_gl(batch);
      // GL may queue commands; without this wait, drawing time would be charged to the read-back.
      glFinish();
      draw += ms_since(start);
      start = clock_type::now();
      gl.read_pixels(rgba.data());
      read += ms_since(start);
      if (!(pass < passes ? out->add_to_pass(rgba.data()) : out->add(rgba.data()))) return false;
    }
    if (pass < passes && !out->pass_done()) return false;
  }
  out->discard();
  // The times add up over all passes, but frames restarts with each: two passes of 300 frames are
  // divided by 300, giving the full cost of one video frame.
  std::printf("stages %-4s %9d %6zu %8.2f %8.2f %8.2f %8.2f %8.2f\n", format.name, particles,
              frames, tick / frames, draw / frames, read / frames,
              out->convert_seconds() * 1000 / frames, out->encode_seconds() * 1000 / frames);
  std::fflush(stdout);
  return true;
}
}  // namespace

bool export_table(const char* program) {
  const char* base = std::getenv("TMPDIR");
  std::string dir = std::string(base != nullptr ? base : "/tmp") + "/quarkwell-bench-XXXXXX";
  // mkdtemp replaces the six X's in place, so dir holds the real name from here on.
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("quarkwell-bench: mkdtemp");
    return false;
  }
  const std::string log = dir + "/gas.qwl";
  const std::string log_bytes = scene_log(scene_kind::gas, particles, ticks);
  // The unnamed stream is destroyed at the end of this statement, which closes the file before a
  // child opens it.
  std::ofstream(log, std::ios::binary) << log_bytes;
  const double session = ticks * 0.020;

  // Each format's output is kept for the PSNR of the videos against the
  // PNG frames at the end.
  std::printf("%-6s %-6s %9s %6s %8s %8s %8s %8s\n", "export", "format", "particles", "ticks",
              "wall s", "cpu s", "file MB", "peak MB");
  bool all = true;
  std::vector<std::string> videos;
  std::string pngs;
  for (const export_format& format : export_formats) {
    const std::string out = dir + "/" + format.name;
    std::filesystem::create_directory(out);
    const std::string file = output_file(out, "v", format);
    const run r = export_once(program, log, file);
    all = all && r.ok;
    if (r.ok)
      std::printf("export %-6s %9d %6zu %8.1f %8.1f %8.1f %8.0f\n", format.name, particles, ticks,
                  r.seconds, r.cpu_seconds, megabytes_in(out), r.peak_mb);
    else
      std::printf("export %-6s %9d %6zu   the export failed\n", format.name, particles, ticks);
    std::fflush(stdout);
    // The frame pattern is kept as the PSNR reference; of the rest, only yuv420p formats are
    // compared with it.
    if (format.numbered)
      pngs = file;
    else if (std::string(format.pixels) == "yuv420p")
      videos.push_back(file);
  }
  std::printf(
      "(wall s: of quarkwell --replay --export, against the session's %.0f s; cpu s: its\n"
      " processor time on all threads; peak MB: its largest resident memory)\n",
      session);

  std::printf("\n%-6s %-6s %8s %8s %8s %8s\n", "psnr", "format", "frames", "least dB", "mean dB",
              "Mbit/s");
  for (const std::string& video : videos) {
    double least = 0, mean = 0;
    long frames = 0;
    // Drops the dot, ".mp4" becoming "mp4"; substr(1) throws on an empty extension, so each
    // video's ending needs one.
    const std::string name = std::filesystem::path(video).extension().string().substr(1);
    // A missing PSNR is printed but leaves the returned result alone.
    if (pngs.empty() || !psnr_of(video, pngs, dir + "/psnr.log", least, mean, frames)) {
      std::printf("psnr   %-6s   not measured (ffmpeg failed or no PNG frames)\n", name.c_str());
      continue;
    }
    // Decimal megabits, unlike the binary MB above: 7,500,000 bytes are 60 megabits, or 1 Mbit/s
    // over the 60 s session.
    const double megabits = std::filesystem::file_size(video) * 8 / 1e6;
    std::printf("psnr   %-6s %8ld %8.2f %8.2f %8.2f\n", name.c_str(), frames, least, mean,
                megabits / session);
    std::fflush(stdout);
  }
  std::printf(
      "(each frame of the video against its PNG frame in BT.709 4:2:0, by ffmpeg's psnr\n"
      " filter)\n");

  std::printf("\n%-6s %-4s %9s %6s %8s %8s %8s %8s %8s\n", "stages", "", "particles", "frames",
              "tick", "draw", "read", "convert", "encode");
  for (const export_format& format : export_formats)
    if (!stage_line(format, log_bytes, dir)) {
      std::printf("stages %-4s   failed\n", format.name);
      all = false;
    }
  std::printf(
      "(ms a frame, every stage in turn on one thread, the encoder's too, over the first\n"
      " %zu ticks: draw is Mesa's software renderer to glFinish; encode includes the\n"
      " writing, and for a GIF the palette's pass)\n",
      staged_ticks);
  // Deletes the log and all exports, so it has to follow the PSNR and stage tables.
  std::filesystem::remove_all(dir);
  return all;
}
