// Mouse on the draw window: a left press selects the nearest particle, a
// right press creates one there and selects it, and either wants a frame;
// passive motion records the pointer, the target of the cursor pull, and
// shows nothing new until the next tick has used it.
#pragma once

void click(int button, int state, int x, int y);
void glide(int x, int y);
