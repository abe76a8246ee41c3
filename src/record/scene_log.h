// A session log of a ready-made world left alone: what the bench replays
// and exports, and what the export's tests make a busy video of.
#pragma once

#include <cstddef>
#include <string>

#include "world/scenes.h"

// The bytes of a log of `ticks` ticks and nothing else, of 20 ms in an 800
// by 800 window, from the scene `kind` of `count` particles. The world is
// that scene afterwards (make_scene).
std::string scene_log(scene_kind kind, int count, std::size_t ticks);
