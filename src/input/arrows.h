// Arrow keys step the quantity that cur_mode names by its fixed step, and
// want a frame to show it.
#pragma once

void specKeyPress(int key, int x, int y);
// Up and right add the step, left and down subtract it.
void alter_value(int key, double& value, double step);
// Left and right step the horizontal component, up and down the vertical.
void alter_values(int key, double& horizontal, double& vertical, double step);
