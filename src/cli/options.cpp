#include "cli/options.h"

#include <cstring>
#include <string>

#include "common/printable.h"

namespace {

constexpr const char* program = "quarkwell";

// One option: its name, the field it sets (a flag, or a text taken from the
// argument after it) and its lines in the help.
struct option_row {
  const char* name;
  bool cli_options::*flag;
  std::string cli_options::*value;
  const char* value_name;  // what the value is, in the help and the errors
  const char* help;
};
constexpr option_row option_table[] = {
    {"--help", &cli_options::help, nullptr, nullptr, "print this help and exit"},
    {"--version", &cli_options::version, nullptr, nullptr, "print the version and exit"},
    {"--record", nullptr, &cli_options::record, "FILE",
     "write the session's log to FILE; the digest of the\n"
     "end goes to standard error when a window is closed;\n"
     "with --replay, from the moment the replay is taken\n"
     "over (Return)"},
    {"--replay", nullptr, &cli_options::replay, "FILE",
     "play the session in FILE at its recorded pace, then\n"
     "go on live; the keys steer it meanwhile (below)"},
    {"--headless", &cli_options::headless, nullptr, nullptr,
     "with --replay: no windows, as fast as it goes; print\n"
     "the digest of the end"},
    {"--from", nullptr, &cli_options::from, "FILE",
     "open live on the world of the log FILE after its\n"
     "last tick, or the tick --at names"},
    {"--at", nullptr, &cli_options::at, "TICK",
     "with --from, or --replay and --headless: the world\n"
     "after tick TICK of the log (0 is its start)"},
    {"--scene", nullptr, &cli_options::scene, "NAME",
     "open live on a ready-made world, such as gas or\n"
     "gas:4000; '--scene list' lists them"},
    {"--trace", nullptr, &cli_options::trace, "FILE",
     "with --replay and --headless: a CSV line a tick in\n"
     "FILE (tick, time, particles, energy, selected one)"},
    {"--export", nullptr, &cli_options::export_file, "FILE",
     "with --replay, and no windows: the replay as a video\n"
     "in FILE, a frame a tick at the log's size and pace;\n"
     "FILE ends in .mp4 (H.264), .webm (VP9) or .gif, or\n"
     "is a pattern like frames/%05d.png for a PNG a frame"},
    {"--link", nullptr, &cli_options::link, "LOG",
     "print a link that replays the log LOG in the page,\n"
     "and exit; only --base goes with it"},
    {"--base", nullptr, &cli_options::base, "URL",
     "with --link: the page's address, which the link\n"
     "starts with; http://127.0.0.1:8000/ (scripts/web.sh)\n"
     "if not given"},
};

// Where the texts start, in the options and in the keys below.
constexpr std::size_t help_column = 19;
// The keys and the mouse, the page's help too.
constexpr const char* keys_text =
    "Keys and mouse, in the window \"Quarkwell\":\n"
    "  right press      new particle at the pointer, selected\n"
    "  left press       selects the particle nearest to the pointer\n"
    "  pointer motion   target of the cursor attraction\n"
    "  v g m c w f e a  the arrow keys change: velocity, gravity, mass, charge,\n"
    "                   wall friction, surface friction, elacity, cursor attraction\n"
    "  arrow keys       step the chosen quantity; for velocity and gravity\n"
    "                   left/right change x, up/down y\n"
    "  space            resets the selected particle to the centre, at rest,\n"
    "                   with default values\n"
    "  d                deletes the selected particle and selects the newest one left\n"
    "  r                stops every particle\n"
    "  z                gives every particle the selected particle's mass, charge\n"
    "                   and elacity\n"
    "\n"
    "While a replay plays, the keys steer it instead:\n"
    "  space            pause and resume\n"
    "  Right, Left      one tick forward, one tick back (pausing first)\n"
    "  Up, Down         twice and half the speed, 1/8 to 8 times the recorded pace\n"
    "  Home, End        the start and the end of the log\n"
    "  Return           take over: the world as it is now is yours, live\n";
// What --help says after the keys.
constexpr const char* notes_text =
    "\n"
    "--from, --scene and --record go together: the new log starts with the\n"
    "world it opened on.\n"
    "\n"
    "Closing either window ends the program.\n"
    "\n"
    "Environment:\n"
    "  QUARKWELL_THREADS  threads for the particles' interactions, 1 to 64; the\n"
    "                     processor's count if unset. Any count gives the same\n"
    "                     result.\n";

std::string lower(const char* text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// A tick: decimal digits, no sign, small enough for any log.
bool tick_number(const std::string& text) {
  return !text.empty() && text.size() <= 18 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// An address a link may start with: a scheme ("http:", "file:", ...), then
// only what a URL may hold as it is written, and no fragment of its own.
bool url_text(const std::string& text) {
  const std::size_t colon = text.find(':');
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (colon == std::string::npos || colon == 0 || !letter(text[0])) return false;
  for (std::size_t i = 1; i < colon; ++i)
    if (!letter(text[i]) && !(text[i] >= '0' && text[i] <= '9') && !std::strchr("+-.", text[i]))
      return false;
  return text.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/"
             "?[]@!$&()*+,;=%") == std::string::npos;
}

std::string problem(const std::string& what) {
  return std::string(program) + ": " + what + "; try '" + program + " --help'";
}

// Writes all of `text`; false if the stream failed, now or earlier.
bool write_all(const std::string& text, std::FILE* out) {
  std::fputs(text.c_str(), out);
  return std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace

cli_options parse_options(int argc, const char* const* argv) {
  cli_options asked;
  // A session log as the only argument is replayed, as a file manager that
  // opens a log with the program asks.
  if (argc == 2 && argv[1][0] != '-' && argv[1][0] != '\0') {
    asked.replay = argv[1];
    return asked;
  }
  // The first option given that --link does not go with.
  std::string beside_link;
  for (int i = 1; i < argc; ++i) {
    const option_row* found = nullptr;
    for (const option_row& row : option_table)
      if (std::strcmp(argv[i], row.name) == 0) found = &row;
    const std::string shown = printable(argv[i]);
    if (found == nullptr) {
      asked.error =
          problem((argv[i][0] == '-' ? "unknown option '" : "unexpected argument '") + shown + "'");
      return asked;
    }
    const bool given_before = found->flag ? asked.*(found->flag) : !(asked.*(found->value)).empty();
    if (given_before) {
      asked.error = problem("option '" + shown + "' given twice");
      return asked;
    }
    if (beside_link.empty() && found->value != &cli_options::link &&
        found->value != &cli_options::base)
      beside_link = found->name;
    if (found->flag) {
      asked.*(found->flag) = true;
      continue;
    }
    const bool is_file = std::strcmp(found->value_name, "FILE") == 0;
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      asked.error =
          problem("option '" + shown + "' needs " +
                  (is_file ? std::string("a file name") : "a " + lower(found->value_name)));
      return asked;
    }
    asked.*(found->value) = argv[++i];
  }
  const bool replay = !asked.replay.empty(), from = !asked.from.empty();
  const bool scene = !asked.scene.empty(), headless = asked.headless;
  const bool video = !asked.export_file.empty();
  if (!asked.link.empty() && !beside_link.empty())
    asked.error = problem("'--link' and '" + beside_link + "' cannot be used together");
  else if (!asked.base.empty() && asked.link.empty())
    asked.error = problem("'--base' needs '--link LOG'");
  else if (!asked.base.empty() && !url_text(asked.base))
    asked.error = problem(
        "'--base' needs an address such as http://host/page.html, of only what a URL may hold "
        "(no spaces, quotes or '#'), not '" +
        printable(asked.base) + "'");
  else if (video && !replay)
    asked.error = problem("'--export' needs '--replay FILE'");
  else if (video && (!asked.record.empty() || !asked.at.empty() || !asked.trace.empty()))
    asked.error = problem(std::string("'--export' and '") +
                          (!asked.record.empty() ? "--record"
                           : !asked.at.empty()   ? "--at"
                                                 : "--trace") +
                          "' cannot be used together");
  else if (replay && from)
    asked.error = problem("'--from' and '--replay' cannot be used together");
  else if (scene && (replay || from))
    asked.error = problem(std::string("'--scene' and '") + (replay ? "--replay" : "--from") +
                          "' cannot be used together");
  else if (headless && !replay)
    asked.error = problem("'--headless' needs '--replay FILE'");
  else if (headless && !asked.record.empty())
    asked.error = problem("'--record' and '--headless' cannot be used together");
  else if (!asked.trace.empty() && !headless)
    asked.error = problem("'--trace' needs '--replay FILE --headless'");
  else if (!asked.at.empty() && !from && !headless)
    asked.error = problem("'--at' needs '--from FILE' or '--replay FILE --headless'");
  else if (!asked.at.empty() && !tick_number(asked.at))
    asked.error =
        problem("'--at' needs a tick, a whole number 0 or more, not '" + printable(asked.at) + "'");
  else if (!asked.at.empty())
    asked.at_tick = std::stoull(asked.at);
  return asked;
}

std::string usage_problem(const std::string& what) { return problem(what); }

const char* program_version() { return QUARKWELL_VERSION; }

std::string usage_text() {
  std::string s = std::string("Usage: ") + program + " [OPTION]...\n" + "  or:  " + program +
                  " FILE      (the same as --replay FILE)\n" +
                  "A two-dimensional particle sandbox. The scene shows in the window\n"
                  "\"Quarkwell\", the control panel in the window \"Tardomere\" beside it.\n"
                  "\nOptions:\n";
  const std::string indent(help_column, ' ');
  for (const option_row& row : option_table) {
    std::string line =
        std::string("  ") + row.name + (row.value ? std::string(" ") + row.value_name : "");
    line.append(line.size() < help_column ? help_column - line.size() : 1, ' ');
    // A help of several lines continues in the help column.
    for (const char* c = row.help; *c; ++c) line += *c == '\n' ? "\n" + indent : std::string(1, *c);
    s += line + "\n";
  }
  return s + "\n" + keys_text + notes_text;
}

const char* keys_and_mouse_text() { return keys_text; }

std::string version_text() { return std::string(program) + " " + program_version() + "\n"; }

std::optional<int> answer_options(const cli_options& asked, std::FILE* out, std::FILE* err) {
  if (!asked.error.empty()) {
    std::fprintf(err, "%s\n", asked.error.c_str());
    return exit_usage;
  }
  if (!asked.help && !asked.version) return std::nullopt;
  if (write_all(asked.help ? usage_text() : version_text(), out)) return 0;
  std::fprintf(err, "%s: cannot write to standard output\n", program);
  return 1;
}
