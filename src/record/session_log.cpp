/*
 * Turns the header, the records and the world record of a session log into bytes and back. Plain
 * records go through one table, layout_of(), which the encoder, the decoder and the length check
 * share; the header and the world have layouts of their own. Each decoder checks that enough bytes
 * are there before it reads them through `fields`, which checks nothing itself. It then returns
 * the bytes used, a cut, or a corrupt item with the offset and the reason. A caller decodes the
 * header first, a world record only right after it, then the plain records.
 */
#include "record/session_log.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "world/quantities.h"

namespace session_log {

namespace {
void put_u8(std::string& out, unsigned v) { out.push_back(static_cast<char>(v & 0xff)); }

void put_u16(std::string& out, unsigned v) {
  put_u8(out, v);
  put_u8(out, v >> 8);
}

// Lowest byte first, whatever the byte order of the machine: 0x0102 starts with the bytes 02 01,
// followed by six zero bytes.
void put_u64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) put_u8(out, static_cast<unsigned>(v >> (8 * i)));
}

void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) put_u8(out, v >> (8 * i));
}

void put_i32(std::string& out, int v) { put_u32(out, static_cast<std::uint32_t>(v)); }

// A double as its 64 bits, so every value comes back exactly.
void put_f64(std::string& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  put_u64(out, bits);
}

// Reads fixed-size little-endian fields from a span whose length the caller
// has already checked.
class fields {
 public:
  explicit fields(const unsigned char* p) : p_(p) {}
  unsigned u8() { return *p_++; }
  unsigned u16() {
    // The low byte is read in a statement of its own, because C++ does not fix which operand of |
    // is evaluated first.
    const unsigned lo = u8();
    return lo | (u8() << 8);
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
    return v;
  }
  // The bytes ff ff ff ff make ~u zero, so the result is -0 - 1 = -1. For 0x80000000, ~u is
  // 0x7fffffff and the result is -2147483647 - 1, the lowest int, with no overflow on the way.
  int i32() {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(u8()) << (8 * i);
    // Two's complement by value, with no implementation-defined conversion.
    return u < 0x80000000u ? static_cast<int>(u) : -static_cast<int>(~u) - 1;
  }
  std::uint32_t u32() {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(u8()) << (8 * i);
    return u;
  }
  double f64() {
    const std::uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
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

// How each kind of record is stored: after its kind byte, these fields in
// this order. Encoding, decoding and the length of a record all read it.
enum class field : std::uint8_t {
  key_byte,  // code, as one byte
  code,      // code, i32
  state,     // state, one byte
  x,         // x, i32
  y,         // y, i32
  digest,    // digest, u64
};

// Only the first `count` entries mean anything. The rest are zero, which is also the value of
// key_byte, so a loop must stop at `count`.
struct layout {
  std::size_t count;
  field fields[4];
};

constexpr layout layout_of(kind k) {
  switch (k) {
    case kind::key: return {3, {field::key_byte, field::x, field::y}};
    case kind::special: return {3, {field::code, field::x, field::y}};
    case kind::press: return {4, {field::code, field::state, field::x, field::y}};
    case kind::motion:
    case kind::size: return {2, {field::x, field::y}};
    case kind::tick: return {0, {}};
    case kind::end: return {1, {field::digest}};
    case kind::world: return {0, {}};  // not a fixed record: see the world's own layout
  }
  return {0, {}};
}

// These sizes must match what encode() puts and decode() takes for each field: the record decoder
// checks the length once, from their sum, and then reads without further checks.
constexpr std::size_t bytes_of(field f) {
  switch (f) {
    case field::key_byte:
    case field::state: return 1;
    case field::code:
    case field::x:
    case field::y: return 4;
    case field::digest: return 8;
  }
  return 0;
}

// Bytes after the kind byte.
constexpr std::size_t body_bytes(kind k) {
  // A press has code 4, state 1, x 4 and y 4, so 13 bytes follow its kind byte.
  const layout l = layout_of(k);
  std::size_t n = 0;
  for (std::size_t i = 0; i < l.count; ++i) n += bytes_of(l.fields[i]);
  return n;
}

// Offset of field f within a record of kind k, the kind byte included.
constexpr std::size_t offset_of(kind k, field f) {
  // For the state of a press this is 1 + 4 = 5. A field the kind does not have would give the
  // length of the whole record.
  const layout l = layout_of(k);
  std::size_t at = 1;
  for (std::size_t i = 0; i < l.count && l.fields[i] != f; ++i) at += bytes_of(l.fields[i]);
  return at;
}

// A new kind must be listed here as well as in layout_of(), or decode() refuses its records as
// unknown.
bool known(unsigned char k) {
  for (kind each : {kind::key, kind::special, kind::press, kind::motion, kind::size, kind::tick,
                    kind::end, kind::world})
    if (static_cast<unsigned char>(each) == k) return true;
  return false;
}

// Header: magic, version, text length, text, then delay, width, height.
constexpr std::size_t header_fixed = sizeof magic + 2 + 2;
// With the 12 fixed bytes in front, the shortest header, one with an empty version text, takes 24
// bytes.
constexpr std::size_t header_tail = 4 + 4 + 4;

// World record: kind byte, particle count u32, selection i32 (-1 none),
// mode u8, the parameters as SAVED_WORLD_PARAMS lists them, then a double
// a field of each particle, as PARTICLE_FIELDS lists them.
constexpr std::size_t world_count_at = 1;
// Each offset is the one before plus the size of that field: 1 + 4 = 5, 5 + 4 = 9, 9 + 1 = 10.
// They must move along with any change to the order or the sizes in encode().
constexpr std::size_t world_selected_at = 5;
constexpr std::size_t world_mode_at = 9;
constexpr std::size_t world_params_at = 10;
constexpr std::size_t world_fixed = world_params_at + 8 * std::size(world_params);
constexpr std::size_t particle_bytes = 8 * particle_field_count;
}  // namespace

// Writes the values as they are given. The caller keeps them within the ranges decode() checks, or
// the log cannot be read back.
void encode(const header& h, std::string& out) {
  out.append(magic, sizeof magic);
  put_u16(out, h.format);
  put_u16(out, static_cast<unsigned>(h.program_version.size()));
  out += h.program_version;
  put_i32(out, h.delay);
  put_i32(out, h.width);
  put_i32(out, h.height);
}

void encode(const record& r, std::string& out) {
  put_u8(out, static_cast<unsigned>(r.what));
  const layout l = layout_of(r.what);
  for (std::size_t i = 0; i < l.count; ++i) {
    switch (l.fields[i]) {
      case field::key_byte: put_u8(out, static_cast<unsigned>(r.code)); break;
      case field::code: put_i32(out, r.code); break;
      case field::state: put_u8(out, static_cast<unsigned>(r.state)); break;
      case field::x: put_i32(out, r.x); break;
      case field::y: put_i32(out, r.y); break;
      case field::digest: put_u64(out, r.digest); break;
    }
  }
}

decode_result decode(const unsigned char* data, std::size_t size, header& h) {
  // Compares only as much of the magic as there is. Three right bytes pass here and are reported
  // as cut below, while a wrong first byte is corrupt however short the input.
  const std::size_t have_magic = size < sizeof magic ? size : sizeof magic;
  if (std::memcmp(data, magic, have_magic) != 0)
    return corrupt(0, "not a session log (wrong magic)");
  // From here on size - header_fixed cannot wrap around, which the check of the text length relies
  // on.
  if (size < header_fixed) return cut();
  fields f(data + sizeof magic);
  const unsigned version = f.u16();
  // Stored before it is checked, so that a refused version still stands in `h`.
  h.format = version;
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
  // Only printable ASCII may pass, since the text can be shown to a user. A bad third character is
  // reported at 12 + 2 = 14.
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
  // Both sizes are reported at the width's offset, 4 bytes after the delay, even when only the
  // height is negative.
  if (h.width < 0 || h.height < 0)
    return corrupt(tail_at + 4, "draw window of " + std::to_string(h.width) + " by " +
                                    std::to_string(h.height) + " pixels");
  return {decoded::ok, tail_at + header_tail, 0, {}};
}

decode_result decode(const unsigned char* data, std::size_t size, record& r) {
  if (size == 0) return cut();
  if (!known(data[0])) return corrupt(0, "unknown record kind " + hex_byte(data[0]));
  const kind what = static_cast<kind>(data[0]);
  // layout_of() gives a world no fields, so without this refusal it would pass as a record of one
  // byte and its contents would be read as further records.
  if (what == kind::world) return corrupt(0, "a world record anywhere but right after the header");
  const std::size_t body = body_bytes(what);
  // The size is at least 1 here, so the subtraction cannot wrap. A press needs 14 bytes in all;
  // with 13 it is cut.
  if (size - 1 < body) return cut();
  // Fields this kind does not store get their defaults, with nothing left over from what `r` held
  // before.
  r = record{};
  r.what = what;
  fields f(data + 1);
  const layout l = layout_of(what);
  for (std::size_t i = 0; i < l.count; ++i) {
    switch (l.fields[i]) {
      case field::key_byte: r.code = static_cast<int>(f.u8()); break;
      case field::code: r.code = f.i32(); break;
      case field::state: r.state = static_cast<int>(f.u8()); break;
      case field::x: r.x = f.i32(); break;
      case field::y: r.y = f.i32(); break;
      case field::digest: r.digest = f.u64(); break;
    }
  }
  if (what == kind::press && r.state != 0 && r.state != 1)
    return corrupt(offset_of(what, field::state),
                   "press state " + std::to_string(r.state) + ", neither down nor up");
  if (what == kind::size && (r.x < 0 || r.y < 0))
    return corrupt(offset_of(what, field::x), "draw window of " + std::to_string(r.x) + " by " +
                                                  std::to_string(r.y) + " pixels");
  return {decoded::ok, 1 + body, 0, {}};
}

// The order of the writes is the format: the decoder reads the same fields in the same order, and
// the loops over parameters and particle fields follow lists both sides share.
void encode(const saved_world& w, std::string& out) {
  put_u8(out, static_cast<unsigned>(kind::world));
  put_u32(out, static_cast<std::uint32_t>(w.particles.size()));
  put_i32(out, static_cast<int>(w.selected));
  put_u8(out, static_cast<unsigned>(w.mode));
  for (const world_param& param : world_params) put_f64(out, w.*param.member);
  for (const particle& p : w.particles)
    for (double v : field_values(p)) put_f64(out, v);
}

decode_result decode(const unsigned char* data, std::size_t size, saved_world& w) {
  if (size == 0) return cut();
  if (data[0] != static_cast<unsigned char>(kind::world))
    return corrupt(0, "record kind " + hex_byte(data[0]) + " where the world record belongs");
  if (size < world_fixed) return cut();
  fields f(data + world_count_at);
  // The count can be as high as 4294967295. It is compared by dividing the bytes that remain, so
  // no product can overflow, and a last particle that is only partly there does not count.
  const std::uint32_t count = f.u32();
  // The declared count against what the bytes hold, before any is read.
  if ((size - world_fixed) / particle_bytes < count)
    return corrupt(world_count_at, "a world of " + std::to_string(count) +
                                       " particles, more than the " +
                                       std::to_string(size - world_fixed) + " bytes after it hold");
  w = saved_world{};
  // With 3 particles 0 to 2 pass; with none only -1 does. The upper bound is compared in 64 bits,
  // so a large count does not turn negative and -1 does not turn into a large unsigned number.
  w.selected = f.i32();
  // The program always has a particle selected while there is one.
  if (w.selected < (count > 0 ? 0 : -1) || w.selected >= static_cast<std::int64_t>(count))
    return corrupt(world_selected_at, "selected particle " + std::to_string(w.selected) +
                                          " of a world of " + std::to_string(count));
  w.mode = static_cast<int>(f.u8());
  if (w.mode >= quantity_count)
    return corrupt(world_mode_at, "mode " + std::to_string(w.mode) + ", not below " +
                                      std::to_string(quantity_count));
  // Moves in step with the reads, 8 bytes a number, so it names the place of a bad number and ends
  // as the length of the record.
  std::size_t at = world_params_at;
  for (const world_param& param : world_params) {
    w.*param.member = f.f64();
    if (!std::isfinite(w.*param.member))
      return corrupt(at, std::string(param.name) + " is not finite");
    at += 8;
  }
  // Comes after the check of the count, so the memory asked for stays in proportion to the bytes
  // given.
  w.particles.resize(count);
  for (std::uint32_t n = 0; n < count; ++n) {
    // Counts along with fields_of() to find the field's name, so particle_fields must list the
    // fields in the same order.
    std::size_t i = 0;
    for (double* v : fields_of(w.particles[n])) {
      *v = f.f64();
      if (!std::isfinite(*v))
        return corrupt(at, std::string(particle_fields[i].name) + " of particle " +
                               std::to_string(n) + " is not finite");
      ++i;
      at += 8;
    }
  }
  return {decoded::ok, at, 0, {}};
}

bool is_event(kind k) {
  return k == kind::key || k == kind::special || k == kind::press || k == kind::motion;
}

record event_record(const input_event& e) {
  // Indexed by the value of e.kind, so the entries must stand in the order of input_kind's values,
  // from zero.
  constexpr kind kinds[] = {kind::key, kind::special, kind::press, kind::motion};
  return record{kinds[static_cast<int>(e.kind)], e.code, e.state, e.x, e.y, 0};
}

input_event record_event(const record& r) {
  // Whatever is not a key, special or press becomes a motion, so ask is_event() first: a decoded
  // tick would come back as a motion to 0, 0.
  input_kind k = input_kind::motion;
  switch (r.what) {
    case kind::key: k = input_kind::key; break;
    case kind::special: k = input_kind::special; break;
    case kind::press: k = input_kind::press; break;
    default: break;
  }
  return input_event{k, r.code, r.state, r.x, r.y};
}

}  // namespace session_log
