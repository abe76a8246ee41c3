// The scene as GL draws it, without any window system: the white ground and
// every particle's disc, handed over in one call. The draw window and the
// video export draw through the same two functions, so their pixels agree.
#pragma once

#include "view/disc_batch.h"

// The white ground, set once in the context that draws the scene.
void prepare_scene_gl();

// Clears the current context's buffer to the ground and draws the discs of
// the world as it is, refilling `batch`, which keeps its capacity for the
// next frame.
void draw_scene_gl(disc_batch& batch);
