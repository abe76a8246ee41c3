#include "record/timeline.h"

#include <algorithm>
#include <cstring>

#include "world/energy.h"

timeline::timeline(log_reader& log, std::size_t bound)
    : log_(log), player_(log), bound_(bound), after_tick_(player_.position()) {
  energies_.push_back(total_energy());
  add_checkpoint();
}

namespace {
// Particles a shared part of a checkpoint holds: an edit copies only its own.
constexpr std::size_t chunk = 64;

// Whether every particle's fields but the moving ones have the same bits in
// both.
bool same_still(const std::vector<particle>& a, const particle* b, std::size_t n) {
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = field_values(a[i]), y = field_values(b[i]);
    if (std::memcmp(x.data() + particle_moving_field_count, y.data() + particle_moving_field_count,
                    sizeof(double) * (x.size() - particle_moving_field_count)) != 0)
      return false;
  }
  return true;
}

// What `n` bytes allocated take of the heap: malloc rounds each block up to
// 16 bytes and keeps a header of its own beside it (8 to 16 bytes).
constexpr std::size_t heap_bytes(std::size_t n) { return n == 0 ? 0 : (n + 31) / 16 * 16; }

// A shared part is one block: the vector and the shared_ptr's counts and
// vtable, then its particles in another.
std::size_t part_bytes(const std::vector<particle>& part) {
  return heap_bytes(sizeof part + 2 * sizeof(void*)) +
         heap_bytes(part.capacity() * sizeof(particle));
}
}  // namespace

// What its vectors hold, capacity and all; not the parts.
std::size_t timeline::checkpoint::own_bytes() const {
  return heap_bytes(motion.capacity() * sizeof motion[0]) +
         heap_bytes(still.capacity() * sizeof still[0]);
}

void timeline::add_checkpoint(bool before_input) {
  saved_world w = save_world();
  // Moved out, the particles take their block with them: the checkpoint
  // holds none of it.
  const std::vector<particle> all = std::move(w.particles);
  checkpoint k{player_.where(),
               std::move(w),
               {},
               std::vector<checkpoint::motion_fields>(all.size()),
               before_input};
  for (std::size_t i = 0; i < all.size(); ++i)
    std::copy_n(field_values(all[i]).begin(), particle_moving_field_count, k.motion[i].begin());
  const checkpoint* before = checkpoints_.empty() ? nullptr : &checkpoints_.back();
  k.still.reserve((all.size() + chunk - 1) / chunk);
  for (std::size_t from = 0, c = 0; from < all.size(); from += chunk, ++c) {
    const std::size_t n = std::min(chunk, all.size() - from);
    if (before != nullptr && c < before->still.size() &&
        same_still(*before->still[c], all.data() + from, n))
      k.still.push_back(before->still[c]);
    else
      k.still.push_back(std::make_shared<const std::vector<particle>>(
          all.begin() + static_cast<std::ptrdiff_t>(from),
          all.begin() + static_cast<std::ptrdiff_t>(from + n)));
  }
  checkpoints_.push_back(std::move(k));
  fit();
}

void timeline::checkpoint_before_input() {
  if (position() == after_tick_ && checkpoints_.back().mark.at < position()) add_checkpoint(true);
}

// The oldest checkpoints before inputs go past their number; then the
// interval's worlds thin out while the bound is passed and one of them
// besides the start's is left to drop.
void timeline::fit() {
  std::size_t inputs =
      static_cast<std::size_t>(std::count_if(checkpoints_.begin(), checkpoints_.end(),
                                             [](const checkpoint& k) { return k.before_input; }));
  for (auto k = checkpoints_.begin(); inputs > input_worlds;)
    if (k->before_input) {
      k = checkpoints_.erase(k);
      --inputs;
    } else {
      ++k;
    }
  count_bytes();
  const auto thinnable = [](const checkpoint& k) { return !k.before_input && k.mark.ticks > 0; };
  while (checkpoint_bytes_ > bound_ &&
         std::any_of(checkpoints_.begin(), checkpoints_.end(), thinnable))
    thin();
}

// A shared part counts once, with the first world that holds it; only
// worlds side by side share.
void timeline::count_bytes() {
  checkpoint_bytes_ = heap_bytes(checkpoints_.capacity() * sizeof(checkpoint));
  const checkpoint* before = nullptr;
  for (const checkpoint& k : checkpoints_) {
    checkpoint_bytes_ += k.own_bytes();
    for (std::size_t c = 0; c < k.still.size(); ++c)
      if (before == nullptr || c >= before->still.size() || before->still[c] != k.still[c])
        checkpoint_bytes_ += part_bytes(*k.still[c]);
    before = &k;
  }
}

// Every other world of the interval goes, the start's always stays: the
// rest are the multiples of twice the interval.
void timeline::thin() {
  interval_ *= 2;
  std::vector<checkpoint> left;
  for (checkpoint& k : checkpoints_)
    if (k.before_input || k.mark.ticks % interval_ == 0) left.push_back(std::move(k));
  checkpoints_ = std::move(left);
  count_bytes();
}

void timeline::open(const checkpoint& k) {
  saved_world w = k.world;
  for (const auto& part : k.still)
    w.particles.insert(w.particles.end(), part->begin(), part->end());
  for (std::size_t i = 0; i < w.particles.size(); ++i) {
    const auto fields = fields_of(w.particles[i]);
    for (std::size_t f = 0; f < particle_moving_field_count; ++f) *fields[f] = k.motion[i][f];
  }
  open_world(w);
  player_.go(k.mark);
  after_tick_ = k.mark.at;
}

// A tick has just run: its energy, and a checkpoint at each interval.
void timeline::played_tick() {
  after_tick_ = position();
  const std::size_t t = tick();
  if (t == energies_.size()) energies_.push_back(total_energy());
  if (t % interval_ == 0 && checkpoints_.back().mark.ticks < t) add_checkpoint();
}

bool timeline::forward() {
  if (tick() >= ticks()) return false;
  player_.step();
  played_tick();
  return true;
}

// A seek opens the nearest checkpoint at or before its target when the
// target lies behind the present world, or when that checkpoint lies ahead
// of it (ground already played); otherwise it plays on from the present.
void timeline::seek(std::size_t t) {
  t = std::min(t, ticks());
  const bool back = t < tick() || (t == tick() && position() != after_tick_);
  const auto after =
      std::upper_bound(checkpoints_.begin(), checkpoints_.end(), t,
                       [](std::size_t v, const checkpoint& k) { return v < k.mark.ticks; });
  const checkpoint& nearest = *(after - 1);  // the start always has one
  if (back || nearest.mark.ticks > tick()) open(nearest);
  while (tick() < t) forward();
}

void timeline::seek_to(std::size_t at) {
  at = std::min(at, log_end());
  const auto after =
      std::upper_bound(checkpoints_.begin(), checkpoints_.end(), at,
                       [](std::size_t v, const checkpoint& k) { return v < k.mark.at; });
  const checkpoint& nearest = *(after - 1);
  if (at < position() || nearest.mark.at > position()) open(nearest);
  while (position() < at)
    if (player_.step(at)) played_tick();
}

timeline::tail timeline::cut() {
  tail t;
  t.from = position();
  t.records = log_.bytes().substr(t.from, log_end() - t.from);
  const auto first_after = std::find_if(checkpoints_.begin(), checkpoints_.end(),
                                        [&](const checkpoint& k) { return k.mark.at > t.from; });
  t.worlds.assign(std::make_move_iterator(first_after),
                  std::make_move_iterator(checkpoints_.end()));
  checkpoints_.erase(first_after, checkpoints_.end());
  t.energies.assign(energies_.begin() + static_cast<std::ptrdiff_t>(tick()) + 1, energies_.end());
  energies_.resize(tick() + 1);
  log_.cut(t.from, tick(), events());
  count_bytes();
  return t;
}

void timeline::restore(tail&& t) {
  log_.append(t.records);
  for (checkpoint& k : t.worlds)
    if (k.before_input || k.mark.ticks % interval_ == 0) checkpoints_.push_back(std::move(k));
  energies_.insert(energies_.end(), t.energies.begin(), t.energies.end());
  fit();
}
