#include "world/frame_due.h"

#include <gtest/gtest.h>

#include <functional>

#include "input/arrows.h"
#include "input/codes.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "world/tick.h"
#include "world_fixture.h"

namespace {

class frames : public world {
 protected:
  void SetUp() override {
    world::SetUp();
    add(0, 0);
  }
  // The window system's loop until it would sleep: while the program wants
  // idle frames it draws one whenever it is free, as freeglut calls its idle
  // callback. Returns how many it drew; stops at 10, which no case reaches.
  static int idle_frames_drawn() {
    int n = 0;
    while (fake_host::idle_frames && n < 10) {
      ++n;
      frame_drawn();
    }
    return n;
  }
};

TEST_F(frames, nothing_new_draws_nothing_and_the_loop_sleeps) {
  EXPECT_FALSE(frame_due());
  EXPECT_FALSE(fake_host::idle_frames);
  EXPECT_EQ(idle_frames_drawn(), 0);
}

TEST_F(frames, a_tick_draws_one_frame) {
  instant(0);
  EXPECT_TRUE(frame_due());
  EXPECT_TRUE(fake_host::idle_frames);
  EXPECT_EQ(idle_frames_drawn(), 1);
  EXPECT_FALSE(frame_due());
  EXPECT_EQ(idle_frames_drawn(), 0) << "nothing new after the frame";
  instant(0);
  EXPECT_EQ(idle_frames_drawn(), 1) << "the next tick, the next frame";
}

TEST_F(frames, ticks_and_input_before_the_loop_is_free_share_one_frame) {
  instant(0);
  keyPress('m', 0, 0);
  specKeyPress(key_up, 0, 0);
  instant(0);
  EXPECT_EQ(idle_frames_drawn(), 1);
}

// The bar window's display callback, run when it is exposed, mapped or
// resized, is want_frame itself: the bar window is painted only by a frame.
TEST_F(frames, a_repaint_of_the_bar_window_draws_one_frame) {
  want_frame();
  EXPECT_EQ(idle_frames_drawn(), 1);
}

// The draw window's display callback is the frame itself: a repaint of the
// draw window draws at once and leaves nothing due, also what a tick left.
TEST_F(frames, a_repaint_of_the_draw_window_is_the_one_frame) {
  for (bool tick_first : {false, true}) {
    if (tick_first) instant(0);
    frame_drawn();
    EXPECT_FALSE(frame_due()) << tick_first;
    EXPECT_EQ(idle_frames_drawn(), 0) << tick_first;
  }
}

TEST_F(frames, input_that_changes_the_state_draws_one_frame) {
  const struct {
    const char* what;
    std::function<void()> input;
    int frames;
  } cases[] = {
      {"mode letter", [] { keyPress('m', 0, 0); }, 1},
      {"mode letter already chosen", [] { keyPress('v', 0, 0); }, 1},
      {"space", [] { keyPress(' ', 0, 0); }, 1},
      {"stop all", [] { keyPress('r', 0, 0); }, 1},
      {"equalise", [] { keyPress('z', 0, 0); }, 1},
      {"other letter", [] { keyPress('x', 0, 0); }, 0},
      {"upper-case letter", [] { keyPress('M', 0, 0); }, 0},
      {"control character", [] { keyPress(4, 0, 0); }, 0},
      {"up arrow", [] { specKeyPress(key_up, 0, 0); }, 1},
      {"left arrow", [] { specKeyPress(key_left, 0, 0); }, 1},
      {"F1", [] { specKeyPress(1, 0, 0); }, 0},
      {"shift", [] { specKeyPress(112, 0, 0); }, 0},
      {"right press", [] { click(button_right, state_down, 100, 100); }, 1},
      {"left press", [] { click(button_left, state_down, 100, 100); }, 1},
      {"right release", [] { click(button_right, state_up, 100, 100); }, 0},
      {"middle press", [] { click(button_middle, state_down, 100, 100); }, 0},
      {"wheel", [] { click(3, state_down, 100, 100); }, 0},
      {"passive motion: the next tick shows it", [] { glide(600, 200); }, 0},
  };
  for (const auto& c : cases) {
    c.input();
    EXPECT_EQ(idle_frames_drawn(), c.frames) << c.what;
  }
}

TEST_F(frames, a_press_in_a_window_of_no_area_draws_nothing) {
  fake_host::w = 0;
  click(button_right, state_down, 0, 0);
  EXPECT_EQ(particles.size(), 1u);
  EXPECT_EQ(idle_frames_drawn(), 0);
}

TEST_F(frames, deleting_the_last_particle_draws_the_empty_world) {
  keyPress('d', 0, 0);
  EXPECT_TRUE(particles.empty());
  EXPECT_EQ(idle_frames_drawn(), 1);
  keyPress('d', 0, 0);
  EXPECT_EQ(idle_frames_drawn(), 1) << "a command key, even with nothing to delete";
}

}  // namespace
