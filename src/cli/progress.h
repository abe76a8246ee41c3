// A long run's progress on standard error, for a person waiting for it: on a
// terminal one line redrawn in place, with a bar, the ticks done of all and
// the time left; elsewhere (a file, a pipe) a plain line at every tenth.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The texts of the meter: `done` ticks of `ticks` times `passes` after
// `seconds`, such as "120/240 ticks, 0:02 left" or "[#####...] 20/240
// ticks, pass 2 of 2, 0:09 left" with the bar; the time left is the time so
// far scaled to the ticks to come, "?:??" before the first.
std::string progress_text(std::uint64_t done, std::uint64_t ticks, int passes, double seconds,
                          bool bar);

class progress_meter {
 public:
  // `terminal`: whether `out` is one, and the line may be redrawn.
  progress_meter(std::FILE* out, bool terminal, std::uint64_t ticks, int passes);
  // `done` ticks in all passes after `seconds`.
  void show(std::uint64_t done, double seconds);
  // Ends the line redrawn in place, so what follows starts on its own.
  void close();

 private:
  std::FILE* out_;
  bool terminal_;
  std::uint64_t ticks_;
  int passes_;
  std::uint64_t tenths_ = 0;  // tenths shown as plain lines
  double shown_at_ = -1;      // when the terminal line was last drawn
  bool open_ = false;         // a terminal line waits for its end
};
