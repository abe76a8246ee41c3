// "Save video" (video.js): the last session log the page recorded or opened,
// replayed beside the held session a tick at a time, each tick drawn on the
// canvases for the page to take as a frame.
#pragma once

#include "record/log_reader.h"

// The log the next video shows.
void keep_for_video(log_reader log);
