// A link that replays a session log: an address whose fragment carries the
// whole log, "#log=", the encoding's version letter, then the log's bytes
// deflated (raw deflate, no header or checksum) in base64url without
// padding. A fragment never reaches a server, so the link works from any
// copy of the page. Deflating belongs to the edges (zlib on the desktop,
// the browser's CompressionStream in the page); the text is the core's.
#pragma once

#include <cstddef>
#include <string>

// The first and only encoding.
constexpr char link_version = 'a';
// Chromium opens addresses up to 2 MiB (2 097 152 characters); the
// fragment may take 2 000 000 of them, leaving the rest to the page's own
// address.
constexpr std::size_t link_fragment_limit = 2000000;
// The most log a link may inflate to in the page: 64 MiB, some 18 hours of
// constant pointer motion.
constexpr std::size_t link_log_limit = std::size_t{64} << 20;

// RFC 4648's URL-safe alphabet, without padding.
std::string base64url_encode(const std::string& bytes);
// False unless `text` is what base64url_encode gives for some bytes: only
// the alphabet, no padding, no lone last character, no bits set past the
// last byte. `bad_at` is then the first character that cannot be.
bool base64url_decode(const std::string& text, std::string& bytes, std::size_t& bad_at);

// `base` (an address without a fragment) with the fragment that carries the
// log deflated to `deflated`. False, with `problem`, when the fragment would
// be longer than a page opens.
bool make_link(const std::string& base, const std::string& deflated, std::string& link,
               std::string& problem);

enum class link_read {
  other,    // not a log's fragment (empty, or a place in a page): nothing to do
  read,     // `deflated` holds the log, still to inflate
  refused,  // `problem` says why, in one line
};
// Reads a fragment (without its '#'), at most link_fragment_limit long.
link_read read_link_fragment(const std::string& fragment, std::string& deflated,
                             std::string& problem);
