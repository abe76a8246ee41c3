// The one way a particle enters the world: a default particle (at rest,
// default mass and charge, elacity 1, black) appended at (x, y) and
// selected, as at start-up and on a right press.
#pragma once

#include "physics/particle.h"

particle& spawn_particle(double x, double y);

// The world as the program starts it: every default, and one particle at
// the centre, selected.
void start_world();
