// The simulation tick: cursor pull on the selected particle, the motion step
// of every particle, then every unordered pair interacts in list order.
#pragma once

// Velocity change of the selected particle towards the pointer, proportional
// to the distance, with the pointer mapped into a draw window of w by h.
void cursor_pull(int w, int h);
// The motion step of every particle, oldest first.
void move_particles();

// One whole tick with the given draw-window size, with the pair loop the
// program runs, or with the reference pair loop.
void tick(int w, int h);
void tick_reference(int w, int h);

// The timer callback: one tick at the draw window's present size, a frame to
// show it, then the next tick is armed.
void instant(int value);
