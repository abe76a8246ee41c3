// Session logs as bytes for the tests: a standard header, and the check
// that the reader refuses a log at the byte of its fault, saying what.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "record/log_reader.h"
#include "record/session_log.h"

// Version text "t", 20 ms, 800 by 800: 25 bytes; records start there.
inline session_log::header standard_header() {
  session_log::header h;
  h.program_version = "t";
  h.delay = 20;
  h.width = 800;
  h.height = 800;
  return h;
}
constexpr std::size_t first_record = 25;

inline std::string header_bytes(const session_log::header& h = standard_header()) {
  std::string out;
  session_log::encode(h, out);
  return out;
}

// A log the reader must refuse with "byte <at>: ..." holding `says`.
struct refused_log {
  const char* name;
  std::string bytes;
  std::size_t at;
  const char* says;
};

template <std::size_t n>
void expect_refused(const refused_log (&cases)[n]) {
  for (const refused_log& c : cases) {
    log_reader log;
    EXPECT_FALSE(log.parse(c.bytes)) << c.name;
    const std::string want_at = "byte " + std::to_string(c.at) + ": ";
    EXPECT_EQ(log.error().substr(0, want_at.size()), want_at) << c.name << ": " << log.error();
    EXPECT_NE(log.error().find(c.says), std::string::npos) << c.name << ": " << log.error();
  }
}
