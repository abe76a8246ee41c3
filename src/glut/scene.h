// The frame: every particle as a disc in the draw window, the selected one
// marked, then the panel in the bar window, then the buffer swap.
#pragma once

void draw();
// A filled polygon of `count` vertices on the circle around (x, y).
void circle(double x, double y, double radius, int count);
