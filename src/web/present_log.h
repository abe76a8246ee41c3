// The present session's log for the page: saved as a file (Save log and
// Ctrl+S), its bytes for a link, a video and the page's storage, and a
// kept one gone on from or saved (keeping.js, sessions.js).
#pragma once

#include <cstddef>

// `size` bytes of a session's log handed to the user as session.qwl, with
// the digest of the world it ends with shown.
void save_log_file(const char* bytes, std::size_t size);
