// The table of keys: what each key does in each scope, and the names the
// help gives them.
#include "input/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "input/codes.h"

namespace {
// The same key or press in two rows of one scope would leave which one
// acts to the order of the rows.
TEST(keys, no_input_has_two_rows_in_one_scope) {
  // Holds scope, kind and code of each input met so far. The kind is part of the entry because
  // codes of different kinds may coincide, and the scope because one key may have a row in each
  // scope.
  std::set<std::pair<int, std::pair<int, int>>> seen;
  for (const key_row& row : key_rows) {
    // These two are assertions, not expectations: the loop below indexes row.inputs up to
    // row.count, so a count beyond max_row_inputs has to end the test before it is used.
    ASSERT_GE(row.count, 1u) << row.effect;
    ASSERT_LE(row.count, max_row_inputs) << row.effect;
    for (std::size_t i = 0; i < row.count; ++i) {
      const key_input& in = row.inputs[i];
      // insert returns false in its second member when the entry is already there, so the repeated
      // row is the one reported.
      EXPECT_TRUE(
          seen.insert({static_cast<int>(row.scope), {static_cast<int>(in.kind), in.code}}).second)
          << input_name(in) << " twice in one scope";
      // Only the session's own rows act on their own; the world's rows
      // say what the world's handlers do.
      EXPECT_EQ(row.scope == key_scope::live, in.action == key_action::world) << input_name(in);
    }
  }
}

// The same event is looked up with and without a replay running: Ctrl+Z gives undo live but
// input_before in a replay. An input the session has no action of its own for gives
// key_action::world, in a replay too, as the modifier and the left press show.
TEST(keys, a_key_does_what_its_scope_says) {
  // Both helpers fill the state with 0 and the pointer position with 3, 4; only the kind and the
  // code differ between the key cases.
  const auto key = [](int code) { return input_event{input_kind::key, code, 0, 3, 4}; };
  const auto special = [](int code) { return input_event{input_kind::special, code, 0, 3, 4}; };
  const struct {
    const char* what;
    input_event event;
    // Selects the scope: false for the live session, true for a replay.
    bool replaying;
    key_action want;
  } cases[] = {
      {"Ctrl+Z live undoes", key(key_ctrl_z), false, key_action::undo},
      {"Ctrl+Z in a replay goes to the input before", key(key_ctrl_z), true,
       key_action::input_before},
      {"Ctrl+Y live redoes", key(key_ctrl_y), false, key_action::redo},
      {"Ctrl+Y in a replay goes to the input after", key(key_ctrl_y), true,
       key_action::input_after},
      {"Ctrl+S saves live", key(key_ctrl_s), false, key_action::save},
      {"Ctrl+S saves in a replay", key(key_ctrl_s), true, key_action::save},
      {"Backspace looks back live", key(key_backspace), false, key_action::look_back},
      {"Backspace in a replay", key(key_backspace), true, key_action::look_back},
      {"Escape live is the program's, not recorded", key(key_escape), false, key_action::to_latest},
      {"Escape in a replay", key(key_escape), true, key_action::to_latest},
      {"space live is the world's reset", key(' '), false, key_action::world},
      {"space in a replay pauses", key(' '), true, key_action::pause},
      {"Return live is the world's", key(key_return), false, key_action::world},
      {"Return in a replay takes over", key(key_return), true, key_action::take_over},
      {"a letter live", key('d'), false, key_action::world},
      {"Right live steps the quantity", special(key_right), false, key_action::world},
      {"Right in a replay", special(key_right), true, key_action::step_forward},
      {"Left in a replay", special(key_left), true, key_action::step_back},
      {"Up in a replay", special(key_up), true, key_action::faster},
      {"Down in a replay", special(key_down), true, key_action::slower},
      {"Home in a replay", special(key_home), true, key_action::to_start},
      {"End in a replay", special(key_end), true, key_action::to_end},
      {"a modifier in a replay", special(key_first_modifier), true, key_action::world},
      {"a press in a replay",
       {input_kind::press, button_left, state_down, 3, 4},
       true,
       key_action::world},
      // A press's button code is not a key's: button 2 is not Ctrl+B's 2.
      {"a right press live",
       {input_kind::press, button_right, state_down, 3, 4},
       false,
       key_action::world},
  };
  for (const auto& c : cases) EXPECT_EQ(own_key_action(c.event, c.replaying), c.want) << c.what;
}

// A printable key is named by its character, except the space, which would be invisible in the
// help. Backspace, Return and Escape go by their own names, not by the Ctrl+letter form that
// Ctrl+Z and Ctrl+S have.
TEST(keys, names_are_those_the_help_gives) {
  const struct {
    key_input input;
    const char* name;
  } cases[] = {
      {{input_kind::key, ' ', key_action::world}, "space"},
      {{input_kind::key, 'v', key_action::world}, "v"},
      {{input_kind::key, key_ctrl_z, key_action::undo}, "Ctrl+Z"},
      {{input_kind::key, key_ctrl_s, key_action::save}, "Ctrl+S"},
      {{input_kind::key, key_backspace, key_action::look_back}, "Backspace"},
      {{input_kind::key, key_return, key_action::take_over}, "Return"},
      {{input_kind::key, key_escape, key_action::to_latest}, "Escape"},
      {{input_kind::special, key_home, key_action::to_start}, "Home"},
      {{input_kind::press, button_right, key_action::world}, "right press"},
      {{input_kind::motion, 0, key_action::world}, "pointer motion"},
  };
  for (const auto& c : cases) EXPECT_EQ(input_name(c.input), c.name);
  // The labels are gathered from the whole table, so the test does not depend on the order of its
  // rows. Equal labels fold into one entry, hence a count of 1 means that at least one row has
  // that label.
  std::set<std::string> labels;
  for (const key_row& row : key_rows) labels.insert(row_label(row));
  for (const char* label : {"v g m c w f e a", "arrow keys", "Right, Left", "Ctrl+Z, Ctrl+Y"})
    EXPECT_EQ(labels.count(label), 1u) << label;
}

// Every world key gets a button in the page, named by its caption; the
// arrows' own names say what they are.
TEST(keys, every_world_key_has_a_caption_for_its_button) {
  // The scope is tested in the inner condition, so a row of another scope runs no iteration at
  // all.
  for (const key_row& row : key_rows)
    for (std::size_t i = 0; i < row.count && row.scope == key_scope::live; ++i) {
      const key_input& in = row.inputs[i];
      // The equality checks both directions: a live input of kind key must have a caption, and a
      // live input of another kind, such as an arrow or a press, must have a null one.
      EXPECT_EQ(input_caption(in) != nullptr, in.kind == input_kind::key) << input_name(in);
    }
}
}  // namespace
