#include "web/events.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "input/codes.h"
#include "web/output.h"

namespace {
constexpr const char* scene = "#quarkwell";

void (*taker)(const input_event&) = nullptr;
// GLUT hands a key to its callback with the pointer's position then.
int pointer_x = 0;
int pointer_y = 0;

// The characters GLUT's keyboard callback gets for keys the browser names.
// Tab, which the program ignores, is left to the browser: it takes the
// keyboard on from the scene to the page's controls.
struct named_key {
  const char* name;
  int character;
};
constexpr named_key named_keys[] = {
    {"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Delete", 127}};

struct named_special {
  const char* name;
  int code;
};
constexpr named_special specials[] = {{"ArrowLeft", key_left},   {"ArrowUp", key_up},
                                      {"ArrowRight", key_right}, {"ArrowDown", key_down},
                                      {"Home", key_home},        {"End", key_end}};

// The letters the program takes with Ctrl held (save, redo, undo); the
// browser keeps its shortcuts with the others.
constexpr const char* ctrl_letters = "syz";

// The event the key the browser names `key` makes, if any: a one-byte key
// is its character; with Ctrl, one of ctrl_letters is its control character,
// as GLUT gives it (Ctrl+Z is 26), but for Ctrl+Shift+Z, which is redo as
// Ctrl+Y is (the desktop's edge makes the same of it).
bool key_event(const char* key, bool ctrl, input_event& out) {
  out = input_event{input_kind::key, 0, 0, pointer_x, pointer_y};
  if (ctrl) {
    const int letter = std::strlen(key) == 1 ? std::tolower(static_cast<unsigned char>(key[0])) : 0;
    if (letter == 0 || std::strchr(ctrl_letters, letter) == nullptr) return false;
    out.code = key[0] == 'Z' ? 'y' & 0x1f : letter & 0x1f;
    return true;
  }
  if (std::strlen(key) == 1) {
    out.code = static_cast<unsigned char>(key[0]);
    return out.code < 128;
  }
  for (const named_key& k : named_keys)
    if (std::strcmp(key, k.name) == 0) {
      out.code = k.character;
      return true;
    }
  out.kind = input_kind::special;
  for (const named_special& k : specials)
    if (std::strcmp(key, k.name) == 0) {
      out.code = k.code;
      return true;
    }
  return false;
}

}  // namespace

std::string browser_key(const key_input& input, bool& ctrl) {
  ctrl = false;
  if (input.kind == input_kind::special) {
    for (const named_special& k : specials)
      if (k.code == input.code) return k.name;
    return "";
  }
  if (input.kind != input_kind::key) return "";
  for (const named_key& k : named_keys)
    if (k.character == input.code) return k.name;
  // The control characters of ctrl_letters: the letter with Ctrl held.
  if (input.code >= 1 && input.code <= 26) {
    const char letter = static_cast<char>('a' - 1 + input.code);
    ctrl = true;
    return std::strchr(ctrl_letters, letter) != nullptr ? std::string(1, letter) : "";
  }
  return std::string(1, static_cast<char>(input.code));
}

namespace {
EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*) {
  if (e->altKey || e->metaKey) return false;
  input_event ev;
  if (!key_event(e->key, e->ctrlKey, ev)) return false;
  taker(ev);
  // Handled: the arrows and the space bar do not scroll the page, nor does
  // Ctrl+S save it.
  return true;
}

// The pointer at (x, y) CSS pixels from the canvas's top-left, whole pixels
// as the browser gives a mouse's.
void note_pointer(double x, double y) {
  pointer_x = static_cast<int>(x);
  pointer_y = static_cast<int>(y);
}

// DOM numbers the left, middle and right buttons as GLUT does.
static_assert(button_left == 0 && button_middle == 1 && button_right == 2, "DOM mouse buttons");

void press(int button, int state) {
  taker(input_event{input_kind::press, button, state, pointer_x, pointer_y});
}
// GLUT's passive motion: with a button held the program is not told.
void motion(bool held) {
  if (!held) taker(input_event{input_kind::motion, 0, 0, pointer_x, pointer_y});
}

EM_BOOL on_button(int type, const EmscriptenMouseEvent* e, void*) {
  note_pointer(e->targetX, e->targetY);
  press(e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN ? state_down : state_up);
  // Not handled: a press still gives the canvas the keyboard focus.
  return false;
}

EM_BOOL on_motion(int, const EmscriptenMouseEvent* e, void*) {
  note_pointer(e->targetX, e->targetY);
  motion(e->buttons != 0);
  return false;
}

// A finger on the scene as the mouse it stands for: where it touches the
// pointer goes, and moving it is the pointer's motion; lifted soon where it
// touched, it is a left press (a tap selects); held there `hold_ms`, a right
// press (a new particle), released when it lifts. One finger at a time.
constexpr int hold_ms = 500;
// A finger that wanders further than this many CSS pixels is motion only.
constexpr double slop = 10;

struct finger_state {
  bool down = false;
  long id = 0;
  int x = 0, y = 0;    // where it is
  int x0 = 0, y0 = 0;  // where it touched
  bool held = false;   // holds the right button
  bool wandered = false;
  long timer = 0;
};
finger_state finger;

// The finger at (x, y) of the canvas: the pointer's motion there, unless it
// is outside the canvas, where the mouse would not be seen moving.
void follow(long x, long y, double width, double height) {
  finger.x = static_cast<int>(x);
  finger.y = static_cast<int>(y);
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  note_pointer(finger.x, finger.y);
  motion(finger.held);
}

void held_long_enough(void*) {
  finger.held = true;
  qw_finger(2, finger.x, finger.y, 0);
  press(button_right, state_down);
}

void lift(bool cancelled) {
  emscripten_clear_timeout(finger.timer);
  if (finger.held) {
    press(button_right, state_up);
  } else if (!finger.wandered && !cancelled) {
    press(button_left, state_down);
    press(button_left, state_up);
  }
  finger = finger_state{};
  qw_finger(0, 0, 0, 0);
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
  double width = 0, height = 0;
  emscripten_get_element_css_size(scene, &width, &height);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (finger.down) continue;
      finger.down = true;
      finger.id = t.identifier;
      follow(t.targetX, t.targetY, width, height);
      finger.x0 = finger.x;
      finger.y0 = finger.y;
      qw_finger(1, finger.x, finger.y, hold_ms);
      finger.timer = emscripten_set_timeout(held_long_enough, hold_ms, nullptr);
      continue;
    }
    if (!finger.down || t.identifier != finger.id) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      follow(t.targetX, t.targetY, width, height);
      if (!finger.held && !finger.wandered &&
          std::hypot(finger.x - finger.x0, finger.y - finger.y0) > slop) {
        finger.wandered = true;
        emscripten_clear_timeout(finger.timer);
        qw_finger(0, 0, 0, 0);
      }
    } else {
      // Lifted, or taken back by the browser: a held button is let go.
      lift(type == EMSCRIPTEN_EVENT_TOUCHCANCEL);
    }
  }
  // A touch on the scene is the page's alone: the browser makes no mouse
  // events, scrolling, zooming, menu or fling of it (a fling would swallow
  // the next tap on a button).
  return true;
}
}  // namespace

void listen_to_scene(void (*take)(const input_event&)) {
  taker = take;
  emscripten_set_keydown_callback(scene, nullptr, true, on_key);
  emscripten_set_mousedown_callback(scene, nullptr, true, on_button);
  emscripten_set_mouseup_callback(scene, nullptr, true, on_button);
  emscripten_set_mousemove_callback(scene, nullptr, true, on_motion);
  emscripten_set_touchstart_callback(scene, nullptr, true, on_touch);
  emscripten_set_touchmove_callback(scene, nullptr, true, on_touch);
  emscripten_set_touchend_callback(scene, nullptr, true, on_touch);
  emscripten_set_touchcancel_callback(scene, nullptr, true, on_touch);
}

void press_key(const char* key, bool ctrl) {
  input_event ev;
  if (key_event(key, ctrl, ev)) taker(ev);
}
