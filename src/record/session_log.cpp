#include "record/session_log.h"

#include <cstdio>
#include <cstring>

namespace session_log {

namespace {
void put_u8(std::string& out, unsigned v) { out.push_back(static_cast<char>(v & 0xff)); }

void put_u16(std::string& out, unsigned v) {
  put_u8(out, v);
  put_u8(out, v >> 8);
}

void put_u64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) put_u8(out, static_cast<unsigned>(v >> (8 * i)));
}

void put_i32(std::string& out, int v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) put_u8(out, u >> (8 * i));
}

// Reads fixed-size little-endian fields from a span whose length the caller
// has already checked.
class fields {
 public:
  explicit fields(const unsigned char* p) : p_(p) {}
  unsigned u8() { return *p_++; }
  unsigned u16() {
    const unsigned lo = u8();
    return lo | (u8() << 8);
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
    return v;
  }
  int i32() {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(u8()) << (8 * i);
    // Two's complement by value, with no implementation-defined conversion.
    return u < 0x80000000u ? static_cast<int>(u) : -static_cast<int>(~u) - 1;
  }

 private:
  const unsigned char* p_;
};

decode_result cut() { return {decoded::cut, 0, 0, {}}; }

decode_result corrupt(std::size_t at, std::string problem) {
  return {decoded::corrupt, 0, at, std::move(problem)};
}

std::string hex_byte(unsigned b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", b & 0xff);
  return text;
}

// Bytes after the kind byte.
constexpr std::size_t body_key = 1 + 4 + 4;
constexpr std::size_t body_special = 4 + 4 + 4;
constexpr std::size_t body_press = 4 + 1 + 4 + 4;
constexpr std::size_t body_motion = 4 + 4;
constexpr std::size_t body_size = 4 + 4;
constexpr std::size_t body_tick = 0;
constexpr std::size_t body_end = 8;

// Header: magic, version, text length, text, then delay, width, height.
constexpr std::size_t header_fixed = sizeof magic + 2 + 2;
constexpr std::size_t header_tail = 4 + 4 + 4;
}  // namespace

bool is_event(kind k) {
  return k == kind::key || k == kind::special || k == kind::press || k == kind::motion;
}

void encode(const header& h, std::string& out) {
  out.append(magic, sizeof magic);
  put_u16(out, format_version);
  put_u16(out, static_cast<unsigned>(h.program_version.size()));
  out += h.program_version;
  put_i32(out, h.delay);
  put_i32(out, h.width);
  put_i32(out, h.height);
}

void encode(const record& r, std::string& out) {
  put_u8(out, static_cast<unsigned>(r.what));
  switch (r.what) {
    case kind::key:
      put_u8(out, static_cast<unsigned>(r.code));
      put_i32(out, r.x);
      put_i32(out, r.y);
      break;
    case kind::special:
      put_i32(out, r.code);
      put_i32(out, r.x);
      put_i32(out, r.y);
      break;
    case kind::press:
      put_i32(out, r.code);
      put_u8(out, static_cast<unsigned>(r.state));
      put_i32(out, r.x);
      put_i32(out, r.y);
      break;
    case kind::motion:
    case kind::size:
      put_i32(out, r.x);
      put_i32(out, r.y);
      break;
    case kind::tick: break;
    case kind::end: put_u64(out, r.digest); break;
  }
}

decode_result decode(const unsigned char* data, std::size_t size, header& h) {
  const std::size_t have_magic = size < sizeof magic ? size : sizeof magic;
  if (std::memcmp(data, magic, have_magic) != 0)
    return corrupt(0, "not a session log (wrong magic)");
  if (size < header_fixed) return cut();
  fields f(data + sizeof magic);
  const unsigned version = f.u16();
  if (version == 0) return corrupt(sizeof magic, "format version 0 does not exist");
  if (version > format_version)
    return corrupt(sizeof magic, "format version " + std::to_string(version) +
                                     " is newer than this program reads (" +
                                     std::to_string(format_version) + ")");
  const std::size_t length = f.u16();
  if (length > max_version_length)
    return corrupt(sizeof magic + 2, "program version text of " + std::to_string(length) +
                                         " bytes, longer than " +
                                         std::to_string(max_version_length));
  // The declared length against what the bytes hold, before reading it.
  if (size - header_fixed < length + header_tail) return cut();
  const unsigned char* text = data + header_fixed;
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] < 0x20 || text[i] > 0x7e)
      return corrupt(header_fixed + i, "program version text holds the byte " + hex_byte(text[i]));
  h.program_version.assign(reinterpret_cast<const char*>(text), length);
  const std::size_t tail_at = header_fixed + length;
  fields t(data + tail_at);
  h.delay = t.i32();
  h.width = t.i32();
  h.height = t.i32();
  if (h.delay < 1 || h.delay > max_delay)
    return corrupt(tail_at, "timer interval of " + std::to_string(h.delay) +
                                " ms, not between 1 and " + std::to_string(max_delay));
  if (h.width < 0 || h.height < 0)
    return corrupt(tail_at + 4, "draw window of " + std::to_string(h.width) + " by " +
                                    std::to_string(h.height) + " pixels");
  return {decoded::ok, tail_at + header_tail, 0, {}};
}

decode_result decode(const unsigned char* data, std::size_t size, record& r) {
  if (size == 0) return cut();
  std::size_t body = 0;
  switch (static_cast<kind>(data[0])) {
    case kind::key: body = body_key; break;
    case kind::special: body = body_special; break;
    case kind::press: body = body_press; break;
    case kind::motion: body = body_motion; break;
    case kind::size: body = body_size; break;
    case kind::tick: body = body_tick; break;
    case kind::end: body = body_end; break;
    default: return corrupt(0, "unknown record kind " + hex_byte(data[0]));
  }
  if (size - 1 < body) return cut();
  r = record{};
  r.what = static_cast<kind>(data[0]);
  fields f(data + 1);
  switch (r.what) {
    case kind::key:
      r.code = static_cast<int>(f.u8());
      r.x = f.i32();
      r.y = f.i32();
      break;
    case kind::special:
      r.code = f.i32();
      r.x = f.i32();
      r.y = f.i32();
      break;
    case kind::press:
      r.code = f.i32();
      r.state = static_cast<int>(f.u8());
      r.x = f.i32();
      r.y = f.i32();
      if (r.state != 0 && r.state != 1)
        return corrupt(5, "press state " + std::to_string(r.state) + ", neither down nor up");
      break;
    case kind::motion:
      r.x = f.i32();
      r.y = f.i32();
      break;
    case kind::size:
      r.x = f.i32();
      r.y = f.i32();
      if (r.x < 0 || r.y < 0)
        return corrupt(
            1, "draw window of " + std::to_string(r.x) + " by " + std::to_string(r.y) + " pixels");
      break;
    case kind::tick: break;
    case kind::end: r.digest = f.u64(); break;
  }
  return {decoded::ok, 1 + body, 0, {}};
}

}  // namespace session_log
