// The program's tables as the page's scripts read them, in JSON: the help's
// keys and mouse, and the ready-made worlds of the Worlds menu.
#pragma once

#include <string>

// The help's rows, from the table of keys (input/keys.h): a list of scopes,
// each {"heading", "rows"}, a row {"input", "effect", "keys"}: the keys that
// give it, none for the mouse, each {"key", "ctrl"} as the browser names it,
// its "name" in the help and, for a world key's button, a "caption".
const std::string& keys_json();
// The ready-made worlds, a list of {"name", "description"}, in the order the
// command line lists them.
const std::string& scenes_json();
