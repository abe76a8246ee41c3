#include "record/replay.h"

#include "input/arrows.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "physics/digest.h"
#include "world/host.h"
#include "world/spawn.h"
#include "world/state.h"
#include "world/tick.h"

namespace {
// The host seam holds plain functions, so the size they answer lives here.
int recorded_width = 0;
int recorded_height = 0;
int log_width() { return recorded_width; }
int log_height() { return recorded_height; }
}  // namespace

replay::replay(log_reader& log) : log_(log) {
  log_.rewind();
  start_world();
  delay = log_.header().delay;
  recorded_width = log_.header().width;
  recorded_height = log_.header().height;
  host.draw_width = log_width;
  host.draw_height = log_height;
}

bool replay::step() {
  using session_log::kind;
  session_log::record r;
  while (log_.next(r)) {
    switch (r.what) {
      case kind::key: keyPress(static_cast<unsigned char>(r.code), r.x, r.y); break;
      case kind::special: specKeyPress(r.code, r.x, r.y); break;
      case kind::press: click(r.code, r.state, r.x, r.y); break;
      case kind::motion: glide(r.x, r.y); break;
      case kind::size:
        recorded_width = r.x;
        recorded_height = r.y;
        break;
      case kind::tick:
        ++ticks_;
        instant(0);
        return true;
      case kind::end: break;
    }
    if (session_log::is_event(r.what)) ++events_;
  }
  return false;
}

void replay::run() {
  while (step()) {
  }
}

std::uint64_t replay::digest() const { return particles_digest(particles); }

bool replay::matches_recording() const {
  return log_.end_digest() && *log_.end_digest() == digest();
}

std::string digest_line(std::uint64_t digest) { return "digest " + digest_hex(digest); }

int replay_headless(log_reader& log, std::FILE* out, std::FILE* err) {
  replay player(log);
  player.run();
  std::fprintf(out, "%s\nevents %zu\nticks %zu\n", digest_line(player.digest()).c_str(),
               player.events(), player.ticks());
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "quarkwell: cannot write to standard output\n");
    return 1;
  }
  if (log.end_digest() && !player.matches_recording()) {
    std::fprintf(err, "quarkwell: the replay ends at %s, the recording by quarkwell %s at %s\n",
                 digest_line(player.digest()).c_str(), log.header().program_version.c_str(),
                 digest_line(*log.end_digest()).c_str());
    return 1;
  }
  return 0;
}
