// The program's two windows, made as start-up makes them: the draw window
// "Quarkwell" (800 by 800 at (10, 10), double-buffered) and the bar window
// "Tardomere" (300 by 200 beside it, single-buffered), which gets
// `bar_display` as its display callback; then the draw window is current
// again and raised. GLUT must be initialised first.
#pragma once

// GLUT's ids of the two windows, once they are open.
extern int DRAW_WINDOW;
extern int BAR_WINDOW;

void open_windows(void (*bar_display)());
