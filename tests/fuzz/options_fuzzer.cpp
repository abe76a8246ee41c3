// Feeds any command line to the option reader: the fuzzer's bytes are the
// arguments, split at each zero byte. A command line it refuses gets one
// line, naming the problem and pointing to --help. One it accepts breaks no
// rule the README gives, checked here from the README's sentences, not from
// the reader's own rules; then its scene is read and its pattern of PNG
// frames numbers frames, as the program does, and both are checked against
// what the README says they take.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/options.h"
#include "video/formats.h"
#include "world/scenes.h"

namespace {
// More arguments than any command line the program takes.
constexpr std::size_t max_arguments = 32;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "command line check failed: %s\n", what);
  std::abort();
}

void require(bool holds, const char* what) {
  if (!holds) fail(what);
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool ends_with_any_case(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = text[text.size() - end.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i]) return false;
  }
  return true;
}

// One line that cannot break a terminal's: no control bytes.
bool one_line(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
  });
}

bool digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A base address as the README allows it: a scheme of letters, digits and
// "+-." after a first letter, a colon, and none of the characters a URL
// cannot hold as written.
bool address(const std::string& base) {
  const std::size_t colon = base.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(base[0])) return false;
  for (std::size_t i = 1; i < colon; ++i)
    if (!letter(base[i]) && !(base[i] >= '0' && base[i] <= '9') && base[i] != '+' &&
        base[i] != '-' && base[i] != '.')
      return false;
  for (const char c : base) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7f || std::string("\"'<>#\\^`{|}").find(c) != std::string::npos)
      return false;
  }
  return true;
}

// What the README says of the options together, for a command line the
// reader accepted.
void check_accepted(const cli_options& a) {
  const bool link = !a.link.empty(), base = !a.base.empty(), replay = !a.replay.empty();
  const bool from = !a.from.empty(), scene = !a.scene.empty(), trace = !a.trace.empty();
  const bool record = !a.record.empty(), at = !a.at.empty(), video = !a.export_file.empty();
  require(!link || !(a.help || a.version || record || replay || a.headless || from || at || scene ||
                     trace || video),
          "--link with an option other than --base");
  require(!base || link, "--base without --link");
  require(!base || address(a.base), "--base with an address a URL cannot be");
  require(!video || replay, "--export without --replay");
  require(!video || !(record || at || trace), "--export with --record, --at or --trace");
  require(!(from && replay), "--from with --replay");
  require(!(scene && (replay || from)), "--scene with --replay or --from");
  require(!a.headless || replay, "--headless without --replay");
  require(!(a.headless && record), "--headless with --record");
  require(!trace || a.headless, "--trace without --headless");
  require(!at || from || a.headless, "--at without --from or --headless");
  if (at) {
    require(digits(a.at) && a.at.size() <= 18, "--at with a tick that is not a whole number");
    require(a.at_tick == std::strtoull(a.at.c_str(), nullptr, 10), "--at read as another tick");
  }
  // The export's name is checked where the export starts, by its table of
  // formats: any name is read, and a pattern of PNG frames names each frame
  // apart.
  if (const export_format* format = video ? export_format_of(a.export_file) : nullptr) {
    require(ends_with_any_case(a.export_file, format->ending), "a name of another format");
    if (format->numbered) {
      // Each frame a file of its own, named as the pattern ends.
      const std::string ending = a.export_file.substr(a.export_file.size() - 4);
      std::vector<std::string> names;
      for (const std::uint64_t n :
           {0ull, 1ull, 7ull, 10ull, 100ull, 123456789ull, 18446744073709551615ull}) {
        names.push_back(frame_file_name(a.export_file, n));
        require(names.back().size() >= 4 &&
                    names.back().compare(names.back().size() - 4, 4, ending) == 0,
                "a frame's name that does not end as its pattern");
        require(names.back().find(std::to_string(n)) != std::string::npos,
                "a frame's name without its number");
      }
      std::sort(names.begin(), names.end());
      require(std::adjacent_find(names.begin(), names.end()) == names.end(),
              "two frames of one name");
    }
  }
}

// A scene as the README gives it: NAME, or NAME:COUNT for the scenes that
// take a count, COUNT a decimal integer from 1 to 100 000.
void check_scene(const std::string& text) {
  scene_choice choice;
  std::string problem;
  const bool read = parse_scene(text, choice, problem);
  const std::size_t colon = text.find(':');
  const scene_info* named = scene_named(text.substr(0, colon));
  bool valid = named != nullptr;
  int count = named != nullptr ? named->count : 0;
  if (valid && colon != std::string::npos) {
    std::string n = text.substr(colon + 1);
    valid = named->takes_count && digits(n);
    n.erase(0, std::min(n.find_first_not_of('0'), n.size()));
    // Compared as text, so that no length of digits wraps around.
    valid = valid && !n.empty() &&
            (n.size() < 6 || (n.size() == 6 && n <= std::to_string(max_scene_count)));
    if (valid) count = std::stoi(n);
  }
  require(read == valid, read ? "a scene accepted that the README refuses"
                              : "a scene refused that the README takes");
  if (read) {
    require(choice.kind == named->kind && choice.count == count, "a scene read as another");
  } else {
    require(!problem.empty() && one_line(problem), "a scene refused without one line");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // argv[0], then each run of bytes up to a zero byte or the end.
  std::vector<std::string> arguments{"quarkwell"};
  std::string argument;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      argument += static_cast<char>(data[i]);
      continue;
    }
    arguments.push_back(argument);
    argument.clear();
    if (arguments.size() > max_arguments) return 0;
  }
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);

  const cli_options asked = parse_options(static_cast<int>(arguments.size()), argv.data());
  if (!asked.error.empty()) {
    require(starts_with(asked.error, "quarkwell: "), "an error that does not name the program");
    const std::string hint = "; try 'quarkwell --help'";
    require(asked.error.size() > hint.size() &&
                asked.error.compare(asked.error.size() - hint.size(), hint.size(), hint) == 0,
            "an error without the pointer to --help");
    require(one_line(asked.error), "an error that is not one line");
    return 0;
  }
  check_accepted(asked);
  if (!asked.scene.empty() && asked.scene != "list") check_scene(asked.scene);
  return 0;
}
