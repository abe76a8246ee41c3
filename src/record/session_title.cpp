/*
 * Builds the window title from the replay's position, speed and pause, then adds the note.
 */
#include "record/session_title.h"

#include <cstdio>

#include "world/state.h"

namespace {
// Minutes, seconds and hundredths of the time ticks of the recorded
// interval take.
std::string clock_text(std::size_t ticks) {
  // The interval is in milliseconds, so dividing by 10 gives hundredths: at 20 ms, 3100 ticks make
  // 6200, shown as 1:02.00.
  const unsigned long long cs = static_cast<unsigned long long>(ticks) * delay / 10;
  char text[40];
  std::snprintf(text, sizeof text, "%llu:%02llu.%02llu", cs / 6000, cs / 100 % 60, cs % 100);
  return text;
}
}  // namespace

std::string title_text(const title_facts& at, const std::string& note) {
  std::string title = "Quarkwell";
  if (at.replaying) {
    title += ": replay " + clock_text(at.tick) + " / " + clock_text(at.ticks);
    if (at.speed > 0) title += ", " + std::to_string(1 << at.speed) + "x";
    if (at.speed < 0) title += ", 1/" + std::to_string(1 << -at.speed) + "x";
    if (at.paused) title += ", paused";
  }
  if (!note.empty()) title += (at.replaying ? ", " : ": ") + note;
  return title;
}
