#include "input/keyboard.h"

#include "world/state.h"

void keyPress(unsigned char key, int, int) {
  // With the list empty there is no particle to hand the key to: the space
  // bar then does nothing, the letters still work.
  if (cur_particle != nullptr) cur_particle->doKeyPress(key);

  switch (key) {
    case 'v': cur_mode = mode_velocity; break;
    case 'g': cur_mode = mode_gravity; break;
    case 'm': cur_mode = mode_mass; break;
    case 'c': cur_mode = mode_charge; break;
    case 'w': cur_mode = mode_wall_friction; break;
    case 'f': cur_mode = mode_drag; break;
    case 'e': cur_mode = mode_elacity; break;
    case 'a': cur_mode = mode_cursor_attract; break;
    case 'd': delete_particle(); break;
    case 'r': reset_particles(); break;
    case 'z': equalize_particles(); break;
    default: break;
  }
}

void delete_particle() {
  for (auto it = particles.begin(); it != particles.end(); ++it) {
    if (&*it == cur_particle) {
      particles.erase(it);
      cur_particle = particles.empty() ? nullptr : &particles.back();
      return;
    }
  }
}

void reset_particles() {
  for (particle& p : particles) {
    p.vel_x = 0;
    p.vel_y = 0;
  }
}

void equalize_particles() {
  if (cur_particle == nullptr) return;
  // Read through the selected particle at each step, as it is one of those
  // changed: it keeps its values and only has its colour derived again.
  for (particle& p : particles) {
    p.mass = cur_particle->mass;
    p.charge = cur_particle->charge;
    p.charge_color();
    p.elacity = cur_particle->elacity;
    p.elacity_color();
  }
}
