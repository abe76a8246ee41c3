// The frame on the page: the disc batch on the scene canvas "quarkwell"
// (WebGL, one draw call, unsmoothed edges as on the desktop) and the panel
// on the canvas "tardomere" (white monospace text on black), both through
// the page's drawing functions in canvas.js.
#pragma once

// The scene canvas's size in CSS pixels, the draw window's size the core
// asks for.
int scene_width();
int scene_height();

// Draws both canvases from the present state.
void draw_frame();
