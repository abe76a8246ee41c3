// Whether the windows must be drawn again. A frame is due once something new
// has happened since the last one: a tick, an input that changed the state,
// a window that lost its picture. While one is due the host runs the frame
// whenever its loop is free; otherwise the loop sleeps until the next timer
// or event instead of drawing the same picture again.
#pragma once

// Something new to show. The first call after a frame asks the host for one.
void want_frame();
// Whether a frame is due.
bool frame_due();
// The frame has been drawn and shows everything: nothing is due, and the
// host's loop may sleep.
void frame_drawn();
