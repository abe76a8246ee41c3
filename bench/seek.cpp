/*
 * Measures a long replay and prints the results as table rows. A generated gas log is parsed into
 * a timeline and played to its end, and seeks back from there are timed, the slowest one counting.
 * The same world code then builds a larger scene, whose encoded record is decoded several times,
 * the fastest run counting. The world is reset at the end.
 */
#include "seek.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "physics/digest.h"
#include "record/log_reader.h"
#include "record/replay.h"
#include "record/scene_log.h"
#include "record/session_log.h"
#include "record/timeline.h"
#include "stopwatch.h"
#include "world/host.h"
#include "world/saved_world.h"
#include "world/scenes.h"
#include "world/state.h"

void seek_table(bool quick) {
  const int count = quick ? 200 : 1000;
  const std::size_t ticks = quick ? 2000 : 30000;
  const replayed_host sizes(no_frames);
  log_reader log;
  if (!log.parse(scene_log(scene_kind::gas, count, ticks))) {
    std::fprintf(stderr, "quarkwell-bench: %s\n", log.error().c_str());
    return;
  }
  timeline line(log);
  line.seek(ticks);

  // The worst seeks back lie just before a checkpoint; a few of them, and a
  // tick back from each.
  double worst = 0, back = 0;
  const std::size_t every = line.interval();
  for (std::size_t k = 1; k <= 8; ++k) {
    // Rounds a ninth-step down to a multiple of the interval, then goes to the tick before the
    // next multiple. With 2000 ticks, k = 4 and an interval of 300: 888, then 600, then 899.
    const std::size_t target = std::min(ticks, ticks * k / 9 / every * every + every - 1);
    auto t0 = clock_type::now();
    line.seek(target);
    worst = std::max(worst, ms_since(t0));
    t0 = clock_type::now();
    line.seek(target - 1);
    back = std::max(back, ms_since(t0));
    // Back to the end, so that the next timed seek starts there too.
    line.seek(ticks);
  }
  std::printf("seek %d %zu %.1f %.1f\n", count, ticks, worst, line.checkpoint_bytes() / 1048576.0);
  std::printf("back %d %.1f\n", count, back);

  // A world record of 4000 particles, read whole and checked.
  make_scene(scene_kind::gas, 4000);
  std::string record;
  session_log::encode(save_world(), record);
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    saved_world w;
    const auto t0 = clock_type::now();
    session_log::decode(reinterpret_cast<const unsigned char*>(record.data()), record.size(), w);
    best = std::min(best, ms_since(t0));
  }
  std::printf("world-read 4000 %.2f\n", best);
  std::fflush(stdout);
  reset_state();
}
