// --link: a link that replays a desktop log in the page, the log deflated
// by zlib as the page's DecompressionStream('deflate-raw') inflates it.
#pragma once

#include <cstdio>
#include <string>

// Writes the link of the log `log_name` that starts with `base` to `out`,
// one line. The exit status: 0; exit_usage, with one line on `err`, for a
// log that cannot be replayed or is too large for a page; 1 if `out` cannot
// be written. A log cut short gets its warning on `err` and its link.
int print_link(const std::string& log_name, const std::string& base, std::FILE* out,
               std::FILE* err);
