#include "physics/params.h"

// Their values before main are set by the program state's defaults.
double acc_x;
double acc_y;
double drag;
double wall_friction;
