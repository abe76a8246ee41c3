// The pair step of the tick: every unordered pair of the list once, in list
// order. Overlapping pairs (sum of radii strictly greater than the distance)
// collide and are then pushed apart; every pair exerts the charge force.
// Within each interaction both members see the other as it was before that
// interaction; between interactions, and from pair to pair, every change
// counts.
#pragma once

#include <list>
#include <vector>

#include "physics/particle.h"
#include "physics/vector_units.h"

// The pair loop written out plainly: the reference every faster pair loop
// is checked against.
void interact_pairs_reference(std::list<particle>& ps);
// One pair of it: the overlap test, then collision and separation if they
// overlap, then the charge force, each with copies taken before each pair
// of calls. `a` comes first in the list.
void interact_pair(particle& a, particle& b);

// The pair loop the program runs. It gives the reference's result up to
// rounding, not bit for bit (it works with dot products instead of angles
// and sums the charge forces in another order); its own result is the same
// bit for bit whatever vector unit runs it and however it is compiled.
void interact_pairs(std::list<particle>& ps);

// Direction a particle moves in when it coincides exactly with another, as
// the x of a unit vector along the x axis: the older one of the pair goes
// left, the newer one right.
constexpr double older_tie_x = -1;
constexpr double newer_tie_x = 1;

// Makes the fast pair loop's charge sweep and grid scan use the vector unit
// `kind` from now on (the widest until then); false, and no change, if the
// processor or the build does not have it.
bool use_vector_unit(vector_unit kind);

// Lets the fast pair loop run on `count` threads (1 to 64) from now on, one
// until then; returns the count it will use (1 in a build without threads).
// A pool of threads is started at the first tick that needs it and kept; it
// is used for worlds of `pool_from` particles or more, where it gains. Every
// count gives the same result bit for bit.
constexpr int pair_pool_from = 3000;
int use_pair_threads(int count, int pool_from = pair_pool_from);
// The count QUARKWELL_THREADS asks for (see common/threads.h), with its
// warning on stderr if it is no count: what the program, the headless replay
// and the bench run the pair loop on.
int use_pair_threads_from_environment();

// Where the fast pair loop cuts the list into blocks: particles begin to
// end - 1, and their charged slots slot_begin to slot_end - 1.
struct block_edges {
  int begin, end;
  int slot_begin, slot_end;
  bool operator==(const block_edges& o) const {
    return begin == o.begin && end == o.end && slot_begin == o.slot_begin && slot_end == o.slot_end;
  }
};
// The blocks of a list given by its particles' charges (a charged particle,
// one not of charge 0, has a slot of its own), for `threads` threads of which
// `at_once` run at once, with the threads used from `pool_from` particles on.
// One block with one thread or below pool_from; else six for every thread
// that runs at once, none of fewer than eight particles. A block ends at the
// first particle from its equal share of the list on where the charged slots
// so far fill whole chunks of partial_sums, or 64 particles after the share
// if none comes; a gap of 64 slots follows a block's charged slots. Blocks
// the list runs out before are empty, with no gap. Into `edges`.
void plan_blocks(const std::vector<double>& charges, int threads, int at_once, int pool_from,
                 std::vector<block_edges>& edges);
