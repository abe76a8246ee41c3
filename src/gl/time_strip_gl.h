// The time strip (view/time_strip.h) in GL, without any window system: its
// boxes and its energy curve over the scene; the edge adds its text.
#pragma once

#include "view/time_strip.h"

void draw_time_strip_gl(const time_strip& strip);
