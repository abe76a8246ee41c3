// Counts a GLUT program's ticks and frames from inside its own process, for
// bench/frame_rate.sh. Loaded with LD_PRELOAD, it wraps three calls and hands
// each on unchanged:
//   glutTimerFunc    every tick arms the next one: one call per tick;
//   glutSwapBuffers  one call per frame of a double-buffered window;
//   XNextEvent       a key press carries the X server's time (milliseconds of
//                    CLOCK_MONOTONIC on Linux), so the next swap after it
//                    tells how long the press took to show.
// About once a second it appends a line to the file named by
// GLUT_COUNTER_OUT:
//   <ms since start> <ticks> <frames> <key presses> <shown> <ms> <max ms>
// all running totals but the last: key presses shown (several that arrive
// before one swap count once, as the oldest of them), the milliseconds from
// each to its swap added up, and the slowest of them since the line before
// (-1 if none).
#define _GNU_SOURCE
#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static long long ticks, frames, keys, shown, shown_ms;
static int key_pending;
static uint32_t key_time;  // server time of the oldest press not shown yet
static long key_max_ms = -1;
static long long start_ms, last_line_ms;
static int out_fd = -2;

static long long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

static void report(void) {
  const long long now = now_ms();
  if (out_fd == -2) {
    const char* path = getenv("GLUT_COUNTER_OUT");
    out_fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    start_ms = last_line_ms = now;
  }
  if (out_fd < 0 || now - last_line_ms < 1000) return;
  last_line_ms = now;
  dprintf(out_fd, "%lld %lld %lld %lld %lld %lld %ld\n", now - start_ms, ticks, frames, keys, shown,
          shown_ms, key_max_ms);
  key_max_ms = -1;
}

static void* next(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (f == NULL) {
    fprintf(stderr, "glut_counter: no %s\n", name);
    abort();
  }
  return f;
}

void glutTimerFunc(unsigned int ms, void (*callback)(int), int value) {
  static void (*real)(unsigned int, void (*)(int), int);
  if (real == NULL) real = (void (*)(unsigned int, void (*)(int), int))next("glutTimerFunc");
  ++ticks;
  report();
  real(ms, callback, value);
}

void glutSwapBuffers(void) {
  static void (*real)(void);
  if (real == NULL) real = (void (*)(void))next("glutSwapBuffers");
  real();
  ++frames;
  if (key_pending) {
    // The server's clock is 32-bit milliseconds; the difference wraps alike.
    const long ms = (long)(uint32_t)((uint32_t)now_ms() - key_time);
    ++shown;
    shown_ms += ms;
    if (ms > key_max_ms) key_max_ms = ms;
    key_pending = 0;
  }
  report();
}

int XNextEvent(Display* display, XEvent* event) {
  static int (*real)(Display*, XEvent*);
  if (real == NULL) real = (int (*)(Display*, XEvent*))next("XNextEvent");
  const int r = real(display, event);
  if (event->type == KeyPress) {
    ++keys;
    if (!key_pending) {
      key_pending = 1;
      key_time = (uint32_t)event->xkey.time;
    }
  }
  return r;
}
