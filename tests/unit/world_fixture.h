// A fresh world for each test, with a stand-in for the window system that
// answers a chosen draw-window size and records every armed tick.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "world/host.h"
#include "world/spawn.h"
#include "world/state.h"

struct fake_host {
  static inline int w = 800;
  static inline int h = 800;
  static inline std::vector<int> armed;
  static int width() { return w; }
  static int height() { return h; }
  static void arm(int ms) { armed.push_back(ms); }
};

class world : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_state();
    fake_host::w = 800;
    fake_host::h = 800;
    fake_host::armed.clear();
    host = host_api{fake_host::width, fake_host::height, fake_host::arm};
  }
  void TearDown() override { reset_state(); }

  // Appends a default particle at (x, y) and selects it, as a right press does.
  static particle& add(double x, double y) { return spawn_particle(x, y); }
};
