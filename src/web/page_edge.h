// The page as the session's edge: the scene canvas's size, the page's
// timers and animation frames, its texts, and the pair loop on every core
// the build can use.
#pragma once

// The world as the program starts it, its session begun on the page, the
// scene's input handed to it, and its first state sent.
void start_page();
// The threads the world's tick runs on.
int page_threads();
