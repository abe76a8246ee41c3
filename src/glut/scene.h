// The frame: every particle as a disc in the draw window, the selected one
// marked, then the panel in the bar window, then the buffer swap: the draw
// window's display callback, and the idle callback while a frame is due.
#pragma once

void draw();
