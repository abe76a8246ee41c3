// Entry point: the command line (src/commands answers what needs no window),
// then the two windows, the world, every callback, the first tick and the GLUT main loop for the
// rest of the program's life. Every input callback becomes an input event, and every timer a call,
// of the session (record/session.h), which records, replays and takes over as the
// command line asked.
#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/options.h"
#include "commands/commands.h"
#include "common/printable.h"
#include "gl/scene_gl.h"
#include "glut/scene.h"
#include "glut/windows.h"
#include "input/codes.h"
#include "input/event.h"
#include "physics/digest.h"
#include "physics/pairs.h"
#include "record/kept_sessions.h"
#include "record/log_reader.h"
#include "record/replay.h"
#include "record/session.h"
#include "record/session_files.h"
#include "view/time_strip.h"
#include "world/frame_due.h"
#include "world/spawn.h"
#include "world/state.h"

static_assert(key_left == GLUT_KEY_LEFT && key_up == GLUT_KEY_UP && key_right == GLUT_KEY_RIGHT &&
                  key_down == GLUT_KEY_DOWN && key_home == GLUT_KEY_HOME && key_end == GLUT_KEY_END,
              "special key codes");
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
void glut_arm_timer(int ms, int value) {
  glutTimerFunc(static_cast<unsigned>(ms), session_timer, value);
}
// freeglut sleeps in its loop while no idle callback is registered.
void glut_idle_frames(bool on) { glutIdleFunc(on ? draw : nullptr); }
void glut_set_title(const char* title) {
  glutSetWindow(DRAW_WINDOW);
  glutSetWindowTitle(title);
}
void say_on_stderr(const char* line) {
  if (*line != '\0') std::fprintf(stderr, "%s\n", line);
}

constexpr session_edge glut_edge = {glut_draw_width,  glut_draw_height, glut_arm_timer,
                                    glut_idle_frames, glut_set_title,   say_on_stderr,
                                    say_on_stderr,    nullptr};

// The draw window's input callbacks, each a translation into an input event.
// Ctrl+Shift+Z, which GLUT gives as Ctrl+Z, is redo as Ctrl+Y is.
void on_key(unsigned char key, int x, int y) {
  const bool shifted = (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0;
  const int code = key == key_ctrl_z && shifted ? key_ctrl_y : key;
  session_input({input_kind::key, code, 0, x, y});
}
void on_special(int key, int x, int y) { session_input({input_kind::special, key, 0, x, y}); }
// While the session is replayed, a left press on the time strip seeks to
// the tick under the pointer, and so does the pointer moved with the button
// still held, until its release; the session sees none of it.
bool strip_seeking = false;
void seek_on_strip(int x) { session_seek(time_strip_tick(x, glut_draw_width(), session_ticks())); }
void on_button(int button, int state, int x, int y) {
  if (button == GLUT_LEFT_BUTTON && state == GLUT_UP && strip_seeking) {
    strip_seeking = false;
    return;
  }
  if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN && session_replaying() &&
      on_time_strip(y, glut_draw_height())) {
    strip_seeking = true;
    seek_on_strip(x);
    return;
  }
  session_input({input_kind::press, button, state, x, y});
}
void on_motion(int x, int y) { session_input({input_kind::motion, 0, 0, x, y}); }
void on_drag(int x, int) {
  if (strip_seeking && session_replaying()) seek_on_strip(x);
}

// Set once the main loop is about to run: a program that could not open its
// windows (freeglut exits from inside glutInit then) recorded no session and
// leaves the log's file as it was.
bool session_started = false;

// The signal that ends the program as closing a window does: SIGINT,
// SIGTERM or SIGHUP; 0 for none.
volatile std::sig_atomic_t stopped_by = 0;

// freeglut ends the program inside exit(0) when either window is closed,
// and when its loop is left, so the files are finished here, by the
// process's exit, with GLUT's action on closing left as it is without
// options. Ended by a signal, the program then ends by that signal, as it
// would have without the files.
void finish_files() {
  if (!session_started) {
    session_discard_recording();
    return;
  }
  std::string line;
  const bool written = session_end_recording(line);
  say_on_stderr(line.c_str());
  say_on_stderr(session_end_keeping().c_str());
  std::fflush(stdout);
  if (const int sig = stopped_by) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  if (!written) _Exit(1);
}

// Leaves freeglut's loop, which then exits through finish_files. A signal
// that comes while the loop is about to sleep would only be seen at the
// next event or timer: the alarm a second later wakes it for sure.
void on_stop_signal(int sig) {
  stopped_by = sig;
  glutLeaveMainLoop();
  alarm(1);
}
void on_alarm(int) {}

void stop_on_signals() {
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &stop, nullptr);
  struct sigaction wake {};
  wake.sa_handler = on_alarm;
  sigemptyset(&wake.sa_mask);
  sigaction(SIGALRM, &wake, nullptr);
}

// The world the windows open on: a log's at the tick asked for, a
// ready-made one, or (the plain program, and a replay's start) the world as
// the program starts it. False, with the line why, for a scene that is none.
bool open_first_world(const cli_options& asked, log_reader& log, std::string& problem) {
  session_program_version(program_version());
  if (!asked.from.empty()) {
    open_log_world(log,
                   asked.at.empty() ? std::nullopt : std::optional<std::size_t>(asked.at_tick));
    session_live(record_from::this_world);
  } else if (!asked.scene.empty()) {
    return session_open_scene(asked.scene, problem);
  } else if (!asked.replay.empty()) {
    session_replay(std::move(log));
  } else if (asked.last) {
    // At the kept session's end, live: the world its log ends with.
    session_go_on(std::move(log));
    session_take_over();
    say_on_stderr(digest_line(particles_digest(particles)).c_str());
  } else {
    session_new_world();
  }
  return true;
}

// The session recorded and kept as the command line asks; false, with the
// line why, when the recording cannot be written.
bool start_files(const cli_options& asked, std::string& problem) {
  if (!asked.record.empty() && !session_record(asked.record, problem)) return false;
  if (!asked.no_keep) {
    std::string no_folder;
    const std::string folder = kept_sessions_folder(no_folder);
    session_keep(folder, no_folder);
  }
  std::atexit(finish_files);
  return true;
}

// freeglut, unable to open the display, would only say "failed to open
// display" and end the program; say what is missing and what helps.
bool display_opens() {
  if (Display* display = XOpenDisplay(nullptr)) {
    XCloseDisplay(display);
    return true;
  }
  const std::string name = XDisplayName(nullptr);
  const std::string what = name.empty() ? "no X display to open the windows on (DISPLAY is not set)"
                                        : "cannot open the X display '" + printable(name) + "'";
  std::fprintf(stderr,
               "quarkwell: %s; to run without a screen: "
               "xvfb-run -a -s '-screen 0 1280x1024x24' quarkwell\n",
               what.c_str());
  return false;
}

// The two windows and their callbacks, the first frame and tick, then
// GLUT's loop for the rest of the program's life.
void run_windows() {
  // No command-line option reaches GLUT.
  int glut_argc = 1;
  char name[] = "quarkwell";
  char* glut_argv[] = {name, nullptr};
  glutInit(&glut_argc, glut_argv);

  // The bar window is painted only by draw: when it must be repainted
  // (exposed, mapped, resized) it asks for a frame.
  open_windows(want_frame);
  prepare_scene_gl();

  glutDisplayFunc(draw);
  glutMouseFunc(on_button);
  glutPassiveMotionFunc(on_motion);
  glutMotionFunc(on_drag);
  glutSpecialFunc(on_special);
  glutKeyboardFunc(on_key);
  session_begin(glut_edge);
  session_started = true;
  stop_on_signals();
  glutMainLoop();
}
}  // namespace

int main(int argc, char** argv) {
  // Everything the command line names is checked before any window opens;
  // what needs no window (commands/commands.h) is done before GLUT is
  // touched, so it needs no display.
  const cli_options asked = parse_options(argc, argv);
  if (const std::optional<int> status = answer_at_once(asked, stdout, stderr)) return *status;
  use_pair_threads_from_environment();
  log_reader log;
  if (const std::optional<int> status = run_log_command(asked, log, stdout, stderr)) return *status;
  std::string problem;
  if (!open_first_world(asked, log, problem) || !start_files(asked, problem))
    return refuse(problem, stderr);
  if (!display_opens()) return 1;
  run_windows();
  return 0;
}
