// The simulation tick: cursor pull on the selected particle, the motion step
// of every particle, then every unordered pair interacts in list order.
#pragma once

// Velocity change of the selected particle towards the pointer, proportional
// to the distance, with the pointer mapped into a draw window of w by h.
void cursor_pull(int w, int h);
// The motion step of every particle, oldest first.
void move_particles();
// The pair loop written out plainly: the reference every faster pair loop
// is checked against.
void interact_pairs_reference();
// The pair loop the program runs; the same result as the reference.
void interact_pairs();

// One whole tick with the given draw-window size.
void tick_reference(int w, int h);
void tick(int w, int h);

// Timer callback: one tick at the draw window's present size, then the next
// tick is armed.
void instant(int value);

// Direction a particle moves in when it coincides exactly with another:
// the older one of the pair goes left, the newer one right.
constexpr double older_tie_angle = 3.14159265358979323846;
constexpr double newer_tie_angle = 0;
