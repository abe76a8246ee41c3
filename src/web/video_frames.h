// "Save video" (video.js): the session's log as it stands when the video
// begins, the whole of it, replayed beside the held session a tick at a
// time, each tick drawn on the canvases for the page to take as a frame.
#pragma once

// Holds the session and starts its log's world beside it, at tick 0: its
// ticks, or -1 with a video already begun.
int begin_video();
// The log's timer interval, milliseconds.
int video_interval();
// Runs the next tick and draws it: false, drawing nothing, after the last.
bool video_frame();
// The world and the session as they were before begin_video.
void end_video();
