#include "physics/tick.h"

void interact_pairs() { interact_pairs_reference(); }
