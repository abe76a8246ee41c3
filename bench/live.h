// A long live session that keeps itself: the gas scene ticking for an hour
// (a few minutes in --quick), once with no input and once with an input
// every 3 s, each with an undo and redo every ten minutes, then seeks back
// and forward over all of it.
#pragma once

// Prints "live <inputs> <particles> <minutes> <log KB> <kept MB> <resident
// MB> <undo ms worst> <seek ms worst>" for each case, its inputs "none" or
// "3s"; the resident MB is how far the process's resident memory rose above
// what it held before the session. False if a case did not finish.
bool live_table(bool quick);
