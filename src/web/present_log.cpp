/*
 * Hands the session's log and a few facts about it to the page from two strings that live until
 * the next call refills them. read_present_log takes the log afresh, while present_log repeats the
 * last reading, which is empty before the first and may lag behind a session that has run on.
 */
#include "web/present_log.h"

#include "physics/digest.h"
#include "record/log_reader.h"
#include "record/messages.h"
#include "record/session.h"
#include "web/output.h"
#include "world/state.h"

namespace {
std::string present;
std::string facts;
}  // namespace

void save_log_file(const char* bytes, std::size_t size) {
  qw_download(bytes, static_cast<int>(size), "session.qwl");
  // The bytes are parsed again only to find their end digest. The download has already been handed
  // over, so a log without one merely leaves the digest line as it was.
  log_reader saved;
  if (saved.parse(std::string(bytes, size)) && saved.end_digest())
    page_show_digest(digest_line(*saved.end_digest()).c_str());
}

const std::string& read_present_log() {
  present = session_log_bytes();
  return present;
}

const std::string& present_log() { return present; }

void save_present_log() {
  read_present_log();
  save_log_file(present.data(), present.size());
}

const std::string& present_facts_json() {
  const std::size_t ticks = session_ticks();
  // The cast widens the product, which could wrap where size_t is 32 bits. With a delay of 20, 150
  // ticks give 3000 ms.
  facts = "{\"ticks\":" + std::to_string(ticks) +
          ",\"ms\":" + std::to_string(static_cast<unsigned long long>(ticks) * delay) +
          ",\"particles\":" + std::to_string(particles.size()) +
          ",\"inputs\":" + std::to_string(session_input_ticks().size()) + "}";
  return facts;
}
