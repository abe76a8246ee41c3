#include "web/events.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "input/codes.h"

namespace {
constexpr const char* scene = "#quarkwell";

void (*taker)(const input_event&) = nullptr;
// GLUT hands a key to its callback with the pointer's position then.
int pointer_x = 0;
int pointer_y = 0;

// The characters GLUT's keyboard callback gets for keys the browser names.
struct named_key {
  const char* name;
  int character;
};
constexpr named_key named_keys[] = {
    {"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9}, {"Delete", 127}};

struct named_special {
  const char* name;
  int code;
};
constexpr named_special specials[] = {{"ArrowLeft", key_left},   {"ArrowUp", key_up},
                                      {"ArrowRight", key_right}, {"ArrowDown", key_down},
                                      {"Home", key_home},        {"End", key_end}};

// The event the key the browser names `key` makes, if any: a one-byte key
// is its character.
bool key_event(const char* key, input_event& out) {
  out = input_event{input_kind::key, 0, 0, pointer_x, pointer_y};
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

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*) {
  // The browser keeps its own shortcuts.
  if (e->ctrlKey || e->altKey || e->metaKey) return false;
  input_event ev;
  if (!key_event(e->key, ev)) return false;
  taker(ev);
  // Handled: the arrows and the space bar do not scroll the page.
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
}  // namespace

void listen_to_scene(void (*take)(const input_event&)) {
  taker = take;
  emscripten_set_keydown_callback(scene, nullptr, true, on_key);
  emscripten_set_mousedown_callback(scene, nullptr, true, on_button);
  emscripten_set_mouseup_callback(scene, nullptr, true, on_button);
  emscripten_set_mousemove_callback(scene, nullptr, true, on_motion);
}

extern "C" {
// The page's buttons for the keys: the event of the key the browser names
// `key`, as if pressed on the scene now.
EMSCRIPTEN_KEEPALIVE void web_key(const char* key) {
  input_event ev;
  if (key_event(key, ev)) taker(ev);
}

// A finger on the scene as the mouse it stands for (touch.js), at (x, y)
// from the canvas's top-left: a button's press or release, and a move,
// with `held` when it holds a button.
EMSCRIPTEN_KEEPALIVE void web_touch_press(int button, int state, double x, double y) {
  note_pointer(x, y);
  press(button, state);
}
EMSCRIPTEN_KEEPALIVE void web_touch_move(double x, double y, int held) {
  note_pointer(x, y);
  motion(held != 0);
}
}
