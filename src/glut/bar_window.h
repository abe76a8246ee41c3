// The bar window's picture: the control panel, each of its texts drawn with
// GLUT's 9x15 bitmap font.
#pragma once

// Draws `text` in the 9x15 font with the left end of its baseline at (x, y)
// of the current window.
void add_text(double x, double y, const char* text);
// Draws `value` as a whole number (see whole_number_text).
void add_text(double x, double y, double value);
// Clears the current window (the bar window) and draws the panel in white.
void draw_panel();
