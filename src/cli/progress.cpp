/*
 * Shows how far a job of one or more passes over the same ticks has come, with an estimate of the
 * time left. On a terminal, one line is redrawn in place and stays open until close() ends it.
 * Elsewhere, a whole line is printed when another tenth of the work is done. Here done counts
 * ticks over all passes.
 */
#include "cli/progress.h"

#include <cmath>

namespace {
constexpr int bar_width = 30;
// A terminal line is redrawn at most this often, in seconds.
constexpr double redraw_interval = 0.1;

std::string duration_text(double seconds) {
  // Rounded up, so 0.2 seconds left shows as 0:01 and not 0:00.
  const long s = static_cast<long>(std::ceil(seconds));
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}
}  // namespace

std::string progress_text(std::uint64_t done, std::uint64_t ticks, int passes, double seconds,
                          bool bar) {
  const std::uint64_t total = ticks * static_cast<std::uint64_t>(passes);
  std::string text;
  if (bar) {
    const std::uint64_t filled = total == 0 ? bar_width : done * bar_width / total;
    text = "[" + std::string(filled, '#') + std::string(bar_width - filled, '.') + "] ";
  }
  // The pass a tick belongs to; its last tick still counts in it.
  const std::uint64_t pass = done == 0 || ticks == 0 ? 1 : (done - 1) / ticks + 1;
  // With 100 ticks a pass, done = 100 gives 100/100 in pass 1, and done = 101 gives 1/100 in pass
  // 2.
  text += std::to_string(done - (pass - 1) * ticks) + "/" + std::to_string(ticks) + " ticks";
  if (passes > 1) text += ", pass " + std::to_string(pass) + " of " + std::to_string(passes);
  // Assumes the pace so far holds: 50 of 200 done in 10 seconds leaves 10 * 150 / 50 = 30 seconds.
  const std::string left =
      done == 0 ? "?:??" : duration_text(seconds * static_cast<double>(total - done) / done);
  return text + ", " + left + " left";
}

progress_meter::progress_meter(std::FILE* out, bool terminal, std::uint64_t ticks, int passes)
    : out_(out), terminal_(terminal), ticks_(ticks), passes_(passes) {}

void progress_meter::show(std::uint64_t done, double seconds) {
  const std::uint64_t total = ticks_ * static_cast<std::uint64_t>(passes_);
  if (terminal_) {
    // The finished state skips the interval check, so the line does not stop short of the total.
    if (done < total && shown_at_ >= 0 && seconds - shown_at_ < redraw_interval) return;
    shown_at_ = seconds;
    // Back to the line's start, the line, then the rest of the old one cleared.
    std::fprintf(out_, "\rquarkwell: %s\x1b[K",
                 progress_text(done, ticks_, passes_, seconds, true).c_str());
    open_ = true;
  } else {
    const std::uint64_t tenths = total == 0 ? 10 : done * 10 / total;
    if (tenths <= tenths_) return;
    tenths_ = tenths;
    std::fprintf(out_, "quarkwell: %s\n",
                 progress_text(done, ticks_, passes_, seconds, false).c_str());
  }
  std::fflush(out_);
}

void progress_meter::close() {
  // Without an open terminal line there is nothing to end, so a repeated call adds no blank line.
  if (!open_) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  open_ = false;
}
