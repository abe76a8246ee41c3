// quarkwell-bench: the tick on fixed, seeded scenes at several particle
// counts, the program's tick and the straightforward one side by side, then
// the cost of one frame of the scene view. Each measurement is a warm-up
// run and then several runs from the same starting state, keeping the best.
// Its modes are in `usage` below, which --help prints.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "common/printable.h"
#include "export_speed.h"
#include "frames.h"
#include "live.h"
#include "physics/digest.h"
#include "physics/pairs.h"
#include "seek.h"
#include "world/scenes.h"
#include "world/state.h"
#include "world/tick.h"

namespace {
// What --help prints: every mode, with the lines it prints.
constexpr const char* usage =
    R"(Usage: quarkwell-bench [MODE]
The tick on fixed, seeded scenes, the program's and the straightforward one,
then the cost of a frame, then seeking in a replay; best of several runs.

  (no mode)             every table
  --quick               a few seconds: smaller counts, one short run
  --frames              the frame table only
  --digest              the digest of each seeded scene after 500 ticks, with
                        each vector unit the processor offers and on 1, 2, 3,
                        4 and 7 threads; exits 1 if they disagree. No display.
  --threads             the tick on one thread and on the program's count
                        (QUARKWELL_THREADS, or the processor's), the two
                        alternating, for gas, pile and mixed at 4000 and 16000
                        particles: lines "threads SCENE PARTICLES COUNT MS"
  --seek                a replay of 30 000 ticks of 1000 charged particles:
                        the worst seek back to a tick played, "seek PARTICLES
                        TICKS MS MB" with the memory of the checkpoints, the
                        worst tick back, and reading a world record of 4000
                        particles (--quick ends with a short one)
  --live [--quick]      an hour (three minutes with --quick) of a live session
                        of 1000 charged particles that keeps its own log,
                        with no input, then with one every 3 s, each with an
                        undo and redo every ten minutes: "live INPUTS
                        PARTICLES MINUTES LOG_KB CHECKPOINT_MB RESIDENT_MB
                        UNDO_MS SEEK_MS" each, INPUTS "none" or "3s",
                        CHECKPOINT_MB what the checkpoints hold, RESIDENT_MB
                        how far the process's resident memory rose over the
                        session, its peak, and the worst undo and seek; exits
                        1 if a case did not finish. No display.
  --export [PROGRAM]    the program's --export of a minute (3000 ticks) of
                        1000 charged particles to each format: a line
                        "export FORMAT PARTICLES TICKS WALL_S CPU_S FILE_MB
                        PEAK_MB" each; then each video's least and mean PSNR
                        against the PNG frames (ffmpeg's psnr filter) and its
                        bit rate; then where a frame's time goes, stage by
                        stage on one thread. PROGRAM: the quarkwell to run,
                        this build's if not given. No display.
  --tick SCENE COUNT [UNIT]
                        one line, "SCENE COUNT UNIT MS THREADS": the
                        program's tick alone with the vector unit UNIT
                        (widest, avx512, avx2, sse2, simd128 or plain; widest if not
                        given) on the program's count of threads, and the
                        count the pair loop ran on; exits 1 if
                        this processor or build lacks the unit
  --help                this help

Exit status: 0, 1 as above, 2 for a command line it cannot follow.
)";

// A mode and how many arguments may follow it.
struct bench_mode {
  const char* name;
  int least, most;
  const char* arguments;  // as a wrong count is told
};
constexpr bench_mode modes[] = {
    {"", 0, 0, ""},
    {"--quick", 0, 0, ""},
    {"--frames", 0, 0, ""},
    {"--digest", 0, 0, ""},
    {"--threads", 0, 0, ""},
    {"--seek", 0, 0, ""},
    {"--live", 0, 1, " [--quick]"},
    {"--export", 0, 1, " [PROGRAM]"},
    {"--tick", 2, 3, " SCENE COUNT [UNIT]"},
    {"--help", 0, 0, ""},
};

// The mode argv asks for, or nullptr after one line on stderr saying why it
// cannot be followed.
const bench_mode* mode_of(int argc, char** argv) {
  const std::string asked = argc > 1 ? argv[1] : "";
  const int given = std::max(argc - 2, 0);
  for (const bench_mode& m : modes) {
    // No mode is a command line of no arguments, not an empty one.
    if (asked != m.name || (argc > 1 && *m.name == '\0')) continue;
    if (given >= m.least && given <= m.most) return &m;
    std::fprintf(stderr, "quarkwell-bench: %s takes%s; try 'quarkwell-bench --help'\n", m.name,
                 m.most == 0 ? " no argument" : m.arguments);
    return nullptr;
  }
  std::fprintf(stderr, "quarkwell-bench: unknown option '%s'; try 'quarkwell-bench --help'\n",
               printable(asked).c_str());
  return nullptr;
}

struct plan {
  int count;
  int fast_ticks;       // ticks per run of the program's tick
  int reference_ticks;  // ticks per run of the straightforward tick; 0 skips it
};

// Milliseconds per tick of one run of `ticks` ticks from `start`.
double ms_per_tick(void (*run_tick)(int, int), const std::list<particle>& start, int ticks) {
  particles = start;
  cur_particle = &particles.back();
  const auto t0 = std::chrono::steady_clock::now();
  for (int t = 0; t < ticks; ++t) run_tick(width, height);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count() / ticks;
}

// Best milliseconds per tick over `runs` runs of `ticks` ticks, each run
// starting from `start`; one more run before them warms caches and buffers.
double best_ms_per_tick(void (*run_tick)(int, int), const std::list<particle>& start, int ticks,
                        int runs) {
  double best = 1e300;
  for (int r = 0; r <= runs; ++r) {
    const double ms = ms_per_tick(run_tick, start, ticks);
    if (r > 0) best = std::min(best, ms);
  }
  return best;
}

// The unit called `name`: "widest", or a unit this processor and build offer,
// by its kernels' name.
std::optional<vector_unit> unit_named(const char* name) {
  if (std::strcmp(name, "widest") == 0) return vector_unit::widest;
  for (vector_unit unit : available_units())
    if (std::strcmp(kernels_for(unit)->name, name) == 0) return unit;
  return std::nullopt;
}

// Ticks per run at each count: a run of some tenths of a second.
int ticks_per_run(int count) { return count <= 1000 ? 50 : count <= 4000 ? 10 : 4; }

// --tick SCENE COUNT [UNIT] on `threads` threads: for comparing builds and
// units side by side.
int one_tick_line(const char* scene, const char* count_text, const char* unit, int threads) {
  const scene_info* chosen_scene = scene_named(scene);
  const int count = std::atoi(count_text);
  if (chosen_scene == nullptr || !chosen_scene->takes_count || count < 2) {
    std::fprintf(stderr,
                 "quarkwell-bench: --tick SCENE COUNT [UNIT]: no such scene or count (UNIT: "
                 "widest, avx512, avx2, sse2, simd128 or plain)\n");
    return 2;
  }
  const std::optional<vector_unit> chosen = unit_named(unit);
  if (!chosen || !use_vector_unit(*chosen)) {
    std::printf("%s %d %s unavailable\n", scene, count, unit);
    return 1;
  }
  make_scene(chosen_scene->kind, count);
  const std::list<particle> start = particles;
  const double ms = best_ms_per_tick(tick, start, ticks_per_run(count), 5);
  // Smaller worlds run on one thread whatever the count.
  std::printf("%s %d %s %.3f %d\n", scene, count, unit, ms, count >= pair_pool_from ? threads : 1);
  use_vector_unit(vector_unit::widest);
  return 0;
}

// One line per scene, vector unit and count of threads: "digest <scene>
// <particles> <ticks> <unit> <threads> <hex>". False if a scene's digests
// differ.
bool digest_lines() {
  std::vector<vector_unit> present = available_units();
  std::reverse(present.begin(), present.end());  // the widest first
  const int count = 1500, ticks = 500;
  bool agree = true;
  for (const scene_info& scene : all_scenes) {
    if (!scene.takes_count) continue;  // the small scenes have no count to scale
    const scene_kind kind = scene.kind;
    bool first = true;
    std::uint64_t want = 0;
    for (vector_unit unit : present) {
      use_vector_unit(unit);
      for (int threads : {1, 2, 3, 4, 7}) {
        // The pool on however small a world, so that these scenes are cut into
        // blocks too.
        if (use_pair_threads(threads, 0) != threads) continue;  // a build without threads
        const std::uint64_t digest = scene_digest(kind, count, ticks);
        std::printf("digest %s %d %d %s %d %s\n", scene_name(kind), count, ticks,
                    kernels_for(unit)->name, threads, digest_hex(digest).c_str());
        std::fflush(stdout);
        if (!first && digest != want) agree = false;
        if (first) want = digest;
        first = false;
      }
    }
  }
  use_vector_unit(vector_unit::widest);
  use_pair_threads(1);
  if (!agree) std::printf("the vector units or thread counts disagree\n");
  return agree;
}

// --threads: one thread against the program's count, run after run in turn
// from the same start, keeping each count's best.
void thread_lines(int program_count) {
  std::vector<int> counts{1};
  if (program_count > 1) counts.push_back(program_count);
  constexpr int runs = 5;
  for (scene_kind kind : {scene_kind::gas, scene_kind::pile, scene_kind::mixed}) {
    for (int count : {4000, 16000}) {
      make_scene(kind, count);
      const std::list<particle> start = particles;
      std::vector<double> best(counts.size(), 1e300);
      for (int r = 0; r <= runs; ++r)
        for (std::size_t c = 0; c < counts.size(); ++c) {
          use_pair_threads(counts[c]);
          const double ms = ms_per_tick(tick, start, ticks_per_run(count));
          if (r > 0) best[c] = std::min(best[c], ms);
        }
      for (std::size_t c = 0; c < counts.size(); ++c)
        std::printf("threads %s %d %d %.3f\n", scene_name(kind), count, counts[c], best[c]);
      std::fflush(stdout);
    }
  }
  use_pair_threads(program_count);
}
}  // namespace

int main(int argc, char** argv) {
  const bench_mode* chosen = mode_of(argc, argv);
  if (chosen == nullptr) return 2;
  const std::string name = chosen->name;
  if (name == "--help") return std::fputs(usage, stdout) >= 0 ? 0 : 1;
  if (name == "--digest") return digest_lines() ? 0 : 1;
  const int threads = use_pair_threads_from_environment();
  if (name == "--threads") {
    thread_lines(threads);
    return 0;
  }
  if (name == "--seek") {
    seek_table(false);
    return 0;
  }
  if (name == "--live") {
    if (argc > 2 && std::strcmp(argv[2], "--quick") != 0) {
      std::fprintf(stderr,
                   "quarkwell-bench: --live takes [--quick]; try 'quarkwell-bench --help'\n");
      return 2;
    }
    return live_table(argc > 2) ? 0 : 1;
  }
  if (name == "--export") return export_table(argc > 2 ? argv[2] : QUARKWELL_PROGRAM) ? 0 : 1;
  if (name == "--tick")
    return one_tick_line(argv[2], argv[3], argc > 4 ? argv[4] : "widest", threads);
  const bool quick = name == "--quick";
  const bool frames_only = name == "--frames";
  const std::vector<plan> plans =
      quick ? std::vector<plan>{{250, 2, 1}, {1000, 2, 0}}
            : std::vector<plan>{{250, 200, 10}, {1000, 50, 2}, {4000, 10, 1}, {16000, 4, 0}};
  const int runs = quick ? 1 : 5;
  const int reference_runs = quick ? 1 : 3;

  if (frames_only) {
    frame_table({250, 1000, 2500, 4000, 16000}, false);
    return 0;
  }
  std::printf("%-6s %9s %12s %9s %12s %9s %9s\n", "scene", "particles", "tick ms", "ns/pair",
              "plain ms", "ns/pair", "speed-up");
  for (scene_kind kind : {scene_kind::pile, scene_kind::gas, scene_kind::mixed}) {
    double plain_ns_per_pair = 0;  // the last one measured, to say what a skip saves
    for (const plan& p : plans) {
      make_scene(kind, p.count);
      const std::list<particle> start = particles;
      const double pairs = 0.5 * p.count * (p.count - 1);
      const double fast = best_ms_per_tick(tick, start, p.fast_ticks, runs);
      std::printf("%-6s %9d %12.3f %9.3f", scene_name(kind), p.count, fast, fast * 1e6 / pairs);
      if (p.reference_ticks > 0) {
        const double plain =
            best_ms_per_tick(tick_reference, start, p.reference_ticks, reference_runs);
        plain_ns_per_pair = plain * 1e6 / pairs;
        std::printf(" %12.3f %9.3f %8.0fx\n", plain, plain_ns_per_pair, plain / fast);
      } else if (plain_ns_per_pair > 0) {
        std::printf("   skipped: about %.2g s a tick\n", plain_ns_per_pair * pairs * 1e-9);
      } else {
        std::printf("   skipped\n");
      }
      std::fflush(stdout);
    }
  }
  std::printf(
      "(tick: the program's tick on %d thread%s; plain: the straightforward tick, from\n"
      " the same start, on one; skipped where its runs would take minutes)\n",
      threads, threads == 1 ? "" : "s");

  frame_table(quick ? std::vector<int>{250, 1000} : std::vector<int>{250, 1000, 2500, 4000, 16000},
              quick);
  seek_table(quick);
  return 0;
}
