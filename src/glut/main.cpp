// Entry point: the command line, then the two windows, the first particle,
// every callback, the first tick and the GLUT main loop for the rest of the
// program's life. Every input callback becomes an input event on the one
// path that records it while --record runs; with --record the timer writes
// each tick too; with --replay the log is played first, on the timer's
// schedule, and the input callbacks are registered only when it has ended.
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/options.h"
#include "common/printable.h"
#include "glut/scene.h"
#include "glut/windows.h"
#include "input/codes.h"
#include "input/event.h"
#include "physics/pairs.h"
#include "record/log_reader.h"
#include "record/log_writer.h"
#include "record/recording.h"
#include "record/replay.h"
#include "record/session.h"
#include "world/frame_due.h"
#include "world/host.h"
#include "world/spawn.h"
#include "world/state.h"
#include "world/tick.h"

static_assert(key_left == GLUT_KEY_LEFT && key_up == GLUT_KEY_UP && key_right == GLUT_KEY_RIGHT &&
                  key_down == GLUT_KEY_DOWN,
              "arrow key codes");
static_assert(button_left == GLUT_LEFT_BUTTON && button_middle == GLUT_MIDDLE_BUTTON &&
                  button_right == GLUT_RIGHT_BUTTON,
              "mouse button codes");
static_assert(state_down == GLUT_DOWN && state_up == GLUT_UP, "mouse states");

namespace {
// Asks for the draw window by id rather than trusting whichever window GLUT
// left current; the draw window is the one that should be current anyway.
int draw_window_size(GLenum what) {
  glutSetWindow(DRAW_WINDOW);
  return glutGet(what);
}
int glut_draw_width() { return draw_window_size(GLUT_WINDOW_WIDTH); }
int glut_draw_height() { return draw_window_size(GLUT_WINDOW_HEIGHT); }
void arm_instant(int ms) { glutTimerFunc(static_cast<unsigned>(ms), instant, 0); }
// freeglut sleeps in its loop while no idle callback is registered.
void glut_idle_frames(bool on) { glutIdleFunc(on ? draw : nullptr); }

// The seam as the live program fills it.
constexpr host_api live_host = {glut_draw_width, glut_draw_height, arm_instant, glut_idle_frames};

// The draw window's input callbacks, each a translation into an input event
// on the one path that records it when a session is recorded.
void on_key(unsigned char key, int x, int y) { take_input({input_kind::key, key, 0, x, y}); }
void on_special(int key, int x, int y) { take_input({input_kind::special, key, 0, x, y}); }
void on_button(int button, int state, int x, int y) {
  take_input({input_kind::press, button, state, x, y});
}
void on_motion(int x, int y) { take_input({input_kind::motion, 0, 0, x, y}); }

// Registered while the draw window is current.
void register_input() {
  glutMouseFunc(on_button);
  glutPassiveMotionFunc(on_motion);
  glutSpecialFunc(on_special);
  glutKeyboardFunc(on_key);
}

// ---- --record FILE

log_writer recording_log;
// Set once the main loop is about to run: a program that could not open its
// windows (freeglut exits from inside glutInit then) recorded no session and
// leaves FILE as it was.
bool session_started = false;

void arm_recorded_tick(int ms) { glutTimerFunc(static_cast<unsigned>(ms), record_instant, 0); }
constexpr host_api recording_host = {glut_draw_width, glut_draw_height, arm_recorded_tick,
                                     glut_idle_frames};

// freeglut ends the program inside exit(0) when either window is closed, so
// the log is finished here, by the process's exit, with GLUT's action on
// closing left as it is without options.
void finish_recording() {
  if (!session_started) {
    start_recording(nullptr, 0, 0);
    recording_log.discard();
    return;
  }
  std::uint64_t digest = 0;
  if (!end_recording(recording_log, digest)) {
    std::fprintf(stderr, "%s\n", not_written_line(recording_log).c_str());
    std::fflush(stdout);
    _Exit(1);
  }
  std::fprintf(stderr, "%s\n", digest_line(digest).c_str());
}

// ---- --replay FILE

log_reader replay_log;
std::optional<replay> player;

void replay_tick(int);
void arm_replay_tick(int ms) { glutTimerFunc(static_cast<unsigned>(ms), replay_tick, 0); }
constexpr host_api replaying_host = {replayed_width, replayed_height, arm_replay_tick,
                                     glut_idle_frames};

// The timer callback while the log lasts: its events up to the next tick,
// then the tick, which arms the next replay_tick. At the end of the log the
// world is the user's: the window's own size, the input callbacks and the
// ordinary tick from the next slot of the timer on.
void replay_tick(int) {
  if (player->step()) return;
  std::fprintf(stderr, "%s\n", digest_line(player->digest()).c_str());
  const std::string warning = replay_end_warning(*player, replay_log);
  if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
  host = live_host;
  glutSetWindow(DRAW_WINDOW);
  register_input();
  host.arm_tick(delay);
}
}  // namespace

int main(int argc, char** argv) {
  // Everything the command line names is checked before any window opens;
  // --help, --version and a wrong command line are answered before GLUT is
  // touched, so they need no display.
  const cli_options asked = parse_options(argc, argv);
  if (const std::optional<int> status = answer_options(asked, stdout, stderr)) return *status;
  use_pair_threads_from_environment();
  if (!asked.replay.empty()) {
    if (!replay_log.read_file(asked.replay)) {
      std::fprintf(stderr, "%s\n", log_problem_line(asked.replay, replay_log.error()).c_str());
      return exit_usage;
    }
    if (!replay_log.warning().empty())
      std::fprintf(stderr, "%s\n", log_warning_line(asked.replay, replay_log.warning()).c_str());
    if (asked.headless) return replay_headless(replay_log, stdout, stderr);
  }
  if (!asked.record.empty()) {
    if (!begin_recording(recording_log, asked.record, program_version())) {
      std::fprintf(stderr, "%s\n", cannot_record_line(recording_log).c_str());
      return exit_usage;
    }
    std::atexit(finish_recording);
  }

  // freeglut, unable to open the display, would only say "failed to open
  // display" and end the program; say what is missing and what helps.
  if (Display* display = XOpenDisplay(nullptr)) {
    XCloseDisplay(display);
  } else {
    const std::string name = XDisplayName(nullptr);
    const std::string what = name.empty()
                                 ? "no X display to open the windows on (DISPLAY is not set)"
                                 : "cannot open the X display '" + printable(name) + "'";
    std::fprintf(stderr,
                 "quarkwell: %s; to run without a screen: "
                 "xvfb-run -a -s '-screen 0 1280x1024x24' quarkwell\n",
                 what.c_str());
    return 1;
  }

  // No command-line option reaches GLUT.
  int glut_argc = 1;
  char name[] = "quarkwell";
  char* glut_argv[] = {name, nullptr};
  glutInit(&glut_argc, glut_argv);
  host = !asked.replay.empty()   ? replaying_host
         : !asked.record.empty() ? recording_host
                                 : live_host;

  // The bar window is painted only by draw: when it must be repainted
  // (exposed, mapped, resized) it asks for a frame.
  open_windows(want_frame);

  if (asked.replay.empty())
    spawn_particle(0, 0);
  else
    player.emplace(replay_log);  // the same first particle, and the log's sizes

  glClearColor(1, 1, 1, 1);

  glutDisplayFunc(draw);
  // A replay takes input only once its log has ended.
  if (asked.replay.empty()) register_input();
  // The first frame: draw becomes the idle callback until it has run.
  want_frame();
  host.arm_tick(delay);
  session_started = true;
  glutMainLoop();
  return 0;
}
