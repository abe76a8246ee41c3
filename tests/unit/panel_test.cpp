#include "view/panel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "input/arrows.h"
#include "input/codes.h"
#include "input/keyboard.h"
#include "world/energy.h"
#include "world/quantities.h"
#include "world_fixture.h"

namespace {
class panel : public world {
 protected:
  void SetUp() override {
    world::SetUp();
    add(0, 0);  // the start-up particle
  }
  static std::vector<panel_item> items() {
    std::vector<panel_item> v;
    panel_items(v);
    return v;
  }
  static std::string shown(const panel_item& it) {
    return it.is_number ? whole_number_text(it.value) : it.text;
  }
  // What the value cell of component c of the quantity chosen by `key` shows.
  static std::string value(char key, int c = 0) {
    const int mode = mode_of(*quantity_for_key(static_cast<unsigned char>(key)));
    for (const panel_item& it : items())
      if (it.role == panel_role::value && it.mode == mode && it.component == c) return shown(it);
    return "(none)";
  }
  static std::string energy() {
    for (const panel_item& it : items())
      if (it.role == panel_role::energy_value) return shown(it);
    return "(none)";
  }
  // The value column, top to bottom, the total energy last.
  static std::vector<std::string> values() {
    std::vector<std::string> v;
    for (const panel_item& it : items())
      if (it.role == panel_role::value || it.role == panel_role::energy_value)
        v.push_back(shown(it));
    return v;
  }
  // The labels of the rows that carry the marker.
  static std::vector<std::string> marked() {
    std::vector<std::string> labels;
    for (const panel_item& it : items())
      if (it.role == panel_role::marker) labels.push_back(quantities[it.mode].label[it.component]);
    return labels;
  }
};

TEST_F(panel, starts_with_the_default_values) {
  EXPECT_EQ(values(),
            (std::vector<std::string>{"0", "0", "5", "0", "100", "0", "-5", "5", "0", "0", "0"}));
  EXPECT_EQ(marked(), (std::vector<std::string>{"x velocity:", "y velocity:"}));
}

TEST_F(panel, names_and_keys_stand_in_their_columns) {
  const struct {
    double x, y;
    const char* text;
  } want[] = {
      {-0.9, 0.833, "NAME"},
      {0.1, 0.833, "VALUE"},
      {0.5, 0.833, "KEY"},
      {-0.9, 0.666, "x velocity:"},
      {0.5, 0.666, "V"},
      {-0.9, 0.5, "y velocity:"},
      {-0.9, 0.333, "mass:"},
      {0.5, 0.333, "M"},
      {-0.9, 0.166, "charge:"},
      {0.5, 0.166, "C"},
      {-0.9, 0.0, "elacity:"},
      {0.5, 0.0, "E"},
      {-0.9, -0.166, "horiz gravity:"},
      {0.5, -0.166, "G"},
      {-0.9, -0.333, "vertical gravity:"},
      {-0.9, -0.5, "surface friction:"},
      {0.5, -0.5, "F"},
      {-0.9, -0.666, "wall friction:"},
      {0.5, -0.666, "W"},
      {-0.9, -0.833, "cursor attract:"},
      {0.5, -0.833, "A"},
      {-0.9, -1.0, "total energy:"},
  };
  // Places compared exactly: all 17 digits.
  const auto place = [](double x, double y, const char* text) {
    char at[64];
    std::snprintf(at, sizeof at, "%.17g@%.17g ", x, y);
    return at + std::string(text);
  };
  std::vector<std::string> texts;
  for (const panel_item& it : items())
    if (!it.is_number && it.role != panel_role::marker) texts.push_back(place(it.x, it.y, it.text));
  std::vector<std::string> expected;
  for (const auto& w : want) expected.push_back(place(w.x, w.y, w.text));
  EXPECT_EQ(texts, expected);
}

// Each mode marks its row (both rows for the pairs), and one arrow step
// moves the shown number by exactly one.
TEST_F(panel, marker_and_one_step_per_press) {
  const struct {
    char key;
    std::vector<std::string> marked;
    int up;  // the component Up changes
  } cases[] = {
      {'v', {"x velocity:", "y velocity:"}, 1},
      {'g', {"horiz gravity:", "vertical gravity:"}, 1},
      {'m', {"mass:"}, 0},
      {'c', {"charge:"}, 0},
      {'w', {"wall friction:"}, 0},
      {'f', {"surface friction:"}, 0},
      {'e', {"elacity:"}, 0},
      {'a', {"cursor attract:"}, 0},
  };
  for (const auto& c : cases) {
    keyPress(static_cast<unsigned char>(c.key), 0, 0);
    EXPECT_EQ(marked(), c.marked) << c.key;
    const int before = std::stoi(value(c.key, c.up));
    specKeyPress(key_up, 0, 0);
    EXPECT_EQ(std::stoi(value(c.key, c.up)), before + 1) << c.key;
  }
}

TEST(panel_number, rounds_half_up_and_guards_the_int_range) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {2.5, "3"},
      {-0.5, "0"},
      {-2.5, "-2"},
      {-0.51, "-1"},
      {4.999999, "5"},
      {-5.0000001, "-5"},
      {100, "100"},
      {2147483647.4, "2147483647"},
      {2147483646.5, "2147483647"},
      {2147483647.5, "-2147483648"},
      {-2147483648.4, "-2147483648"},
      {-2147483649.0, "-2147483648"},
      {1e300, "-2147483648"},
      {-1e300, "-2147483648"},
      {nan, "-2147483648"},
      {inf, "-2147483648"},
      {-inf, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(whole_number_text(c.value), c.text) << c.value;
}

// Twice the kinetic plus potential energy in the gravity field, unit masses.
TEST_F(panel, total_energy_of_particle_sets) {
  EXPECT_EQ(total_energy(), 0);  // at rest in the centre
  cur_particle->vel_x = 0.03;
  cur_particle->vel_y = -0.04;
  cur_particle->y = -0.5;
  const double one = 0.0025 + 2 * 0.0005 * -0.5;
  EXPECT_NEAR(total_energy(), one, 1e-15);
  add(0.2, 0.1).mass = 7;  // mass does not count
  acc_x = 0.0001;
  EXPECT_NEAR(total_energy(), 0.0025 - 0.0002 * 0 + 0.001 * -0.5 - 0.0002 * 0.2 + 0.001 * 0.1,
              1e-15);
  EXPECT_EQ(energy(), whole_number_text(total_energy() * 100000.0));
  particles.clear();
  cur_particle = nullptr;
  EXPECT_EQ(total_energy(), 0);
}

// With no particle the particle rows show a dash; the rest as usual.
TEST_F(panel, empty_list_shows_dashes_in_particle_rows) {
  keyPress('d', 0, 0);
  keyPress('m', 0, 0);
  EXPECT_EQ(values(),
            (std::vector<std::string>{"-", "-", "-", "-", "-", "0", "-5", "5", "0", "0", "0"}));
  EXPECT_EQ(marked(), (std::vector<std::string>{"mass:"}));
}
}  // namespace

// The table of quantities gives each mode its own letter, the one the mode's
// name gives, and fills each of the panel's rows between the header and the
// total energy exactly once: rows 1 to 10.
TEST(quantity_table, modes_letters_and_rows_are_each_used_once) {
  const struct {
    int mode;
    unsigned char key;
  } named[] = {{mode_velocity, 'v'}, {mode_gravity, 'g'},       {mode_mass, 'm'},
               {mode_charge, 'c'},   {mode_wall_friction, 'w'}, {mode_drag, 'f'},
               {mode_elacity, 'e'},  {mode_cursor_attract, 'a'}};
  for (const auto& n : named) EXPECT_EQ(quantities[n.mode].key, n.key) << n.mode;
  EXPECT_EQ(panel_energy_row(), 11);
  std::vector<int> row_uses(panel_energy_row() + 1, 0);
  std::string letters;
  for (const quantity& q : quantities) {
    EXPECT_EQ(quantity_for_key(q.key), &q);
    EXPECT_EQ(letters.find(static_cast<char>(q.key)), std::string::npos) << q.key;
    letters += static_cast<char>(q.key);
    for (int c = 0; c < q.components; ++c) ++row_uses[q.row[c]];
  }
  EXPECT_EQ(row_uses, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
}
