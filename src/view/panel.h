// The control panel's contents: every text of the bar window with its place,
// computed without any drawing so that it can be checked headless.
#pragma once

#include <cstddef>
#include <string>

// One text of the panel at (x, y), clip coordinates of the bar window, the
// left end of its baseline. A number is shown as a whole number.
struct panel_item {
  double x, y;
  bool is_number;
  double value;      // when is_number
  const char* text;  // otherwise
};

// Header, eleven rows and the marker: at most 36 items.
constexpr std::size_t panel_capacity = 40;

// Clip y of the baseline of panel row `row`, 0 (the header) to 11.
double panel_row_y(int row);

// Fills `items` with the panel of the present state; returns the count.
std::size_t panel_items(panel_item* items);

// The text of the number form: value rounded to the nearest whole number, a
// half going up; a value that is not a number, or whose rounded value lies
// outside the 32-bit signed range, shows that range's smallest number.
std::string whole_number_text(double value);
