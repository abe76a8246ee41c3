/*
 * Parses option text into an ffmpeg dictionary, frees what is left of it, and words failure codes.
 */
#include "video/av_handles.h"

extern "C" {
#include <libavutil/error.h>
}

av_options::av_options(const char* text) { av_dict_parse_string(&options_, text, "=", ":", 0); }

av_options::~av_options() { av_dict_free(&options_); }

std::string av_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}
