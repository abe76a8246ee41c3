/*
 * Works byte by byte, so UTF-8 text passes unchanged, while a newline becomes the four characters
 * \x0a.
 */
#include "common/printable.h"

#include <cstdio>

std::string printable(const std::string& text) {
  std::string s;
  for (const char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f || b == '\\') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", b);
      s += escape;
    } else {
      s += c;
    }
  }
  return s;
}
