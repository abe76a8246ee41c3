// A long live session that keeps itself: the gas scene ticking for an hour
// (a few minutes in --quick), with an input every few seconds and an undo
// and redo every ten minutes, then seeks back and forward over all of it.
#pragma once

// Prints "live <particles> <minutes> <log KB> <kept MB> <undo ms worst>
// <seek ms worst>".
void live_table(bool quick);
