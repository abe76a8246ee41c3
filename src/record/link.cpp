/*
 * Turns a deflated log into a link's text and back. make_link puts the prefix, the version letter
 * and the encoded bytes behind a '#'; read_link_fragment checks the same parts in that order and
 * leaves the rest to base64url_decode. The log is neither deflated nor inflated here.
 */
#include "record/link.h"

#include <cstdint>

#include "common/printable.h"

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr const char* log_prefix = "log=";

// The six bits a character stands for, or -1.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}
}  // namespace

std::string base64url_encode(const std::string& bytes) {
  std::string text;
  // Rounds up to whole groups of three bytes: 4 bytes reserve 8 characters, of which 6 are
  // written.
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    // At most 12 low bits are still wanted here, so older ones may fall off the top. The cast
    // keeps a byte of 0x80 or more from sign-extending over the bits held.
    bits = (bits << 8) | static_cast<unsigned char>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      text += alphabet[(bits >> held) & 63];
    }
  }
  // The last character's unused low bits are zero.
  if (held > 0) text += alphabet[(bits << (6 - held)) & 63];
  return text;
}

bool base64url_decode(const std::string& text, std::string& bytes, std::size_t& bad_at) {
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int held = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int s = sextet(text[i]);
    if (s < 0) {
      bad_at = i;
      return false;
    }
    bits = (bits << 6) | static_cast<std::uint32_t>(s);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xff);
    }
  }
  // One character alone holds no byte; whatever is left over must be zero,
  // so that every byte string has one text.
  if (held >= 6 || (bits & ((1u << held) - 1)) != 0) {
    // An empty text passes with `held` at 0, so there is a last character here. "QQ" gives the
    // byte 'A' and four zero bits; "QR" leaves 0001 and is refused at index 1.
    bad_at = text.size() - 1;
    return false;
  }
  return true;
}

bool make_link(const std::string& base, const std::string& deflated, std::string& link,
               std::string& problem) {
  const std::string fragment =
      log_prefix + std::string(1, link_version) + base64url_encode(deflated);
  // Counts the prefix and version letter, but neither `base` nor the '#'. `link` is left untouched
  // on refusal.
  if (fragment.size() > link_fragment_limit) {
    problem = "its link would have " + std::to_string(fragment.size()) +
              " characters after its '#', more than the " + std::to_string(link_fragment_limit) +
              " a page opens";
    return false;
  }
  link = base + "#" + fragment;
  return true;
}

link_read read_link_fragment(const std::string& fragment, std::string& deflated,
                             std::string& problem) {
  const std::string prefix = log_prefix;
  // A fragment shorter than the prefix also compares unequal, so it is passed over without a
  // problem.
  if (fragment.compare(0, prefix.size(), prefix) != 0) return link_read::other;
  if (fragment.size() > link_fragment_limit) {
    problem = "the link has " + std::to_string(fragment.size()) +
              " characters after its '#', more than the " + std::to_string(link_fragment_limit) +
              " a page opens";
    return link_read::refused;
  }
  if (fragment.size() == prefix.size()) {
    problem = "the link ends before its version letter";
    return link_read::refused;
  }
  if (fragment[prefix.size()] != link_version) {
    problem = "version '" + printable(fragment.substr(prefix.size(), 1)) +
              "' is not one this page reads ('" + link_version + "')";
    return link_read::refused;
  }
  const std::size_t start = prefix.size() + 1;
  std::size_t bad_at = 0;
  if (start == fragment.size()) {
    problem = "the link holds no log after its version letter";
    return link_read::refused;
  }
  if (!base64url_decode(fragment.substr(start), deflated, bad_at)) {
    const char c = fragment[start + bad_at];
    // `bad_at` counts from the first encoded character, so index 2 is reported as character 7.
    // sextet() tells the two decoding failures apart: a character outside the alphabet, or a bad
    // ending.
    problem = "character " + std::to_string(start + bad_at) + " after the '#': " +
              (sextet(c) < 0 ? "'" + printable(std::string(1, c)) + "' is not base64url"
                             : std::string("the base64url text cannot end there (cut short?)"));
    return link_read::refused;
  }
  return link_read::read;
}
