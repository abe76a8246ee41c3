// The program's state: window geometry, world parameters, the particle list
// with the selection, the last pointer position and the arrow-key mode, and
// the arrow-key steps.
#pragma once

#include <list>

#include "physics/params.h"
#include "physics/particle.h"

// Initial window sizes; they do not follow a resize.
extern int width;
extern int height;
extern int bar_height;
// Simulation timer interval, milliseconds.
extern int delay;

// Gain of the cursor pull on the selected particle, per tick. The other
// world parameters (gravity, drag, wall friction) act on every particle's
// motion and are declared with it, in physics/params.h.
extern double cursor_vel;

// Last pointer position over the draw window, in pixels from its top-left.
extern double cur_cursor_x;
extern double cur_cursor_y;

// All particles, oldest first. A list, so an element's address stays valid
// until it is erased; cur_particle is such an address, or null when the list
// is empty.
extern std::list<particle> particles;
extern particle* cur_particle;

// What the arrow keys change, 0 to 7 (see world/quantities.h).
extern int cur_mode;

// Arrow-key steps; each is also the unit the panel shows its quantity in.
constexpr double vel_inc = 0.01;
constexpr double acc_inc = 0.0001;
constexpr double mass_inc = 0.001;
constexpr double charge_inc = 0.005;
constexpr double w_f_inc = 0.01;
constexpr double drag_inc = 0.001;
constexpr double elacity_inc = 0.01;
constexpr double cursor_vel_inc = 0.0002;

// The modes of the table of quantities (world/quantities.h), each the place
// of its row there, which checks each one's letter.
enum mode {
  mode_velocity = 0,
  mode_gravity = 1,
  mode_mass = 2,
  mode_charge = 3,
  mode_wall_friction = 4,
  mode_drag = 5,
  mode_elacity = 6,
  mode_cursor_attract = 7,
};

// Puts every global of the program's state, and the world parameters of
// physics/params.h, back to its start-of-program value with an empty list.
// The one place their defaults are written; the program starts from it too.
void reset_state();
