// The draw window's title, as every edge shows it: "Quarkwell" while live,
// or where a replay stands in the log, and for a few seconds a note of what
// just happened (a save, nothing to undo).
#pragma once

#include <cstddef>
#include <string>

// Where the session stands, as the title tells it.
struct title_facts {
  bool replaying = false;
  bool paused = false;
  std::size_t tick = 0, ticks = 0;  // the present tick and the log's end
  int speed = 0;                    // a power of two
};

// "Quarkwell" while live, or "Quarkwell: replay M:SS.ss / M:SS.ss" (the
// present tick and the log's end, in ticks of the recorded interval), with
// the speed when it is not 1x (", 4x", ", 1/2x") and ", paused" while
// paused; then the note, if any.
std::string title_text(const title_facts& at, const std::string& note);

// A note in the title until its timer: each note has a number of its own,
// so that an older note's timer leaves a newer note be.
class title_note {
 public:
  static constexpr int shown_ms = 4000;
  const std::string& text() const { return text_; }
  // Shows `text`; the number its timer must carry.
  int set(const std::string& text) {
    text_ = text;
    return ++number_;
  }
  // The timer of note `number` is due: whether the note went.
  bool expire(int number) {
    if (number != number_) return false;
    text_.clear();
    return true;
  }
  void clear() { text_.clear(); }

 private:
  std::string text_;
  int number_ = 0;
};
