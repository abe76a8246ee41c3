#include "input/keyboard.h"

#include "world/frame_due.h"
#include "world/quantities.h"
#include "world/state.h"

void keyPress(unsigned char key, int, int) {
  // With the list empty there is no particle to hand the key to: the
  // particle's own keys then do nothing, the letters still work.
  if (cur_particle != nullptr) cur_particle->doKeyPress(key);

  if (const quantity* q = quantity_for_key(key)) {
    cur_mode = mode_of(*q);
  } else if (!particle::takes_key(key)) {  // else the selected particle has answered it
    switch (key) {
      case 'd': delete_particle(); break;
      case 'r': reset_particles(); break;
      case 'z': equalize_particles(); break;
      default: return;  // no command: nothing new to show
    }
  }
  want_frame();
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
