#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frames.h"
#include "gl/scene_gl.h"
#include "glut/bar_window.h"
#include "glut/scene.h"
#include "glut/windows.h"
#include "view/disc_batch.h"
#include "world/scenes.h"
#include "world/state.h"

namespace {
void no_display() {}

// The program's two windows, made as at start-up, both with a display
// callback that does nothing; timed only once they are on the screen.
void open_bench_windows() {
  int argc = 1;
  char name[] = "quarkwell-bench";
  char* argv[] = {name, nullptr};
  glutInit(&argc, argv);
  open_windows(no_display);
  glutDisplayFunc(no_display);
  prepare_scene_gl();
  // Windows appear some 0.25 s after they are made; time nothing before.
  for (int i = 0; i < 50; ++i) {
    glutMainLoopEvent();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  glutSetWindow(DRAW_WINDOW);
}

// The plain frame, to compare with: the same disc batch, every disc on its
// own in immediate mode, one glVertex2d call per vertex; then the panel and
// the swap as in draw().
void draw_immediate() {
  static disc_batch batch;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  build_disc_batch(batch);
  for (std::size_t d = 0; d < batch.firsts.size(); ++d) {
    const int first = batch.firsts[d];
    glColor3fv(&batch.colors[3 * static_cast<std::size_t>(first)]);
    glBegin(GL_POLYGON);
    for (int v = first; v < first + batch.counts[d]; ++v)
      glVertex2d(batch.vertices[2 * static_cast<std::size_t>(v)],
                 batch.vertices[2 * static_cast<std::size_t>(v) + 1]);
    glEnd();
  }
  glutSetWindow(BAR_WINDOW);
  draw_panel();
  glutSetWindow(DRAW_WINDOW);
  glutSwapBuffers();
}

// Best milliseconds per frame over several runs of `frames` frames; the
// renderer is drained at the end of each run so that its work is counted.
double best_ms_per_frame(void (*frame)(), int frames, int runs) {
  double best = 1e300;
  for (int r = 0; r <= runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) frame();
    glFinish();
    const auto t1 = std::chrono::steady_clock::now();
    if (r > 0)
      best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count() / frames);
  }
  return best;
}
}  // namespace

void frame_table(const std::vector<int>& counts, bool quick) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::printf("\nframe: skipped, no DISPLAY (run under xvfb-run -a)\n");
    return;
  }
  open_bench_windows();
  std::printf("\n%-6s %9s %12s %9s %12s %9s\n", "frame", "particles", "ms/frame", "us/disc",
              "plain ms", "speed-up");
  for (int n : counts) {
    make_scene(scene_kind::gas, n);
    const int frames = quick ? 2 : std::max(10, 20000 / n), runs = quick ? 1 : 5;
    const double ms = best_ms_per_frame(draw, frames, runs);
    const double plain = best_ms_per_frame(draw_immediate, frames, runs);
    std::printf("%-6s %9d %12.3f %9.3f %12.3f %8.2fx\n", "gas", n, ms, ms * 1e3 / n, plain,
                plain / ms);
    std::fflush(stdout);
  }
  std::printf("(plain: each disc in immediate mode, one glVertex2d a vertex)\n");
  glutDestroyWindow(BAR_WINDOW);
  glutDestroyWindow(DRAW_WINDOW);
}
