// The page's input, all through this one door: the scene canvas's keyboard,
// mouse and touch, and the page's buttons for the keys, made into the
// program's input events as GLUT makes them of the draw window's: a
// character, an arrow, Home or End with the pointer's position, a button's
// press and release, and the pointer's motion while no button is held. A
// finger stands for the mouse: a tap is a left press, a touch held a right
// press, a finger moving the pointer's motion.
#pragma once

#include <string>

#include "input/event.h"
#include "input/keys.h"

// Sends every event of the scene canvas to `take` from now on.
void listen_to_scene(void (*take)(const input_event&));
// The page's buttons for the keys: the event of the key the browser names
// `key`, with Ctrl held when `ctrl`, as if pressed on the scene now.
void press_key(const char* key, bool ctrl);

// The browser's name of the key that gives `input` ("ArrowLeft", "Enter",
// "z" with `ctrl` set for Ctrl+Z, " "), as the page's buttons name theirs;
// empty for a press, a motion or a key the page cannot give.
std::string browser_key(const key_input& input, bool& ctrl);
