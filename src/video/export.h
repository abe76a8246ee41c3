// --replay LOG --export FILE: the replay drawn without a display after each
// of its ticks, as the draw window shows it, and written as a video or as
// PNG frames: one frame a tick at the log's first window size (its
// header's, for the whole video: nothing is scaled), one every `delay` ms
// of the log, so N ticks make N frames lasting N times the delay.
#pragma once

#include <cstdio>
#include <string>

#include "record/log_reader.h"

// Exports the checked `log`, read from `log_name`, to `file` in the format
// its name asks for (video/formats.h), at the constant quality `crf` (--crf's
// digits; empty for the format's default), with the progress and one line at
// the end on `err`. The exit status: 0; exit_usage, before any work and with
// no file left, when the name asks for no format, `crf` does not go with it
// (crf_problem), the log cannot be exported
// (no tick, no pixels, a size the encoder cannot take) or `file` cannot be
// written; 1 when drawing or encoding fails; 128 plus the
// signal's number on SIGINT or SIGTERM. Whatever stops it leaves no half
// file: a video's .part is removed, and so is every PNG frame this run
// wrote.
int export_replay(log_reader& log, const std::string& log_name, const std::string& file,
                  const std::string& crf, std::FILE* err);
