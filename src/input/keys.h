// Every input of the draw window that does something, in one table: its
// codes, its name, what it does and in which scope of the session. The
// help, the manual page and the page's help are written from it, and the
// session takes its own keys (the replay's and time's) from it.
// The world's handlers (keyPress, specKeyPress, click, glide) keep their
// own dispatch; their rows say what they do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "input/codes.h"
#include "input/event.h"
#include "world/quantities.h"

// The scopes, each a list of its own in the help.
enum class key_scope : std::uint8_t {
  live,    // the world's keys and mouse
  replay,  // while a replay plays: the keys steer it
  time,    // in any scope: look back, undo, redo, save
};

enum class key_action : std::uint8_t {
  world,  // the world's own handlers', recorded as input
  pause,  // pause and resume
  step_forward,
  step_back,
  faster,
  slower,
  to_start,
  to_end,
  input_before,
  input_after,
  take_over,
  to_latest,  // the log's end, live, nothing dropped
  look_back,
  undo,
  redo,
  save,
};

struct key_input {
  input_kind kind;
  int code;  // as input_event's
  key_action action;
};

constexpr std::size_t max_row_inputs = 8;

struct key_row {
  key_scope scope;
  std::size_t count;
  key_input inputs[max_row_inputs];
  const char* label;  // null: the names of the inputs
  const char* effect;
};

namespace key_table_rows {
constexpr key_input key(int code, key_action a = key_action::world) {
  return {input_kind::key, code, a};
}
constexpr key_input special(int code, key_action a = key_action::world) {
  return {input_kind::special, code, a};
}
// The letters that choose the arrow keys' quantity: the quantities' own.
constexpr key_row quantity_letters() {
  key_row r{key_scope::live,
            quantity_count,
            {},
            nullptr,
            "the arrow keys change: velocity, gravity, mass, charge, wall friction, surface "
            "friction, elacity, cursor attraction"};
  for (int i = 0; i < quantity_count; ++i) r.inputs[i] = key(quantities[i].key);
  return r;
}
static_assert(quantity_count <= static_cast<int>(max_row_inputs));
}  // namespace key_table_rows

// In help order: each scope's rows together, live, replay, time.
inline constexpr key_row key_rows[] = {
    {key_scope::live,
     1,
     {{input_kind::press, button_right, key_action::world}},
     nullptr,
     "new particle at the pointer, selected"},
    {key_scope::live,
     1,
     {{input_kind::press, button_left, key_action::world}},
     nullptr,
     "selects the particle nearest to the pointer"},
    {key_scope::live,
     1,
     {{input_kind::motion, 0, key_action::world}},
     nullptr,
     "target of the cursor attraction"},
    key_table_rows::quantity_letters(),
    {key_scope::live,
     4,
     {key_table_rows::special(key_left), key_table_rows::special(key_up),
      key_table_rows::special(key_down), key_table_rows::special(key_right)},
     "arrow keys",
     "step the chosen quantity; for velocity and gravity left/right change x, up/down y"},
    {key_scope::live,
     1,
     {key_table_rows::key(' ')},
     nullptr,
     "resets the selected particle to the centre, at rest, with default values"},
    {key_scope::live,
     1,
     {key_table_rows::key('d')},
     nullptr,
     "deletes the selected particle and selects the newest one left"},
    {key_scope::live, 1, {key_table_rows::key('r')}, nullptr, "stops every particle"},
    {key_scope::live,
     1,
     {key_table_rows::key('z')},
     nullptr,
     "gives every particle the selected particle's mass, charge and elacity"},

    {key_scope::replay,
     1,
     {key_table_rows::key(' ', key_action::pause)},
     nullptr,
     "pause and resume"},
    {key_scope::replay,
     2,
     {key_table_rows::special(key_right, key_action::step_forward),
      key_table_rows::special(key_left, key_action::step_back)},
     nullptr,
     "one tick forward, one tick back (pausing first)"},
    {key_scope::replay,
     2,
     {key_table_rows::special(key_up, key_action::faster),
      key_table_rows::special(key_down, key_action::slower)},
     nullptr,
     "twice and half the speed, 1/8 to 8 times the recorded pace"},
    {key_scope::replay,
     2,
     {key_table_rows::special(key_home, key_action::to_start),
      key_table_rows::special(key_end, key_action::to_end)},
     nullptr,
     "the start and the end of the log (space there goes on live)"},
    {key_scope::replay,
     2,
     {key_table_rows::key(key_ctrl_z, key_action::input_before),
      key_table_rows::key(key_ctrl_y, key_action::input_after)},
     nullptr,
     "the input before, the input after"},
    {key_scope::replay,
     1,
     {key_table_rows::key(key_return, key_action::take_over)},
     nullptr,
     "take over: the world as it is now is yours, live"},
    {key_scope::replay,
     1,
     {key_table_rows::key(key_escape, key_action::to_latest)},
     nullptr,
     "the end of the log, live, nothing dropped"},

    {key_scope::time,
     1,
     {key_table_rows::key(key_backspace, key_action::look_back)},
     nullptr,
     "look back: the session becomes a paused replay of itself"},
    {key_scope::time,
     1,
     {key_table_rows::key(key_escape, key_action::to_latest)},
     nullptr,
     "back to the latest tick, live, nothing dropped"},
    {key_scope::time,
     1,
     {key_table_rows::key(key_ctrl_z, key_action::undo)},
     nullptr,
     "undo: back to just before the latest key, press or take-over, live"},
    {key_scope::time,
     1,
     {key_table_rows::key(key_ctrl_y, key_action::redo)},
     nullptr,
     "redo what the last undo dropped, while nothing was input since (Ctrl+Shift+Z too)"},
    {key_scope::time,
     1,
     {key_table_rows::key(key_ctrl_s, key_action::save)},
     nullptr,
     "save the session so far, to the --record file or else to ~/.local/share/quarkwell/ (or "
     "$XDG_DATA_HOME/quarkwell/)"},
};

// The line that heads a scope's rows in the help.
const char* scope_heading(key_scope scope);
// "space", "Backspace", "Ctrl+Z", "Left", "right press", "pointer motion", "v".
std::string input_name(const key_input& input);
// The row's label, or its inputs' names: letters apart by a space, other
// names by a comma ("v g m c w f e a", "Right, Left").
std::string row_label(const key_row& row);

// A few words for a world key's button where there is no keyboard
// ("velocity", "reset"); null where its name says it all (the arrows).
const char* input_caption(const key_input& input);

// What `e` does as the session's own key: while a replay plays, the replay's
// rows and then time's; live, time's. key_action::world for every other
// input, which goes to the world's handlers live.
key_action own_key_action(const input_event& e, bool replaying);
