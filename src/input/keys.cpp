/*
 * Turns the rows of key_rows into text for people and into actions for the session. row_label
 * joins the names that input_name gives, and own_key_action searches the same rows through
 * action_in, by scope, kind and code. Nothing here keeps state between calls.
 */
#include "input/keys.h"

const char* scope_heading(key_scope scope) {
  switch (scope) {
    case key_scope::live: return "Keys and mouse, in the window \"Quarkwell\":";
    case key_scope::replay: return "While a replay plays, the keys steer it instead:";
    case key_scope::time: return "Time, in a live session:";
  }
  return "";
}

std::string input_name(const key_input& input) {
  switch (input.kind) {
    case input_kind::key:
      // The named keys come before the Ctrl rule because Backspace (8) and Return (13) also lie in
      // 1 to 26 and would read "Ctrl+H" and "Ctrl+M". For 26, '@' + 26 is 'Z'.
      switch (input.code) {
        case ' ': return "space";
        case key_backspace: return "Backspace";
        case key_escape: return "Escape";
        case key_return: return "Return";
        default: break;
      }
      // The control characters 1 to 26 are the letters with Ctrl held.
      if (input.code >= 1 && input.code <= 26) return "Ctrl+" + std::string(1, '@' + input.code);
      return std::string(1, static_cast<char>(input.code));
    case input_kind::special:
      switch (input.code) {
        case key_left: return "Left";
        case key_up: return "Up";
        case key_right: return "Right";
        case key_down: return "Down";
        case key_home: return "Home";
        case key_end: return "End";
        default: return "special key " + std::to_string(input.code);
      }
    case input_kind::press: return input.code == button_left ? "left press" : "right press";
    case input_kind::motion: return "pointer motion";
  }
  return "";
}

std::string row_label(const key_row& row) {
  if (row.label != nullptr) return row.label;
  std::string label;
  for (std::size_t i = 0; i < row.count; ++i) {
    const std::string name = input_name(row.inputs[i]);
    // The name about to be added picks the separator, by its length.
    if (i > 0) label += name.size() == 1 ? " " : ", ";
    label += name;
  }
  return label;
}

const char* input_caption(const key_input& input) {
  // Codes overlap between kinds: key_left is 100, which is also 'd', so without this test the Left
  // arrow would be captioned "delete".
  if (input.kind != input_kind::key) return nullptr;
  switch (input.code) {
    case 'v': return "velocity";
    case 'g': return "gravity";
    case 'm': return "mass";
    case 'c': return "charge";
    case 'w': return "wall friction";
    case 'f': return "surface friction";
    case 'e': return "elacity";
    case 'a': return "cursor attraction";
    case ' ': return "reset";
    case 'd': return "delete";
    case 'r': return "stop all";
    case 'z': return "copy to all";
    default: return nullptr;
  }
}

namespace {
// The action of `e` in the rows of `scope`, if they hold it.
bool action_in(key_scope scope, const input_event& e, key_action& action) {
  for (const key_row& row : key_rows) {
    if (row.scope != scope) continue;
    // Places past count are zero, which would read as character key 0, so they are not compared.
    for (std::size_t i = 0; i < row.count; ++i)
      if (row.inputs[i].kind == e.kind && row.inputs[i].code == e.code) {
        action = row.inputs[i].action;
        return true;
      }
  }
  // Without a match, action keeps the value the caller gave it.
  return false;
}
}  // namespace

key_action own_key_action(const input_event& e, bool replaying) {
  // Presses and motions are never the session's own; a replay drops them.
  if (e.kind != input_kind::key && e.kind != input_kind::special) return key_action::world;
  key_action action = key_action::world;
  // The replay's rows go first: Ctrl+Z is input_before here but undo live, while Backspace, absent
  // from them, falls through to look_back.
  if (replaying && action_in(key_scope::replay, e, action)) return action;
  action_in(key_scope::time, e, action);
  return action;
}
