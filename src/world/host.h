// The one seam between the core and the window system. The program fills
// it in one place, record/replay.h: the session (record/session.h) for good
// (use_replayed_host), a replay aside, a headless one, the export and the
// bench for as long as they run (replayed_host); tests put in their own
// functions and see what was asked.
#pragma once

struct host_api {
  // Present client size of the draw window, pixels.
  int (*draw_width)();
  int (*draw_height)();
  // Arms the next simulation tick after `ms` milliseconds.
  void (*arm_tick)(int ms);
  // While on, the loop draws a frame whenever it is free; off, it sleeps
  // until the next timer or window event.
  void (*idle_frames)(bool on);
};

// A host that runs no timer, and one that draws no frames: a headless replay
// or a test.
void no_timer(int ms);
void no_frames(bool on);

// Until the edge fills it: the initial window size, no timer and no frames.
extern host_api host;

// The draw window shows the whole world square, y up: pixel (px, py),
// counted from the top-left of a window of w by h pixels (w and h above 0),
// is the world's point (x, y).
struct world_point {
  double x, y;
};
world_point pixel_to_world(double px, double py, int w, int h);
