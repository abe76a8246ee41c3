// A fresh world for each test, with a stand-in for the window system that
// answers a chosen draw-window size, records every armed tick and whether
// the program wants idle frames.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "physics/pairs.h"
#include "world/frame_due.h"
#include "world/host.h"
#include "world/spawn.h"
#include "world/state.h"

struct fake_host {
  static inline int w = 800;
  static inline int h = 800;
  static inline std::vector<int> armed;
  static inline bool idle_frames = false;
  static int width() { return w; }
  static int height() { return h; }
  static void arm(int ms) { armed.push_back(ms); }
  static void idle(bool on) { idle_frames = on; }
};

class world : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_state();
    fake_host::w = 800;
    fake_host::h = 800;
    fake_host::armed.clear();
    host = host_api{fake_host::width, fake_host::height, fake_host::arm, fake_host::idle};
    // As right after a frame: nothing is due.
    frame_drawn();
  }
  void TearDown() override { reset_state(); }

  // Appends a default particle at (x, y) and selects it, as a right press does.
  static particle& add(double x, double y) { return spawn_particle(x, y); }
};

// A world whose tests choose the fast pair loop's vector unit and thread
// count: both go back to the program's start (the widest unit, one thread)
// after each test, however it ends.
class pair_loop_world : public world {
 protected:
  void TearDown() override {
    use_vector_unit(vector_unit::widest);
    use_pair_threads(1);
    world::TearDown();
  }
};
