// Moving in a long replay: a session of charged particles, played through
// once, then the worst seek back to a tick already played, one tick back,
// the memory of the worlds kept for it, and the reading of a world record.
#pragma once

#include <cstddef>
#include <string>

// The bytes of a session log of `ticks` ticks and nothing else, of 20 ms in
// an 800 by 800 window, from the gas scene of `count` charged particles.
std::string gas_session(int count, std::size_t ticks);

// Prints "seek <particles> <ticks> <worst ms> <MB>", "back <particles> <ms>"
// and "world-read <particles> <ms>"; `quick`: a short session.
void seek_table(bool quick);
