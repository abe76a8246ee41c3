// Feeds link fragments to the core's reader, and what they carry on to the
// log reader, as the page does. The first byte chooses what the rest is:
//   0  a fragment's text, as the page's address gives it
//   1  deflated bytes, which a link carries in its fragment
//   2  a log, carried in stored (uncompressed) deflate blocks
//   3  a limit byte, then deflated bytes, inflated under that small limit
// A fragment read must be the only text of its bytes; they are inflated
// with zlib's raw inflate under the page's limit (link_log_limit bytes out
// at most, refused as soon as that is passed, as the page stops reading its
// stream), and whatever inflates whole goes through the log checks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The deflated bytes go in as they are: zlib's input pointer is const.
#define ZLIB_CONST
#include <zlib.h>

#include "log_check.h"
#include "record/link.h"

namespace {
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "link check failed: %s\n", what);
  std::abort();
}

enum class inflated { whole, past_limit, not_deflate };

// Raw inflate (window bits -15) a chunk at a time, stopping as soon as the
// output passes `limit`. Only a stream that ends, with nothing after it, is
// whole: the browser's DecompressionStream refuses the rest too.
inflated inflate_log(const std::string& deflated, std::size_t limit, std::string& log) {
  log.clear();
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) fail("zlib cannot start inflating");
  z.next_in = reinterpret_cast<const Bytef*>(deflated.data());
  z.avail_in = static_cast<uInt>(deflated.size());
  static char chunk[1 << 16];
  int status = Z_OK;
  inflated outcome = inflated::not_deflate;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    const std::size_t got = sizeof chunk - z.avail_out;
    if (got > limit - log.size()) {
      outcome = inflated::past_limit;
      break;
    }
    log.append(chunk, got);
    if (status == Z_STREAM_END && z.avail_in == 0) outcome = inflated::whole;
  }
  inflateEnd(&z);
  if (log.size() > limit) fail("more inflated than the limit");
  return outcome;
}

// The deflated bytes of a link that has been read, inflated as the page
// inflates them and then read as a log.
void open_deflated(const std::string& deflated) {
  std::string log;
  if (inflate_log(deflated, link_log_limit, log) == inflated::whole) check_log(log);
}

// A fragment read back gives the bytes of the only text they have.
void read_fragment(const std::string& fragment) {
  std::string deflated, problem;
  switch (read_link_fragment(fragment, deflated, problem)) {
    case link_read::other:
      if (fragment.compare(0, 4, "log=") == 0) fail("a log's fragment taken for another");
      return;
    case link_read::refused:
      if (problem.empty() || std::any_of(problem.begin(), problem.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
          }))
        fail("a fragment refused without one line");
      return;
    case link_read::read: break;
  }
  std::string link;
  if (!make_link("x:", deflated, link, problem) || link != "x:#" + fragment)
    fail("a fragment read that is not the link of its bytes");
  open_deflated(deflated);
}

// `log` in stored deflate blocks of at most 65 535 bytes, the last one
// marked final.
std::string stored_blocks(const std::string& log) {
  std::string out;
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(log.size() - at, 65535);
    const bool last = at + n == log.size();
    out += static_cast<char>(last ? 1 : 0);
    for (const unsigned v : {static_cast<unsigned>(n), static_cast<unsigned>(~n & 0xffff)}) {
      out += static_cast<char>(v & 0xff);
      out += static_cast<char>(v >> 8);
    }
    out.append(log, at, n);
    at += n;
  } while (at < log.size());
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: read_fragment(rest); break;
    case 1: {
      std::string link, problem;
      if (make_link("x:", rest, link, problem)) read_fragment(link.substr(3));
      break;
    }
    case 2: {
      std::string log;
      const std::string deflated = stored_blocks(rest);
      if (inflate_log(deflated, link_log_limit, log) != inflated::whole || log != rest)
        fail("stored blocks that do not inflate to their bytes");
      std::string link, problem;
      if (make_link("x:", deflated, link, problem)) read_fragment(link.substr(3));
      break;
    }
    case 3: {
      if (rest.empty()) break;
      // Past a small limit as past the page's: refused exactly when the
      // whole stream is longer (inflate_log keeps no more than the limit).
      const std::size_t limit = static_cast<unsigned char>(rest[0]);
      const std::string deflated = rest.substr(1);
      std::string all, cut;
      const inflated whole = inflate_log(deflated, link_log_limit, all);
      const inflated limited = inflate_log(deflated, limit, cut);
      if (whole == inflated::whole && (limited == inflated::past_limit) != (all.size() > limit))
        fail("a limit that refused what it holds, or held what it refuses");
      if (limited == inflated::whole) check_log(cut);
      break;
    }
  }
  return 0;
}
