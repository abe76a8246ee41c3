// A session you can move in: forward a tick at a time, and to any tick or
// record of its log, back as well as forward, exactly. A checkpoint, a world
// stored at a tick, is taken at every interval of ticks as the timeline
// passes them; a seek opens the
// nearest one at or before its target, when that saves ticks, and replays
// forward from there. The log may grow while the timeline runs (a live
// session writes its input and ticks to it) and may be cut back. The
// checkpoints stay within a bound on the heap they hold, blocks counted as malloc
// gives them: when they would pass it, every other one is dropped and the
// interval doubles. Besides these, the world just before
// each of the latest live inputs has a checkpoint, so that an undo opens it without
// replaying a tick. A checkpoint holds each particle's
// position and velocity; the rest of the particles, which change only when
// the user edits them, is shared with the checkpoint before while it stays
// the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "record/log_reader.h"
#include "record/replay.h"
#include "world/saved_world.h"

class timeline {
 public:
  // The first interval, ticks, and the bound on the checkpoints, bytes.
  static constexpr std::size_t first_interval = 32;
  static constexpr std::size_t default_bound = std::size_t{48} << 20;
  // Checkpoints before inputs, the latest ones only.
  static constexpr std::size_t input_worlds = 32;

  // Starts the log's world, at tick 0, with the log's timer interval and
  // first size (see replay).
  explicit timeline(log_reader& log, std::size_t bound = default_bound);

  // Ticks played to reach the present world, and the log's ticks in all.
  std::size_t tick() const { return player_.ticks(); }
  std::size_t ticks() const { return log_.ticks(); }
  std::size_t events() const { return player_.events(); }

  // Where the present world is in the log's bytes, and where the log ends.
  std::size_t position() const { return player_.position(); }
  std::size_t log_end() const { return log_.records_end(); }

  // The records up to and including the next tick; false, doing nothing,
  // at the log's last tick.
  bool forward();
  // The world after tick `t` (at most ticks()), with none of the events
  // that follow it.
  void seek(std::size_t t);
  // The world just before the record at `position` (a record's start, or
  // log_end()): every record before it applied, none from it on.
  void seek_to(std::size_t position);
  // Every record of the log applied: the world the log ends with.
  void to_end() { seek_to(log_end()); }
  // Keeps the present world when it is a tick's own, off the interval: a
  // live input is about to follow it.
  void checkpoint_before_input();

  // What follows the present world in the log, cut off by cut() and given
  // back by restore(): the records, the checkpoints among them and the
  // energies after their ticks.
  class tail;
  // Drops from the log everything after the present world, which goes on
  // from here as the log's end.
  tail cut();
  // Puts back a tail cut off at the present world, which must be the log's
  // end; the present world stays.
  void restore(tail&& t);

  // Total energy after each tick, from tick 0 to the furthest played.
  const std::vector<double>& energies() const { return energies_; }
  // Memory the checkpoints take, bytes, as the heap holds it (the blocks'
  // capacity and the allocator's own share of each), and the present
  // interval.
  std::size_t checkpoint_bytes() const { return checkpoint_bytes_; }
  std::size_t interval() const { return interval_; }

  std::uint64_t digest() const { return player_.digest(); }
  bool matches_recording() const { return player_.matches_recording(); }

 private:
  struct checkpoint {
    replay::mark mark;
    saved_world world;  // all but the particles
    // The particles but their positions and velocities, a part at a time.
    std::vector<std::shared_ptr<const std::vector<particle>>> still;
    using motion_fields = std::array<double, particle_moving_field_count>;
    std::vector<motion_fields> motion;  // a particle each
    bool before_input = false;          // else at a multiple of the interval
    std::size_t own_bytes() const;
  };
  void add_checkpoint(bool before_input = false);
  void played_tick();
  void fit();
  void thin();
  void open(const checkpoint& k);
  void count_bytes();

  log_reader& log_;
  replay player_;
  std::size_t bound_;
  // Where the latest tick applied ends: the present world is that tick's
  // own when it is there, with none of the events after it.
  std::size_t after_tick_;
  std::size_t interval_ = first_interval;
  std::vector<checkpoint> checkpoints_;  // by position
  std::size_t checkpoint_bytes_ = 0;
  std::vector<double> energies_;
};

class timeline::tail {
  friend class timeline;
  std::size_t from = 0;  // where it was cut off
  std::string records;
  std::vector<checkpoint> worlds;
  std::vector<double> energies;

 public:
  std::size_t position() const { return from; }
};
