// Moving in a long replay: a session of charged particles, played through
// once, then the worst seek back to a tick already played, one tick back,
// the memory of the worlds kept for it, and the reading of a world record.
#pragma once

// Prints "seek <particles> <ticks> <worst ms> <MB>", "back <particles> <ms>"
// and "world-read <particles> <ms>"; `quick`: a short session.
void seek_table(bool quick);
