// Real X input on the real program: mouse buttons, letter keys, arrows, the
// space bar and the cursor attraction, seen in the draw window's pixels.
#include "quarkwell_fixture.h"

namespace {

using scene_reader::disc;
using xharness::black;

// The disc centred within 2 pixels of (x, y), or null.
const disc* disc_at(const std::vector<disc>& discs, double x, double y) {
  for (const disc& d : discs)
    if (std::abs(d.cx - x) <= 2 && std::abs(d.cy - y) <= 2) return &d;
  return nullptr;
}

bool marked(const disc* d) { return d != nullptr && d->mark_width > 0; }
bool unmarked(const disc* d) { return d != nullptr && d->mark_width == 0; }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xff); }

// Centre of the window in pixels, as the disc finder reports it.
constexpr double mid = 399.5;

TEST_F(quarkwell_test, MouseKeysAndArrowsEditTheScene) {
  // The first particle falls; gravity to about zero, then the space bar puts
  // it back at the centre, at rest.
  ASSERT_GE(
      wait_discs([](const auto& ds) { return ds.size() == 1 && ds[0].cy > mid + 10; }).at(0).cy,
      mid + 10);
  stop_gravity();
  type(" ");
  // At rest there: each step below finds it at the centre again.
  std::vector<disc> ds =
      wait_discs([](const auto& d) { return d.size() == 1 && marked(disc_at(d, mid, mid)); });
  ASSERT_TRUE(marked(disc_at(ds, mid, mid))) << "space bar: back at the centre, still selected";

  // A right click creates a black disc at the pointer and selects it.
  point_at(200, 600);
  x_.click(xharness::button_right);
  ds = wait_discs([](const auto& d) { return d.size() == 2 && marked(disc_at(d, 199.5, 599.5)); });
  ASSERT_EQ(ds.size(), 2u);
  ASSERT_TRUE(marked(disc_at(ds, 199.5, 599.5))) << "new disc at the click, selected";
  EXPECT_EQ(disc_at(ds, 199.5, 599.5)->color, black);
  EXPECT_NEAR(disc_at(ds, 199.5, 599.5)->width, 56.6, 1.5);
  EXPECT_TRUE(unmarked(disc_at(ds, mid, mid))) << "the older one loses the mark";

  // A left click near the older particle selects it again.
  point_at(380, 390);
  x_.click(xharness::button_left);
  ds = wait_discs([](const auto& d) { return marked(disc_at(d, mid, mid)); });
  ASSERT_TRUE(marked(disc_at(ds, mid, mid)));
  EXPECT_TRUE(unmarked(disc_at(ds, 199.5, 599.5)));

  // The middle button and the wheel and further buttons do nothing, even
  // right next to the newer particle; "c" and two up arrows then raise the
  // charge of the selection, still the older particle, to 0.01: blue 0.3.
  point_at(205, 595);
  for (unsigned button : {xharness::button_middle, xharness::button_wheel_up,
                          xharness::button_wheel_down, 6u, 7u, 8u, 9u})
    x_.click(button);
  point_at(600, 700);
  type("c");
  press(XK_Up, 2);
  ds = wait_discs([](const auto& d) {
    const disc* p = disc_at(d, mid, mid);
    return p != nullptr && blue(p->color) > 0;
  });
  ASSERT_EQ(ds.size(), 2u) << "no particle from the other buttons";
  const disc* old = disc_at(ds, mid, mid);
  ASSERT_TRUE(marked(old)) << "the selection stayed with the older particle";
  // 0.3 of 255 is 76.5; the GL rounds it either way.
  EXPECT_EQ(old->color & 0xffff00, 0u);
  EXPECT_NEAR(blue(old->color), 76.5, 1.0);
  EXPECT_TRUE(unmarked(disc_at(ds, 199.5, 599.5)));
  EXPECT_EQ(disc_at(ds, 199.5, 599.5)->color, black);

  // "d" removes the selected particle; the newest remaining one is selected.
  type("d");
  ds = wait_discs([](const auto& d) { return d.size() == 1; });
  ASSERT_EQ(ds.size(), 1u);
  EXPECT_TRUE(marked(disc_at(ds, 199.5, 599.5)));

  // Upper-case letters choose no mode and run no command: after them the up
  // arrow still raises the charge (blue 0.15, 38 of 255) of the same particle,
  // which is neither deleted nor changed otherwise. "C" is left out, as it
  // would name the mode already chosen.
  type("VGMWFEADRZ");
  press(XK_Up);
  ds = wait_discs([](const auto& d) { return d.size() == 1 && blue(d[0].color) > 0; });
  ASSERT_EQ(ds.size(), 1u) << "\"D\" deleted nothing";
  ASSERT_TRUE(marked(disc_at(ds, 199.5, 599.5))) << "not moved, still selected";
  EXPECT_EQ(ds[0].color & 0xffff00, 0u);
  EXPECT_NEAR(blue(ds[0].color), 38.25, 1.0) << "the arrow still changes the charge";
  EXPECT_NEAR(ds[0].width, 56.6, 1.5) << "mass unchanged";

  // Cursor attraction: with "a" and the up arrow the particle is pulled
  // towards the pointer, here up and to the right along the diagonal.
  point_at(600, 200);
  type("a");
  press(XK_Up);
  ds = wait_discs(
      [](const auto& d) { return d.size() == 1 && d[0].cx > 199.5 + 30 && d[0].cy < 599.5 - 30; });
  ASSERT_EQ(ds.size(), 1u);
  const double dx = ds[0].cx - 199.5, dy = 599.5 - ds[0].cy;
  EXPECT_GT(dx, 30);
  EXPECT_GT(dy, 30);
  // Pulled from rest, it moves straight towards the target: both components
  // agree within 10 % and 2 pixels.
  EXPECT_NEAR(dx, dy, 0.1 * dx + 2);
}

}  // namespace
