#include "cli/options.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "common/printable.h"
#include "input/keys.h"

namespace {

constexpr const char* program = "quarkwell";

// One option: its name, the field it sets (a flag, or a text taken from the
// argument after it) and its lines in the help.
struct option_row {
  const char* name;
  bool cli_options::*flag;
  std::string cli_options::*value;
  const char* value_name;  // what the value is, in the help
  const char* missing;     // what it lacks when no value follows it
  const char* help;
};
constexpr option_row option_table[] = {
    {"--help", &cli_options::help, nullptr, nullptr, nullptr, "print this help and exit"},
    {"--version", &cli_options::version, nullptr, nullptr, nullptr, "print the version and exit"},
    {"--record", nullptr, &cli_options::record, "FILE", "a file name",
     "write the session's log to FILE; the digest of the\n"
     "end goes to standard error when a window is closed;\n"
     "with --replay, from the moment the replay is taken\n"
     "over (Return)"},
    {"--replay", nullptr, &cli_options::replay, "FILE", "a file name",
     "play the session in FILE at its recorded pace, then\n"
     "go on live; the keys steer it meanwhile (below)"},
    {"--headless", &cli_options::headless, nullptr, nullptr, nullptr,
     "with --replay: no windows, as fast as it goes; print\n"
     "the digest of the end"},
    {"--from", nullptr, &cli_options::from, "FILE", "a file name",
     "open live on the world of the log FILE after its\n"
     "last tick, or the tick --at names"},
    {"--at", nullptr, &cli_options::at, "TICK", "a tick",
     "with --from, or --replay and --headless: the world\n"
     "after tick TICK of the log (0 is its start)"},
    {"--scene", nullptr, &cli_options::scene, "NAME", "a name",
     "open live on a ready-made world, such as gas or\n"
     "gas:4000; '--scene list' lists them"},
    {"--trace", nullptr, &cli_options::trace, "FILE", "a file name",
     "with --replay and --headless: a CSV line a tick in\n"
     "FILE (tick, time, particles, energy, selected one)"},
    {"--export", nullptr, &cli_options::export_file, "FILE", "a file name",
     "with --replay, and no windows: the replay as a video\n"
     "in FILE, a frame a tick at the log's size and pace;\n"
     "FILE ends in .mp4 (H.264), .webm (VP9) or .gif, or\n"
     "is a pattern like frames/%05d.png for a PNG a frame"},
    {"--crf", nullptr, &cli_options::crf, "N", "a number",
     "with --export to .mp4 or .webm: constant quality N,\n"
     "from 0, the best, to 51 for .mp4 (16 if not given)\n"
     "or 63 for .webm (34 if not given); a higher N makes\n"
     "a smaller file with a softer picture"},
    {"--link", nullptr, &cli_options::link, "LOG", "a log",
     "print a link that replays the log LOG in the page,\n"
     "and exit; only --base goes with it"},
    {"--base", nullptr, &cli_options::base, "URL", "a url",
     "with --link: the page's address, which the link\n"
     "starts with; http://127.0.0.1:8000/ (scripts/web.sh)\n"
     "if not given"},
    {"--sessions", &cli_options::sessions, nullptr, nullptr, nullptr,
     "list the kept sessions, newest first, and exit"},
    {"--last", &cli_options::last, nullptr, nullptr, nullptr,
     "go on from the latest kept session: at its end,\n"
     "live, its whole timeline behind it"},
    {"--no-keep", &cli_options::no_keep, nullptr, nullptr, nullptr, "keep no session of this run"},
};

// The options given, a bit each by its place in the table.
using option_set = std::uint32_t;
static_assert(std::size(option_table) <= 32, "an option_set holds a bit an option");

constexpr bool same_text(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}
// The option called `name` (past the table's end if none is: the check
// after the rules stops the build).
constexpr std::size_t option(const char* name) {
  std::size_t i = 0;
  while (i < std::size(option_table) && !same_text(option_table[i].name, name)) ++i;
  return i;
}
constexpr option_set bit(const char* name) { return option_set{1} << option(name); }

bool url_text(const std::string& text);
bool tick_number(const std::string& text);

// What an option, when given, asks of the others.
enum class rule_kind {
  only_with,  // no option but those in `others`; the first other one given is named
  needs,      // one of `others` too; `text` names what it needs
  excludes,   // not the one option in `others`
  value,      // a value that passes `valid`; else `text`, the value and `text_after`
};
struct option_rule {
  std::size_t option;
  rule_kind kind;
  option_set others;
  const char* text = nullptr;
  bool (*valid)(const std::string&) = nullptr;
  const char* text_after = nullptr;
};
// Checked once every argument is read, in this order: the first rule
// broken is the error.
constexpr option_rule option_rules[] = {
    {option("--link"), rule_kind::only_with, bit("--base")},
    {option("--base"), rule_kind::needs, bit("--link"), "'--link LOG'"},
    {option("--base"), rule_kind::value, 0,
     "'--base' needs an address such as http://host/page.html, of only what a URL may hold "
     "(no spaces, quotes or '#'), not '",
     url_text, "'"},
    {option("--export"), rule_kind::needs, bit("--replay"), "'--replay FILE'"},
    {option("--export"), rule_kind::excludes, bit("--record")},
    {option("--export"), rule_kind::excludes, bit("--at")},
    {option("--export"), rule_kind::excludes, bit("--trace")},
    {option("--sessions"), rule_kind::only_with, 0},
    {option("--last"), rule_kind::excludes, bit("--replay")},
    {option("--last"), rule_kind::excludes, bit("--from")},
    {option("--last"), rule_kind::excludes, bit("--scene")},
    {option("--crf"), rule_kind::needs, bit("--export"), "'--export FILE'"},
    {option("--crf"), rule_kind::value, 0,
     "'--crf' needs a whole number 0 or more, such as 23, not '", tick_number, "'"},
    {option("--from"), rule_kind::excludes, bit("--replay")},
    {option("--scene"), rule_kind::excludes, bit("--replay")},
    {option("--scene"), rule_kind::excludes, bit("--from")},
    {option("--headless"), rule_kind::needs, bit("--replay"), "'--replay FILE'"},
    {option("--record"), rule_kind::excludes, bit("--headless")},
    {option("--trace"), rule_kind::needs, bit("--headless"), "'--replay FILE --headless'"},
    {option("--at"), rule_kind::needs, bit("--from") | bit("--headless"),
     "'--from FILE' or '--replay FILE --headless'"},
    {option("--at"), rule_kind::value, 0, "'--at' needs a tick, a whole number 0 or more, not '",
     tick_number, "'"},
};
constexpr bool rules_name_only_options() {
  constexpr option_set all = (option_set{1} << std::size(option_table)) - 1;
  for (const option_rule& r : option_rules)
    if (r.option >= std::size(option_table) || (r.others & ~all) != 0) return false;
  return true;
}
static_assert(rules_name_only_options(), "a rule names an option the table does not hold");

// Where the texts start, in the options and in the keys below.
constexpr std::size_t help_column = 19;
// The keys' effects wrap to lines of at most this many characters.
constexpr std::size_t help_width = 78;

// `text` from the help column on, wrapped at spaces within help_width, its
// further lines indented to the help column.
std::string help_column_text(const std::string& text) {
  std::string out;
  std::size_t column = help_column;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::size_t word = end - at;
    if (column > help_column && column + 1 + word > help_width) {
      out += "\n" + std::string(help_column, ' ');
      column = help_column;
    } else if (column > help_column) {
      out += ' ';
      ++column;
    }
    out.append(text, at, word);
    column += word;
    at = end + 1;
  }
  return out;
}

// A line that starts with `label`, its text from the help column on.
std::string help_line(const std::string& label, const std::string& text) {
  std::string line = "  " + label;
  line.append(line.size() < help_column ? help_column - line.size() : 1, ' ');
  return line + text + "\n";
}

// What --help says after the keys.
constexpr const char* notes_text =
    "\n"
    "--from, --scene and --record go together: the new log starts with the\n"
    "world it opened on.\n"
    "\n"
    "Closing either window ends the program, and so do Ctrl+C, SIGTERM and\n"
    "SIGHUP: the --record file and the kept session are finished first.\n"
    "\n"
    "Every session with an input is kept as it goes in\n"
    "$XDG_STATE_HOME/quarkwell/sessions/ (~/.local/state/quarkwell/sessions/),\n"
    "the newest 100 within 256 MB; a killed program loses at most its last\n"
    "second. --sessions lists them, --last goes on from the latest, and any\n"
    "one opens as a log does (quarkwell FILE).\n"
    "\n"
    "Environment:\n"
    "  QUARKWELL_THREADS  threads for the particles' interactions, 1 to 64; the\n"
    "                     processor's count if unset. Any count gives the same\n"
    "                     result.\n";

// A tick, or a CRF before the export checks its range: decimal digits, no
// sign, small enough for any log.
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

// The first option given, in the order of the arguments, that is neither
// `allowed` nor `self`; null if none.
const char* first_other(const std::size_t* given, std::size_t count, option_set allowed,
                        std::size_t self) {
  for (std::size_t i = 0; i < count; ++i)
    if (given[i] != self && (allowed & (option_set{1} << given[i])) == 0)
      return option_table[given[i]].name;
  return nullptr;
}

// The message of the rule `r` broken by what was asked, or empty.
std::string broken(const option_rule& r, const cli_options& asked, option_set given,
                   const std::size_t* order, std::size_t count) {
  const std::string name = option_table[r.option].name;
  const auto together = [&](const std::string& other) {
    return "'" + name + "' and '" + other + "' cannot be used together";
  };
  switch (r.kind) {
    case rule_kind::only_with: {
      const char* other = first_other(order, count, r.others, r.option);
      return other != nullptr ? together(other) : std::string();
    }
    case rule_kind::needs:
      return (given & r.others) == 0 ? "'" + name + "' needs " + r.text : std::string();
    case rule_kind::excludes:
      for (std::size_t i = 0; i < std::size(option_table); ++i)
        if ((r.others & given & (option_set{1} << i)) != 0) return together(option_table[i].name);
      return std::string();
    case rule_kind::value: {
      const std::string& value = asked.*(option_table[r.option].value);
      return r.valid(value) ? std::string() : r.text + printable(value) + r.text_after;
    }
  }
  return std::string();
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
  option_set given = 0;
  std::size_t order[std::size(option_table)];  // the options given, in turn
  std::size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    std::size_t found = std::size(option_table);
    for (std::size_t o = 0; o < std::size(option_table); ++o)
      if (std::strcmp(argv[i], option_table[o].name) == 0) found = o;
    const std::string shown = printable(argv[i]);
    if (found == std::size(option_table)) {
      asked.error =
          problem((argv[i][0] == '-' ? "unknown option '" : "unexpected argument '") + shown + "'");
      return asked;
    }
    if ((given & (option_set{1} << found)) != 0) {
      asked.error = problem("option '" + shown + "' given twice");
      return asked;
    }
    given |= option_set{1} << found;
    order[count++] = found;
    const option_row& row = option_table[found];
    if (row.flag) {
      asked.*(row.flag) = true;
      continue;
    }
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      asked.error = problem("option '" + shown + "' needs " + row.missing);
      return asked;
    }
    asked.*(row.value) = argv[++i];
  }
  for (const option_rule& r : option_rules) {
    if ((given & (option_set{1} << r.option)) == 0) continue;
    const std::string error = broken(r, asked, given, order, count);
    if (!error.empty()) {
      asked.error = problem(error);
      return asked;
    }
  }
  if (!asked.at.empty()) asked.at_tick = std::stoull(asked.at);
  return asked;
}

int refuse(const std::string& line, std::FILE* err) {
  std::fprintf(err, "%s\n", line.c_str());
  return exit_usage;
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
    // A help of several lines continues in the help column.
    std::string text;
    for (const char* c = row.help; *c; ++c) text += *c == '\n' ? "\n" + indent : std::string(1, *c);
    s += help_line(std::string(row.name) + (row.value ? std::string(" ") + row.value_name : ""),
                   text);
  }
  return s + "\n" + keys_and_mouse_text() + notes_text;
}

std::string keys_and_mouse_text() {
  std::string s;
  for (const key_row& row : key_rows) {
    if (&row == key_rows || row.scope != (&row - 1)->scope)
      s += std::string(&row == key_rows ? "" : "\n") + scope_heading(row.scope) + "\n";
    s += help_line(row_label(row), help_column_text(row.effect));
  }
  return s;
}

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
