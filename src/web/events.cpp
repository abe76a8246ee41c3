#include "web/events.h"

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

// The event a key press makes, if any: a one-byte key is its character.
bool key_event(const EmscriptenKeyboardEvent& e, input_event& out) {
  out = input_event{input_kind::key, 0, 0, pointer_x, pointer_y};
  if (std::strlen(e.key) == 1) {
    out.code = static_cast<unsigned char>(e.key[0]);
    return out.code < 128;
  }
  for (const named_key& k : named_keys)
    if (std::strcmp(e.key, k.name) == 0) {
      out.code = k.character;
      return true;
    }
  out.kind = input_kind::special;
  for (const named_special& k : specials)
    if (std::strcmp(e.key, k.name) == 0) {
      out.code = k.code;
      return true;
    }
  return false;
}

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*) {
  // The browser keeps its own shortcuts.
  if (e->ctrlKey || e->altKey || e->metaKey) return false;
  input_event ev;
  if (!key_event(*e, ev)) return false;
  taker(ev);
  // Handled: the arrows and the space bar do not scroll the page.
  return true;
}

void note_pointer(const EmscriptenMouseEvent& e) {
  pointer_x = static_cast<int>(e.targetX);
  pointer_y = static_cast<int>(e.targetY);
}

// DOM numbers the left, middle and right buttons as GLUT does.
static_assert(button_left == 0 && button_middle == 1 && button_right == 2, "DOM mouse buttons");

EM_BOOL on_button(int type, const EmscriptenMouseEvent* e, void*) {
  note_pointer(*e);
  const int state = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? state_down : state_up;
  taker(input_event{input_kind::press, e->button, state, pointer_x, pointer_y});
  // Not handled: a press still gives the canvas the keyboard focus.
  return false;
}

EM_BOOL on_motion(int, const EmscriptenMouseEvent* e, void*) {
  note_pointer(*e);
  // GLUT's passive motion: with a button held the program is not told.
  if (e->buttons == 0) taker(input_event{input_kind::motion, 0, 0, pointer_x, pointer_y});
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
