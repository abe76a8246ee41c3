#include "video/formats.h"

#include "common/printable.h"

namespace {

bool ends_in(const std::string& file, const char* ending) {
  const std::string end(ending);
  if (file.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = file[file.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

// The frame number's place in a pattern of frames: where its conversion
// starts and ends, and its least count of digits (0 for %d). False unless
// the pattern holds exactly one conversion and nothing else after a %
// but another %.
struct number_place {
  std::size_t begin = 0, end = 0;
  int digits = 0;
};
bool find_number_place(const std::string& pattern, number_place& place) {
  bool found = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    number_place here{i, i + 2, 0};
    if (i + 3 < pattern.size() && pattern[i + 1] == '0' && pattern[i + 2] >= '1' &&
        pattern[i + 2] <= '9') {
      here = {i, i + 4, pattern[i + 2] - '0'};
    }
    if (found || here.end > pattern.size() || pattern[here.end - 1] != 'd') return false;
    place = here;
    found = true;
    i = here.end - 1;
  }
  return found;
}

}  // namespace

const export_format* export_format_of(const std::string& file) {
  number_place place;
  for (const export_format& format : export_formats)
    if (ends_in(file, format.ending) && (!format.numbered || find_number_place(file, place)))
      return &format;
  return nullptr;
}

std::string unknown_format_problem(const std::string& file) {
  // "the name must end in .mp4, .webm or .gif, or be a pattern of PNG
  // frames such as frames/%05d.png"
  std::string endings, patterns;
  for (const export_format& format : export_formats) {
    std::string& list = format.numbered ? patterns : endings;
    const std::string item = format.numbered ? std::string(format.codec_name) +
                                                   " frames such as frames/%05d" + format.ending
                                             : format.ending;
    const std::size_t last = list.rfind(" or ");
    if (last != std::string::npos) list.replace(last, 4, ", ");
    list += (list.empty() ? "" : " or ") + item;
  }
  return "cannot export to '" + printable(file) + "': the name must end in " + endings +
         ", or be a pattern of " + patterns;
}

std::string crf_problem(const export_format& format, const std::string& crf) {
  if (crf.empty()) return "";
  if (format.crf_most == 0) {
    // "'--crf' is for .mp4 and .webm, not for .gif"
    std::string endings;
    for (const export_format& f : export_formats)
      if (f.crf_most > 0) endings += std::string(endings.empty() ? "" : " and ") + f.ending;
    return "'--crf' is for " + endings + ", not for " + format.ending;
  }
  if (std::stoull(crf) <= static_cast<unsigned long long>(format.crf_most)) return "";
  return std::string("'--crf' for ") + format.ending + " (" + format.codec_name + ") is 0 to " +
         std::to_string(format.crf_most) + ", not " + crf;
}

int crf_of(const export_format& format, const std::string& crf) {
  return crf.empty() ? format.crf_default : std::stoi(crf);
}

std::string frame_file_name(const std::string& pattern, std::uint64_t number) {
  number_place place;
  find_number_place(pattern, place);
  std::string digits = std::to_string(number);
  if (digits.size() < static_cast<std::size_t>(place.digits))
    digits.insert(0, place.digits - digits.size(), '0');
  std::string name;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (i == place.begin) {
      name += digits;
      i = place.end - 1;
    } else {
      name += pattern[i];
      if (pattern[i] == '%') ++i;  // %% is one percent sign
    }
  }
  return name;
}
