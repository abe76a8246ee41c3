// A fresh X server with the real program on it, both windows up, for each
// test; helpers to look at the scene and the panel and to type into the
// draw window.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "panel_reader.h"
#include "scene_reader.h"
#include "x_session.h"

using std::chrono::milliseconds;
using std::chrono::seconds;
using xharness::patience;

class quarkwell_test : public ::testing::Test {
 protected:
  // Launches the program with args_, its standard error to stderr_path_ if
  // set, and waits for both windows and the first frame; the pointer is then
  // over the draw window, which has the keyboard.
  void SetUp() override;
  // While the program still runs its windows are there, so no request of
  // the test may have failed.
  void TearDown() override;

  // The draw window's pixels; an empty image if it is gone.
  xharness::image scene() const;
  xharness::image bar_pixels() const;

  // Polls the scene until `done` holds for its discs or `limit` has passed;
  // returns the discs last seen, for the caller's assertions.
  std::vector<scene_reader::disc> wait_discs(
      const std::function<bool(const std::vector<scene_reader::disc>&)>& done,
      milliseconds limit = patience) const;

  // The same for the panel table; the glyphs are captured on first use.
  panel_reader::table wait_table(const std::function<bool(const panel_reader::table&)>& done,
                                 milliseconds limit = patience);

  // Waits until the draw window's title is `want`, or ends in ", paused".
  ::testing::AssertionResult title_becomes(const std::string& want) const;
  ::testing::AssertionResult ends_paused() const;

  // Moves the pointer to pixel (x, y) of the draw window.
  void point_at(int x, int y) const { x_.move_pointer(draw_, x, y); }
  // Types `text` into the draw window (the pointer must be over it).
  void type(const std::string& text) const { x_.type_text(text); }
  void press(KeySym sym, int times = 1) const;
  // Gravity to about zero: "g" and five presses of the up arrow, which leave
  // -2.7e-20 world units per tick squared. Leaves the gravity mode chosen.
  void stop_gravity() const;

  // What SetUp launches the program with; a derived fixture sets them first.
  std::vector<std::string> args_;
  std::string stderr_path_;

  xharness::x_session x_;
  xharness::process app_;
  Window draw_ = None;
  Window bar_ = None;

 private:
  std::optional<panel_reader::glyphs> glyphs_;
};
