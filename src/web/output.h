// What the program shows on the page beside its canvases, through output.js.
#pragma once

extern "C" {
// `text` in the page's element `id`.
void qw_show(const char* id, const char* text);
// The draw window's title: the page's title and the timeline's position.
void qw_title(const char* title);
// The page's controls brought up to date with the session.
void qw_session_changed();
// `size` bytes handed to the user as a download named `name`.
void qw_download(const char* bytes, int size, const char* name);
// The log a link would carry is another now.
void qw_log_kept();
}
