// Letter keys: eight choose what the arrow keys change, "d", "r" and "z" act
// on the particles; every key first reaches the selected particle, so the
// space bar resets it. These keys want a frame, the others change nothing.
#pragma once

void keyPress(unsigned char key, int x, int y);
// Erases the selected particle and selects the newest one left.
void delete_particle();
// Stops every particle.
void reset_particles();
// Gives every particle the selected particle's mass, charge and elacity.
void equalize_particles();
