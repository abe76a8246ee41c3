#include "record/timeline.h"

#include <algorithm>

#include "world/energy.h"

timeline::timeline(log_reader& log, std::size_t bound) : log_(log), player_(log), bound_(bound) {
  energies_.push_back(total_energy());
  keep();
}

void timeline::keep() {
  kept_.push_back(kept{player_.where(), save_world()});
  kept_bytes_ += kept_.back().world.bytes();
  while (kept_bytes_ > bound_ && kept_.size() > 1) thin();
}

// Every other world goes, the start's always stays: the rest are the
// multiples of twice the interval.
void timeline::thin() {
  interval_ *= 2;
  std::vector<kept> left;
  kept_bytes_ = 0;
  for (kept& k : kept_) {
    if (k.mark.ticks % interval_ != 0) continue;
    kept_bytes_ += k.world.bytes();
    left.push_back(std::move(k));
  }
  kept_ = std::move(left);
}

bool timeline::forward() {
  if (tick() >= ticks()) return false;
  player_.step();
  const std::size_t t = tick();
  if (t == energies_.size()) energies_.push_back(total_energy());
  if (t % interval_ == 0 && kept_.back().mark.ticks < t) keep();
  return true;
}

void timeline::seek(std::size_t t) {
  t = std::min(t, ticks());
  if (t < tick()) {
    const auto after =
        std::upper_bound(kept_.begin(), kept_.end(), t,
                         [](std::size_t v, const kept& k) { return v < k.mark.ticks; });
    const kept& from = *(after - 1);  // the start's world is always kept
    open_world(from.world);
    player_.go(from.mark);
  }
  while (tick() < t) forward();
}

void timeline::finish() {
  seek(ticks());
  while (player_.step()) {
  }
}
