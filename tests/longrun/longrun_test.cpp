// The real program under random real input for a while, recording: keys of
// every kind (the keys of time among them: look back, undo, redo, save),
// arrows, clicks of buttons 1 to 7 anywhere on the screen, pointer motion
// and window resizes down to 1 by 1. Afterwards it must still run, still
// repaint and answer the mouse and the keyboard, its memory must not have
// kept growing, closing it must end it with status 0, and its log must
// replay without a display to the digest it printed. A failed run keeps
// that log in the build folder, named by its seed.
//
// The run lasts QUARKWELL_LONGRUN_SECONDS seconds (default 40);
// QUARKWELL_LONGRUN_SEED repeats the input of an earlier run (the seed is
// printed).
// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "session_runs.h"
#include "temp_dir.h"
#include "x_session.h"

namespace {
using namespace std::chrono_literals;
using std::chrono::milliseconds;
using std::chrono::seconds;
using steady = std::chrono::steady_clock;
using xharness::patience;

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

// Resident memory of a process in KiB, or -1 if it is gone.
long rss_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// The letters the program acts on come up more often than other characters.
const std::string command_keys = "vgmcwfeadrz ";
const KeySym arrows[] = {XK_Left, XK_Up, XK_Right, XK_Down};
const KeySym named_keys[] = {XK_F1,     XK_F2,      XK_F3,    XK_F4,        XK_F5,       XK_F6,
                             XK_F7,     XK_F8,      XK_F9,    XK_F10,       XK_F11,      XK_F12,
                             XK_Home,   XK_End,     XK_Prior, XK_Next,      XK_Insert,   XK_Delete,
                             XK_Escape, XK_Return,  XK_Tab,   XK_BackSpace, XK_KP_Enter, XK_KP_Left,
                             XK_KP_Up,  XK_KP_Home, XK_KP_5,  XK_Menu};
const KeySym modifiers[] = {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_Alt_R};
// Undo, redo (both ways) and save, with Ctrl held.
const KeySym time_letters[] = {XK_z, XK_z, XK_y, XK_Z, XK_s};

class random_input {
 public:
  random_input(const xharness::x_session& x, Window draw, Window bar, unsigned seed)
      : x_(x), draw_(draw), bar_(bar), rng_(seed) {}

  // One random event, logged.
  void step() {
    ++events_;
    const int kind = pick(100);
    if (kind < 22) {
      type_char(pick(4) == 0 ? static_cast<char>(' ' + pick(95))
                             : command_keys[pick(static_cast<int>(command_keys.size()))]);
    } else if (kind < 45) {
      const KeySym k = arrows[pick(4)];
      log("arrow " + std::to_string(k));
      x_.type_key(k);
    } else if (kind < 49) {
      const KeySym k = named_keys[pick(std::size(named_keys))];
      log("key " + std::to_string(k));
      x_.type_key(k);
    } else if (kind < 50) {
      const KeySym k = time_letters[pick(std::size(time_letters))];
      log("ctrl " + std::to_string(k));
      x_.press_key(XK_Control_L);
      x_.type_key(k);
      x_.release_key(XK_Control_L);
    } else if (kind < 54) {
      // A modifier held around another key: control characters, Alt
      // combinations and shifted letters.
      const KeySym m = modifiers[pick(std::size(modifiers))];
      log("modifier " + std::to_string(m));
      x_.press_key(m);
      if (pick(2) == 0)
        type_char(static_cast<char>(' ' + pick(95)));
      else
        x_.type_key(arrows[pick(4)]);
      x_.release_key(m);
    } else if (kind < 58) {
      // Any key code at all; lock keys among them latch, see settle().
      const unsigned code = 8 + static_cast<unsigned>(pick(248));
      log("keycode " + std::to_string(code));
      XTestFakeKeyEvent(x_.display(), code, True, CurrentTime);
      XTestFakeKeyEvent(x_.display(), code, False, CurrentTime);
      XSync(x_.display(), False);
    } else if (kind < 78) {
      move_somewhere();
    } else if (kind < 96) {
      // A press, sometimes a drag, then the release, of any of buttons 1-7.
      const unsigned button = 1 + static_cast<unsigned>(pick(7));
      move_somewhere();
      log("button " + std::to_string(button));
      if (button == xharness::button_right && pointer_in_draw_) ++right_presses_;
      x_.press_button(button);
      for (int i = pick(3); i > 0; --i) move_somewhere();
      x_.release_button(button);
    } else {
      resize();
    }
  }

  // Undoes what random input may leave behind that would change how the
  // checks' own input arrives: a latched Caps Lock, odd window sizes, a
  // session looked back in (Escape: live again at its latest tick). The X
  // server gives keys to the window under the pointer, so the windows get
  // their sizes back first: a draw window left 1 by 1 is not under a pointer
  // put 400 pixels into it, and an Escape typed there never reaches it.
  // The title then tells whether the session is live again.
  bool settle() {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(x_.display(), DefaultRootWindow(x_.display()), &root, &child, &rx, &ry, &wx, &wy,
                  &mask);
    if (mask & LockMask) x_.type_key(XK_Caps_Lock);
    x_.resize(draw_, 800, 800);
    x_.resize(bar_, 300, 200);
    draw_w_ = 800;
    draw_h_ = 800;
    xharness::wait_until(
        [&] {
          const auto g = x_.geometry(draw_);
          return g && g->width == 800 && g->height == 800;
        },
        patience);
    x_.move_pointer(draw_, 400, 400);
    x_.type_key(XK_Escape);
    // Live, the title is "Quarkwell", or "Quarkwell: " and what a save did.
    return xharness::wait_until([&] { return x_.title(draw_).find("replay") == std::string::npos; },
                                patience);
  }

  // Particles the program may hold: the first one and one per right press
  // over the draw window.
  long max_particles() const { return 1 + right_presses_; }
  long events() const { return events_; }
  std::string recent() const {
    std::string s;
    for (const std::string& e : recent_) s += "  " + e + "\n";
    return s;
  }

 private:
  int pick(std::size_t n) { return static_cast<int>(rng_() % n); }
  void log(std::string event) {
    recent_.push_back(std::move(event));
    if (recent_.size() > 40) recent_.pop_front();
  }
  void type_char(char c) {
    log(std::string("char ") + std::to_string(static_cast<int>(c)));
    x_.type_key(static_cast<KeySym>(c));  // printable ASCII keysyms are the codes
  }
  // Mostly over the draw window, edges and a little beyond included;
  // otherwise anywhere on the screen, the bar window too.
  void move_somewhere() {
    if (pick(4) != 0) {
      const int x = pick(static_cast<std::size_t>(draw_w_) + 2) - 1;
      const int y = pick(static_cast<std::size_t>(draw_h_) + 2) - 1;
      log("move draw " + std::to_string(x) + "," + std::to_string(y));
      pointer_in_draw_ = x >= 0 && y >= 0 && x < draw_w_ && y < draw_h_;
      x_.move_pointer(draw_, x, y);
    } else {
      const int x = pick(1280), y = pick(1024);
      log("move screen " + std::to_string(x) + "," + std::to_string(y));
      // Not known to be over the draw window; counted as if it were, so
      // that max_particles stays an upper bound.
      pointer_in_draw_ = true;
      x_.move_pointer(x, y);
    }
  }
  void resize() {
    const int choice = pick(6);
    int w = 1, h = 1;
    if (choice == 1) {
      w = 1 + pick(8);
      h = 1 + pick(8);
    } else if (choice == 2) {
      w = 1;
      h = 1 + pick(1014);
    } else if (choice >= 3) {
      // Within the screen, so that the window stays whole.
      w = 1 + pick(1270);
      h = 1 + pick(1014);
    }
    if (pick(5) == 0) {
      log("resize bar " + std::to_string(w) + "x" + std::to_string(h));
      x_.resize(bar_, std::min(w, 450), std::min(h, 1014));
      return;
    }
    log("resize draw " + std::to_string(w) + "x" + std::to_string(h));
    x_.resize(draw_, w, h);
    draw_w_ = w;
    draw_h_ = h;
  }

  const xharness::x_session& x_;
  Window draw_, bar_;
  std::mt19937 rng_;
  int draw_w_ = 800, draw_h_ = 800;
  bool pointer_in_draw_ = false;
  long right_presses_ = 0;
  long events_ = 0;
  std::deque<std::string> recent_;
};

bool all_white(const xharness::image& img) {
  return img.width > 0 && std::all_of(img.pixels.begin(), img.pixels.end(),
                                      [](std::uint32_t p) { return p == xharness::white; });
}

// Where the panel's marker column, in which only the "*" of the chosen mode
// appears, has ink in the 300 by 200 bar window: the velocity rows lie in
// its upper half, the cursor attraction row in its lower half.
enum class marker { none, upper, lower, both };
marker marker_half(const xharness::x_session& x, Window bar) {
  const auto img = x.capture(bar);
  if (!img || img->width != 300 || img->height != 200) return marker::none;
  bool upper = false, lower = false;
  for (int y = 0; y < img->height; ++y)
    for (int x0 = 0; x0 < 9; ++x0)
      if (img->at(x0, y) == xharness::white) (y < 100 ? upper : lower) = true;
  return upper && lower ? marker::both
         : upper        ? marker::upper
         : lower        ? marker::lower
                        : marker::none;
}

TEST(long_run, random_input_leaves_the_program_alive_and_responsive) {
  const seconds length(env_number("QUARKWELL_LONGRUN_SECONDS", 40));
  const auto seed =
      static_cast<unsigned>(env_number("QUARKWELL_LONGRUN_SEED", std::random_device{}()));
  std::printf("long run: %lld s, QUARKWELL_LONGRUN_SEED=%u\n",
              static_cast<long long>(length.count()), seed);

  temp_dir dir;
  // Ctrl+S saves to the recording; the data folder is the test's anyway.
  setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
  // The session's log stays in the build folder when a check fails: replayed
  // without a display it gives the world the checks saw, and looked back in
  // it shows what the random input did.
  const std::string log =
      std::string(QUARKWELL_LONGRUN_LOGS) + "/longrun-" + std::to_string(seed) + ".qwl";
  const std::string err = dir.file("long.err");
  const std::string replay_hint = "; the session's log: " + log + " (quarkwell " + log + ")";
  xharness::x_session x;
  xharness::process app = x.launch(QUARKWELL_PATH, {"--record", log}, err);
  const Window draw = x.wait_window("Quarkwell", patience);
  const Window bar = x.wait_window("Tardomere", patience);
  ASSERT_NE(draw, None);
  ASSERT_NE(bar, None);
  // The first frame: the white ground.
  xharness::wait_until(
      [&] {
        const auto img = x.capture(draw);
        return img && img->width > 0 && img->at(0, 0) == xharness::white;
      },
      patience);

  random_input input(x, draw, bar, seed);
  // Memory is sampled twice a second. The first quarter of the run sets the
  // level (the GL allocates on its first frames and at each new window
  // size); the last quarter must stay near it.
  std::vector<long> rss;
  const auto start = steady::now();
  auto next_sample = start;
  while (steady::now() - start < length) {
    input.step();
    if (steady::now() >= next_sample) {
      next_sample += 500ms;
      ASSERT_TRUE(app.running()) << "the program ended during the run" << replay_hint
                                 << ".part; last events:\n"
                                 << input.recent();
      rss.push_back(rss_kib(app.pid()));
    }
    // Paced so that the program keeps up and its queue of events stays short.
    std::this_thread::sleep_for(2ms);
  }

  const bool settled = input.settle();
  std::printf("%ld random events, at most %ld particles\n", input.events(), input.max_particles());
  ASSERT_TRUE(app.running()) << replay_hint << ".part; last events:\n" << input.recent();
  EXPECT_TRUE(settled) << "Escape did not bring the session back live; the draw window's title: \""
                       << x.title(draw) << "\"" << replay_hint << "; last events:\n"
                       << input.recent();

  ASSERT_GE(rss.size(), 8u);
  const std::size_t quarter = rss.size() / 4;
  const long early = *std::max_element(rss.begin(), rss.begin() + quarter);
  const long late = *std::max_element(rss.end() - quarter, rss.end());
  std::printf("resident memory: %ld KiB early, %ld KiB late (max over each quarter); by tenths:",
              early, late);
  for (int i = 0; i <= 10; ++i) std::printf(" %ld", rss[(rss.size() - 1) * i / 10]);
  std::printf("\n");
  EXPECT_LE(late, early + std::max(early / 2, 64L * 1024)) << "memory kept growing";

  // Repaint: with every particle deleted the draw window turns white; a
  // right press then shows a new particle.
  x.move_pointer(draw, 790, 790);
  for (long i = 0; i < input.max_particles(); ++i) x.type_key(XK_d);
  EXPECT_TRUE(xharness::wait_until(
      [&] { return all_white(x.capture(draw).value_or(xharness::image{})); }, patience))
      << "the draw window did not turn white after deleting every particle; its title: \""
      << x.title(draw) << "\"" << replay_hint << "; last events:\n"
      << input.recent();
  x.move_pointer(draw, 400, 400);
  x.click(xharness::button_right);
  EXPECT_TRUE(xharness::wait_until(
      [&] {
        const auto img = x.capture(draw);
        return img && img->width > 0 && !all_white(*img);
      },
      patience))
      << "a right press showed no particle";

  // Keyboard: choosing another mode moves the panel's marker, and choosing
  // the first mode again puts it back.
  x.move_pointer(draw, 790, 790);
  for (auto [key, half] :
       {std::pair{XK_a, marker::lower}, {XK_v, marker::upper}, {XK_a, marker::lower}}) {
    x.type_key(key);
    EXPECT_TRUE(xharness::wait_until([&] { return marker_half(x, bar) == half; }, patience))
        << "the marker is not where key " << key << " puts it; the draw window's title: \""
        << x.title(draw) << "\"" << replay_hint;
  }

  x.close(draw);
  ASSERT_EQ(app.wait_exit(patience), 0) << "closing the draw window" << replay_hint;
  unsetenv("XDG_DATA_HOME");

  // The whole session, looked back in, undone and saved, replays to its end.
  const std::string printed = digest_in(text_of(err));
  ASSERT_NE(printed, "") << text_of(err);
  const run_result replayed = run_headless({"--replay", log, "--headless"});
  EXPECT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_EQ(digest_in(replayed.out), printed) << replay_hint;
  std::printf("the log replays to its digest %s: %s", printed.c_str(), replayed.out.c_str());
  if (HasFailure())
    std::printf("the session's log is kept%s\n", replay_hint.c_str());
  else
    std::remove(log.c_str());
}
}  // namespace
