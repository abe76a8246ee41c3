// Bitmap text in the current window, and the control panel drawn with it.
// add_text is the program's established name; keep it.
#pragma once

// Draws `text` in the 9x15 font with the left end of its baseline at (x, y).
void add_text(double x, double y, const char* text);
// Draws `value` as a whole number (see whole_number_text).
void add_text(double x, double y, double value);
// Clears the current window (the bar window) and draws the panel in white.
void draw_panel();
