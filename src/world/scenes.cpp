#include "world/scenes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

#include "common/printable.h"
#include "physics/digest.h"
#include "physics/params.h"
#include "world/spawn.h"
#include "world/state.h"
#include "world/tick.h"

namespace {
// Uniform in [lo, hi), from the top 53 bits of one draw.
double uniform(std::mt19937_64& g, double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(g() >> 11) * 0x1p-53);
}

particle& place(double x, double y, double mass, double charge) {
  particle& p = spawn_particle(x, y);
  p.mass = mass;
  p.charge = charge;
  p.charge_color();
  return p;
}

void make_uniform(scene_kind kind, int n, std::mt19937_64& g) {
  for (int i = 0; i < n; ++i) {
    const double x = uniform(g, -0.96, 0.96), y = uniform(g, -0.96, 0.96);
    const double sign = (kind == scene_kind::mixed ? i / 10 : i) % 2 ? -1 : 1;
    const bool charged = kind == scene_kind::gas || (kind == scene_kind::mixed && i % 10 == 0);
    place(x, y, 0.001, charged ? sign * 0.005 : 0);
  }
}

void make_clusters(int n, std::mt19937_64& g) {
  cursor_vel = 0.0004;
  cur_cursor_x = 600;
  cur_cursor_y = 200;
  // A stack at the origin whose offsets square to subnormal numbers or to 0,
  // two of them charged (their force there is not finite and does not act).
  const double stack[][3] = {{0, 0, 0.004},       {2e-162, 0, -0.004}, {0, -3e-162, 0},
                             {1e-300, 1e-300, 0}, {-2e-170, 0, 0},     {5e-324, 0, 0}};
  for (const auto& s : stack)
    if (static_cast<int>(particles.size()) < n) place(s[0], s[1], 0.002, s[2]);
  double cx = 0, cy = 0;
  for (int i = static_cast<int>(particles.size()); i < n; ++i) {
    if (i % 40 == 0) {
      cx = uniform(g, -0.8, 0.8);
      cy = uniform(g, -0.8, 0.8);
    }
    double x = cx + uniform(g, -0.07, 0.07), y = cy + uniform(g, -0.07, 0.07);
    if (i % 9 == 0 || i % 9 == 4) {
      // On the previous particle's centre, or one step of the doubles away.
      const particle& before = particles.back();
      x = i % 9 == 0 ? before.x : std::nextafter(before.x, 1.0);
      y = before.y;
    }
    const double charge = i % 3 == 0 ? (i % 2 ? 0.0005 : -0.0005) : 0;
    particle& p = place(x, y, uniform(g, 0.0002, 0.004), charge);
    p.vel_x = uniform(g, -0.01, 0.01);
    p.vel_y = uniform(g, -0.01, 0.01);
    p.elacity = uniform(g, 0.6, 1);
    p.elacity_color();
  }
}

// Two opposite charges d apart, each circling their common centre at d / 2:
// there the charge force f = q^2 / d^2, which changes the velocity with no
// mass, is the centripetal v^2 / (d / 2).
void make_orbit() {
  const double q = 0.005, d = 0.4;
  const double v = std::sqrt(q * q / (d * d) * (d / 2));
  place(-d / 2, 0, def_mass, -q).vel_y = -v;
  place(d / 2, 0, def_mass, q).vel_y = v;
}

// Equal masses meet head on as in Newton's cradle: the moving one stops and
// the one at rest takes its velocity, so a row of touching ones passes the
// blow along to its far end. The striker is selected, so that the velocity
// arrows strike again.
void make_cradle(int n) {
  const double mass = 0.01, r = std::sqrt(mass);
  place(-0.7, 0, mass, 0).vel_x = 0.01;
  for (int i = 1; i < n; ++i) place(-0.3 + 2 * r * (i - 1), 0, mass, 0);
  cur_particle = &particles.front();
}

// One particle in each cell of an 8 by 6 grid, so none overlap at the
// start; with elacity 1, no wall friction and no drag they keep their
// energy.
void make_box(int n, std::mt19937_64& g) {
  const int columns = 8;
  for (int i = 0; i < n; ++i) {
    const double x = -0.8 + 0.225 * (i % columns) + uniform(g, -0.05, 0.05);
    const double y = -0.75 + 0.3 * (i / columns) + uniform(g, -0.05, 0.05);
    particle& p = place(x, y, 0.001, 0);
    p.vel_x = uniform(g, -0.02, 0.02);
    p.vel_y = uniform(g, -0.02, 0.02);
  }
}

const scene_info& scene_of(scene_kind kind) {
  return *std::find_if(std::begin(all_scenes), std::end(all_scenes),
                       [&](const scene_info& s) { return s.kind == kind; });
}

// `text` with spaces after it up to `width` characters.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}
}  // namespace

const scene_info* scene_named(const std::string& name) {
  for (const scene_info& s : all_scenes)
    if (name == s.name) return &s;
  return nullptr;
}

const char* scene_name(scene_kind kind) { return scene_of(kind).name; }

void make_scene(scene_kind kind, int n) {
  reset_state();
  const scene_info& scene = scene_of(kind);
  // The small scenes: their own count, and no gravity or drag to hide what
  // they show.
  if (!scene.takes_count) {
    n = scene.count;
    acc_y = 0;
    drag = 0;
  }
  std::mt19937_64 g(20240601u + static_cast<unsigned>(n));
  switch (kind) {
    case scene_kind::pile:
    case scene_kind::gas:
    case scene_kind::mixed: make_uniform(kind, n, g); break;
    case scene_kind::clusters: make_clusters(n, g); break;
    case scene_kind::orbit: make_orbit(); break;
    case scene_kind::cradle: make_cradle(n); break;
    case scene_kind::box: make_box(n, g); break;
  }
}

std::uint64_t scene_digest(scene_kind kind, int n, int ticks) {
  make_scene(kind, n);
  for (int t = 0; t < ticks; ++t) tick(width, height);
  return particles_digest(particles);
}

bool parse_scene(const std::string& text, scene_choice& out, std::string& problem) {
  const std::size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const scene_info* scene = scene_named(name);
  if (scene == nullptr) {
    problem = "unknown scene '" + printable(name) + "' (see --scene list)";
    return false;
  }
  if (colon == std::string::npos) {
    out = {scene->kind, scene->count};
    return true;
  }
  const std::string digits = text.substr(colon + 1);
  if (!scene->takes_count) {
    problem = "scene '" + name + "' takes no count";
    return false;
  }
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    problem = "scene count '" + printable(digits) + "' is not a decimal integer";
    return false;
  }
  // Stop once past the largest count, so that no length of digits overflows.
  long count = 0;
  for (const char c : digits) {
    count = count * 10 + (c - '0');
    if (count > max_scene_count) break;
  }
  if (count < min_scene_count || count > max_scene_count) {
    problem = "scene count " + digits + " is not between " + std::to_string(min_scene_count) +
              " and " + std::to_string(max_scene_count);
    return false;
  }
  out = {scene->kind, static_cast<int>(count)};
  return true;
}

void make_chosen_scene(const scene_choice& choice) { make_scene(choice.kind, choice.count); }

std::string scene_list_text() {
  const auto usage_of = [](const scene_info& s) {
    return std::string(s.name) + (s.takes_count ? "[:COUNT]" : "");
  };
  const auto count = [](const scene_info& s) {
    return s.takes_count ? "default " + std::to_string(s.count) : std::string();
  };
  std::size_t usage_width = 0, count_width = 0;
  for (const scene_info& s : all_scenes) {
    usage_width = std::max(usage_width, usage_of(s).size());
    count_width = std::max(count_width, count(s).size());
  }
  std::string text;
  for (const scene_info& s : all_scenes)
    text += padded(usage_of(s), usage_width + 2) + padded(count(s), count_width + 2) +
            s.description + "\n";
  return text;
}
