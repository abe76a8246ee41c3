// The control panel's contents: every text of the bar window with its place
// and its role, computed without any drawing so that it can be checked
// headless. Its rows follow the table of quantities.
#pragma once

#include <string>
#include <vector>

// What a text of the panel is.
enum class panel_role {
  heading,       // NAME, VALUE, KEY
  label,         // a quantity's name
  value,         // a quantity's value, or a dash while it has none
  key,           // the letter that selects a quantity
  marker,        // "*" on the rows of the quantity the arrows change
  energy_label,  // "total energy:"
  energy_value,  // the total energy
};

// One text of the panel at (x, y), clip coordinates of the bar window, the
// left end of its baseline. A number is shown as a whole number.
struct panel_item {
  double x, y;
  panel_role role;
  int mode;       // label, value, key, marker: the quantity's mode; otherwise -1
  int component;  // label, value, marker: 0, or 1 for the y of a pair
  bool is_number;
  double value;      // when is_number
  const char* text;  // otherwise
};

// Clip y of the baseline of panel row `row`: the header is row 0, then the
// quantities' rows, then the total energy.
double panel_row_y(int row);
// The row of the total energy, just below the quantities' last row.
int panel_energy_row();

// Fills `items` with the panel of the present state, top to bottom.
void panel_items(std::vector<panel_item>& items);

// The text of the number form: value rounded to the nearest whole number, a
// half going up; a value that is not a number, or whose rounded value lies
// outside the 32-bit signed range, shows that range's smallest number.
std::string whole_number_text(double value);
