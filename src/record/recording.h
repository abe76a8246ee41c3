// While the program records a session, its input callbacks and its timer are
// these: each writes what it is handed to the log and hands it on, unchanged,
// to the program's own handler. A press and a tick also write the draw
// window's size when it differs from the last one written.
#pragma once

#include "record/log_writer.h"

// From now on the functions below write to `log`, whose header gave the
// draw window's size as `width` by `height`; null stops recording.
void start_recording(log_writer* log, int width, int height);

void record_keyPress(unsigned char key, int x, int y);
void record_specKeyPress(int key, int x, int y);
void record_click(int button, int state, int x, int y);
void record_glide(int x, int y);
// The timer callback: the tick is written and the log flushed before the
// tick runs, so a killed program loses at most the events of one tick.
void record_instant(int value);
