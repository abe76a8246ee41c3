#include "quarkwell_fixture.h"

#include <cstdlib>

void quarkwell_test::SetUp() {
  // QUARKWELL_BINARY runs the tests against another copy of the program,
  // such as the one in the Debian package.
  const char* binary = std::getenv("QUARKWELL_BINARY");
  app_ = x_.launch(binary && *binary ? binary : QUARKWELL_PATH, args_, stderr_path_);
  // A replay shows where it is in the title.
  draw_ = x_.wait_window_prefix("Quarkwell", patience);
  bar_ = x_.wait_window("Tardomere", patience);
  ASSERT_NE(draw_, None) << "no window titled Quarkwell";
  ASSERT_NE(bar_, None) << "no window titled Tardomere";
  // The windows are mapped before their first frame: wait for the white
  // ground. Not asserted here; the tests look at the pixels themselves.
  xharness::wait_until(
      [&] {
        const xharness::image s = scene();
        return s.width > 0 && s.at(0, 0) == xharness::white;
      },
      patience);
  // Without a window manager the keyboard follows the pointer.
  point_at(790, 790);
}

void quarkwell_test::TearDown() {
  if (app_.running()) {
    EXPECT_EQ(x_.errors(), 0) << "X requests failed while both windows were up";
  }
}

xharness::image quarkwell_test::scene() const {
  return x_.capture(draw_).value_or(xharness::image{});
}

xharness::image quarkwell_test::bar_pixels() const {
  return x_.capture(bar_).value_or(xharness::image{});
}

std::vector<scene_reader::disc> quarkwell_test::wait_discs(
    const std::function<bool(const std::vector<scene_reader::disc>&)>& done,
    milliseconds limit) const {
  std::vector<scene_reader::disc> discs;
  xharness::wait_until(
      [&] {
        discs = scene_reader::find_discs(scene());
        return done(discs);
      },
      limit);
  return discs;
}

panel_reader::table quarkwell_test::wait_table(
    const std::function<bool(const panel_reader::table&)>& done, milliseconds limit) {
  if (!glyphs_) glyphs_ = panel_reader::glyphs::capture(x_, GLYPH_PROBE_PATH, patience);
  panel_reader::table t;
  xharness::wait_until(
      [&] {
        const xharness::image img = bar_pixels();
        if (img.width == 0) return false;
        t = panel_reader::read_table(*glyphs_, img);
        return done(t);
      },
      limit);
  return t;
}

namespace {
// Whether the draw window still shows the time strip of a replay: its dark
// ground in the bottom left corner, where the bar leaves it bare.
bool shows_time_strip(const xharness::image& img) {
  if (img.width < 2 || img.height < 2) return false;
  const std::uint32_t p = img.at(1, img.height - 2);
  const auto near = [](std::uint32_t c, int want) {
    const int v = static_cast<int>(c & 0xff);
    return v >= want - 3 && v <= want + 3;
  };
  return near(p >> 16, 33) && near(p >> 8, 36) && near(p, 43);
}
}  // namespace

// Live again ("Quarkwell"), the title comes before the frame: the wait goes
// on until the frame without the time strip is there too.
::testing::AssertionResult quarkwell_test::title_becomes(const std::string& want) const {
  std::string now;
  if (xharness::wait_until(
          [&] {
            return (now = x_.title(draw_)) == want &&
                   (want != "Quarkwell" || !shows_time_strip(scene()));
          },
          patience))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the title is '" << now << "', not '" << want << "', or the time strip is still drawn";
}

::testing::AssertionResult quarkwell_test::ends_paused() const {
  std::string now;
  if (xharness::wait_until(
          [&] {
            now = x_.title(draw_);
            return now.size() > 8 && now.compare(now.size() - 8, 8, ", paused") == 0;
          },
          patience))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not paused: '" << now << "'";
}

void quarkwell_test::press(KeySym sym, int times) const {
  for (int i = 0; i < times; ++i) x_.type_key(sym);
}

void quarkwell_test::stop_gravity() const {
  type("g");
  press(XK_Up, 5);
}
