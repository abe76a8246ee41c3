// The control panel read back from the bar window's pixels, cell by cell.
#include <regex>

#include "quarkwell_fixture.h"

namespace {

using panel_reader::table;
using rows = std::vector<std::string>;

const rows names = {"NAME",           "x velocity:",       "y velocity:",
                    "mass:",          "charge:",           "elacity:",
                    "horiz gravity:", "vertical gravity:", "surface friction:",
                    "wall friction:", "cursor attract:",   "total energy:"};
const rows keys = {"KEY", "V", "", "M", "C", "E", "G", "", "F", "W", "A", ""};

rows column(const std::array<std::string, panel_reader::row_count>& c) {
  return {c.begin(), c.end()};
}

// The marker column: "*" on the given rows, blank elsewhere.
rows marker_on(std::initializer_list<int> marked) {
  rows m(panel_reader::row_count);
  for (int r : marked) m[r] = "*";
  return m;
}

bool whole_number(const std::string& s) { return std::regex_match(s, std::regex("-?[0-9]+")); }

TEST_F(quarkwell_test, PanelShowsEveryQuantityAtStart) {
  const table t = wait_table([](const table& t) { return column(t.name) == names; });
  EXPECT_EQ(column(t.name), names);
  EXPECT_EQ(column(t.key), keys);
  EXPECT_EQ(column(t.marker), marker_on({1, 2})) << "velocity is the first mode";
  EXPECT_EQ(t.value[0], "VALUE");
  // The falling particle changes its y velocity (row 2) and the total
  // energy (row 11) from the first ticks on; the other rows are fixed.
  const rows fixed = {"0", "5", "0", "100", "0", "-5", "5", "0", "0"};
  EXPECT_EQ(rows({t.value[1], t.value[3], t.value[4], t.value[5], t.value[6], t.value[7],
                  t.value[8], t.value[9], t.value[10]}),
            fixed);
  EXPECT_TRUE(whole_number(t.value[2])) << t.value[2];
  EXPECT_TRUE(whole_number(t.value[11])) << t.value[11];
}

TEST_F(quarkwell_test, PanelFollowsGravityMassAndTheEmptyList) {
  // Gravity to about zero (-2.7e-20 shows as 0) and "r" to stop the
  // particle: every row then holds still.
  stop_gravity();
  type("r");
  const rows still = {"VALUE", "0", "0", "5", "0", "100", "0", "0", "5", "0", "0", "0"};
  table t = wait_table([&](const table& t) { return column(t.value) == still; });
  EXPECT_EQ(column(t.value), still);
  EXPECT_EQ(column(t.marker), marker_on({6, 7})) << "gravity rows";

  // "m" and one down arrow: mass 0.004, shown in steps of 0.001.
  type("m");
  press(XK_Down);
  rows lighter = still;
  lighter[3] = "4";
  t = wait_table([&](const table& t) { return column(t.value) == lighter; });
  EXPECT_EQ(column(t.value), lighter);
  EXPECT_EQ(column(t.marker), marker_on({3})) << "mass row";

  // "d" on the only particle: the particle rows show "-", the rest as before.
  type("d");
  const rows empty = {"VALUE", "-", "-", "-", "-", "-", "0", "0", "5", "0", "0", "0"};
  t = wait_table([&](const table& t) { return column(t.value) == empty; });
  EXPECT_EQ(column(t.value), empty);
  EXPECT_EQ(column(t.name), names);
  EXPECT_EQ(column(t.key), keys);
  EXPECT_EQ(column(t.marker), marker_on({3}));
}

}  // namespace
