#include "physics/particle.h"

#include <cmath>

#include "common/geometry.h"
#include "physics/params.h"

namespace {
constexpr double pi = 3.14159265358979323846;
// The wall test takes both walls of an axis at once, by the distance from the
// centre.
static_assert(world_min == -world_max);

bool coincide(const particle& o, const particle& t) { return t.x == o.x && t.y == o.y; }

// Angle of the direction from `o` towards `t`, or of the tie direction
// (tie_x, 0) if they coincide.
double angle_from(const particle& o, const particle& t, double tie_x) {
  if (coincide(o, t)) return tie_x < 0 ? pi : 0;
  return argument(t.x - o.x, t.y - o.y);
}

// That angle with its cosine and sine; for a tie exactly (tie_x, 0): the
// sine of the double nearest to pi is not 0, and would push a tie off the
// x axis.
struct direction {
  double angle, x, y;
};
direction direction_from(const particle& o, const particle& t, double tie_x) {
  const double angle = angle_from(o, t, tie_x);
  if (coincide(o, t)) return {angle, tie_x, 0};
  return {angle, std::cos(angle), std::sin(angle)};
}
}  // namespace

void particle::reset() {
  x = 0;
  y = 0;
  vel_x = 0;
  vel_y = 0;
  mass = def_mass;
  charge = def_charge;
  elacity = 1.0;
  color[0] = def_color[0];
  color[1] = def_color[1];
  color[2] = def_color[2];
}

double particle::radius() const { return mass > 0 ? std::sqrt(mass) : 0.0; }

void particle::charge_color() {
  color[0] = def_color[0];
  color[2] = def_color[2];
  if (charge >= 0)
    color[2] = 30 * charge;
  else
    color[0] = -30 * charge;
}

void particle::elacity_color() { color[1] = 1 - elacity; }

void particle::doKeyPress(unsigned char key) {
  if (takes_key(key)) reset();
}

bool particle::takes_key(unsigned char key) { return key == ' '; }

// Motion step. Move by the velocity the step starts with; then gravity and
// drag act on the velocity. A wall bounce needs the rim at or past the wall
// line and the particle moving outwards: the normal velocity reverses and the
// tangential one keeps its sign, both scaled by k = elacity - wall_friction,
// and gravity along the normal is added once more. Last, a centre at or past
// a wall line is put back so that the rim just touches the wall.
void particle::instant() {
  const double r = radius();
  const double k = elacity - wall_friction;

  x = x + vel_x;
  y = y + vel_y;

  vel_x = vel_x + acc_x;
  vel_y = vel_y + acc_y;

  vel_x = (1 - drag) * vel_x;
  vel_y = (1 - drag) * vel_y;

  if (r + std::fabs(x) >= world_max && x * vel_x > 0) {
    vel_x = -k * vel_x;
    vel_y = k * vel_y;
    vel_x = vel_x + acc_x;
  }
  if (r + std::fabs(y) >= world_max && y * vel_y > 0) {
    vel_y = -k * vel_y;
    vel_x = k * vel_x;
    vel_y = vel_y + acc_y;
  }

  if (x + r >= r + world_max)
    x = world_max - r;
  else if (world_min - r >= x - r)
    x = world_min + r;
  if (y + r >= r + world_max)
    y = world_max - r;
  else if (world_min - r >= y - r)
    y = world_min + r;
}

// Collision. Each particle's speed towards the other along the line of
// centres, weighted by the square root of its mass, adds up to the closing
// amount J; scaled by both elacities, J / sqrt(mass) is added to this
// particle's velocity along the line from the other towards it. A separating
// pair (farther apart after one more tick) is left alone. A particle of mass
// 0 or below has no inertia to divide by and takes no change.
void particle::collide(particle other, double tie_x) {
  const direction ot = direction_from(other, *this, tie_x);
  const double theta_to = angle_from(*this, other, -tie_x);
  const double phi_t = argument(vel_x, vel_y);
  const double phi_o = argument(other.vel_x, other.vel_y);

  const double d_next =
      distance(x + vel_x, y + vel_y, other.x + other.vel_x, other.y + other.vel_y);
  const double d_now = distance(x, y, other.x, other.y);
  if (d_next > d_now) return;

  const double r_t = radius();
  if (r_t == 0) return;
  const double p_t = r_t * magnitude(vel_x, vel_y);
  const double p_o = other.radius() * magnitude(other.vel_x, other.vel_y);

  double j = std::cos(phi_o - ot.angle) * p_o + std::cos(phi_t - theta_to) * p_t;
  j = (elacity * other.elacity) * j;

  // rect_x and rect_y of j / r_t at the angle of ot.
  vel_x = vel_x + (j / r_t) * ot.x;
  vel_y = vel_y + (j / r_t) * ot.y;
}

// Separation: move half the overlap (sum of radii minus distance) away from
// the other centre.
void particle::move_from(particle other, double tie_x) {
  const double ov = (other.radius() + radius()) - distance(x, y, other.x, other.y);
  const direction ot = direction_from(other, *this, tie_x);
  x = x + ot.x * ov / 2;
  y = y + ot.y * ov / 2;
}

// Charge force: f = q_t q_o / d^2 along the line from the other towards this
// particle, straight into the velocity (no mass). Coincident centres give no
// direction and no finite force, so they exert none; neither does a pair
// whose force is not finite, so a fault in one particle stays there.
void particle::magnetic_effect(particle other) {
  const double d = distance(x, y, other.x, other.y);
  const double theta = argument(x - other.x, y - other.y);
  const double f = (charge * other.charge) / (d * d);
  if (d == 0 || !std::isfinite(f)) return;
  vel_x = vel_x + rect_x(f, theta);
  vel_y = vel_y + rect_y(f, theta);
}

#define PARTICLE_FIELD_ADDRESS(member, name) &p.member,
std::array<double*, particle_field_count> fields_of(particle& p) {
  return {PARTICLE_FIELDS(PARTICLE_FIELD_ADDRESS)};
}
#undef PARTICLE_FIELD_ADDRESS

#define PARTICLE_FIELD_VALUE(member, name) p.member,
std::array<double, particle_field_count> field_values(const particle& p) {
  return {PARTICLE_FIELDS(PARTICLE_FIELD_VALUE)};
}
#undef PARTICLE_FIELD_VALUE
