// The path every input event and, while recording, every tick takes: while
// the program records a session, each is written to the log and then handed
// on, unchanged, to the program's own handler. A press and a tick also write
// the draw window's size when it differs from the last one written.
#pragma once

#include "input/event.h"
#include "record/log_writer.h"

// From now on the functions below write to `log`, whose header gave the
// draw window's size as `width` by `height`; null stops recording.
void start_recording(log_writer* log, int width, int height);

// Writes `e` when recording, then handles it.
void take_input(const input_event& e);
// Writes a tick about to run and flushes the log first, so a killed program
// loses at most the events of one tick.
void record_tick();
