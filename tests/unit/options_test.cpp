/*
 * Feeds argument lists to the command-line reader and compares the options and the error line that
 * come back, then checks the help, keys and version texts and how they are printed. The
 * table-driven tests build a full argument vector, read it once and compare the resulting struct
 * field by field, with the arguments as the failure label. Errors are compared as whole lines, so
 * their wording is part of what is fixed here. The printing tests hand option structs to the
 * answering function with temporary files in place of the standard streams, and read those files
 * back.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "world/quantities.h"

namespace {

// Puts a program name in front, as main's argv has, so the rows hold only what a user types. The
// vector is taken by value, so the insert leaves the caller's row alone. There is no null pointer
// after the last argument, so the count passed along is the only bound.
cli_options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quarkwell");
  return parse_options(static_cast<int>(args.size()), args.data());
}

// An error line: what is wrong, and the pointer to --help.
std::string hint(const std::string& what) {
  // Holds no newline: the reader returns the bare line, and the answer test expects the newline to
  // be added when it is printed.
  return "quarkwell: " + what + "; try 'quarkwell --help'";
}
// `shown` is the argument as the message prints it, already escaped: for a tab in the input, pass
// the four characters \x09 and not the tab itself.
std::string unknown(const std::string& shown) { return hint("unknown option '" + shown + "'"); }
// For arguments that do not begin with a dash, the empty one included; those that do get the
// unknown-option line instead.
std::string unexpected(const std::string& shown) {
  return hint("unexpected argument '" + shown + "'");
}

// Flags read before a fault keep their value, and those after it are not reached: "--help --bogus
// --version" gives help true, version false and the error for --bogus. The escaping rows show why
// the backslash is escaped too: a real newline prints as \x0a, while a typed \x0a prints as
// \x5cx0a, so the two stay distinct. UTF-8 bytes pass through unchanged.
TEST(options, parse_reads_the_options_and_names_the_first_wrong_argument) {
  const struct {
    std::vector<const char*> args;
    bool help, version;
    std::string error;
  } cases[] = {
      {{}, false, false, ""},
      {{"--help"}, true, false, ""},
      {{"--version"}, false, true, ""},
      {{"--version", "--help"}, true, true, ""},
      {{"--help", "--help"}, true, false, hint("option '--help' given twice")},
      // Only the exact names: no short forms, prefixes, values or other case.
      {{"-h"}, false, false, unknown("-h")},
      {{"--hel"}, false, false, unknown("--hel")},
      {{"--help=yes"}, false, false, unknown("--help=yes")},
      {{"--HELP"}, false, false, unknown("--HELP")},
      {{"-"}, false, false, unknown("-")},
      {{"--"}, false, false, unknown("--")},
      {{"scene.txt"}, false, false, ""},  // a log to replay
      {{"--help", "scene.txt"}, true, false, unexpected("scene.txt")},
      {{""}, false, false, unexpected("")},
      // The reading stops at the first wrong argument.
      {{"--help", "--bogus", "--version"}, true, false, unknown("--bogus")},
      {{"--bogus", "--worse"}, false, false, unknown("--bogus")},
      // Control bytes and the backslash cannot break the message's line.
      {{"--help", "a\nb"}, true, false, unexpected("a\\x0ab")},
      {{"--x\t\x7f\r"}, false, false, unknown("--x\\x09\\x7f\\x0d")},
      {{"--help", "C:\\x0a"}, true, false, unexpected("C:\\x5cx0a")},
      {{"--help", "gr\xc3\xbc\xc3\x9f"}, true, false, unexpected("gr\xc3\xbc\xc3\x9f")},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The brackets make empty arguments and blanks visible in a failure: "--help" followed by an
    // empty argument shows as [--help][].
    for (const char* a : c.args) shown += std::string("[") + a + "]";
    const cli_options got = parse(c.args);
    // The flags are compared on error rows as well, so here those columns must be filled in
    // correctly even where an error is expected.
    EXPECT_EQ(got.help, c.help) << shown;
    EXPECT_EQ(got.version, c.version) << shown;
    EXPECT_EQ(got.error, c.error) << shown;
  }
}

// Options that depend on each other are judged over the whole list, not in reading order:
// --headless is accepted both before and after --replay. Recording goes with a replay in a window,
// but is refused once --headless is there too.
TEST(options, record_replay_and_headless_are_read_and_checked_together) {
  const struct {
    std::vector<const char*> args;
    std::string record, replay;
    bool headless;
    std::string error;
  } cases[] = {
      {{}, "", "", false, ""},
      {{"--record", "s.qwl"}, "s.qwl", "", false, ""},
      {{"--replay", "s.qwl"}, "", "s.qwl", false, ""},
      {{"--replay", "s.qwl", "--headless"}, "", "s.qwl", true, ""},
      {{"--headless", "--replay", "s.qwl"}, "", "s.qwl", true, ""},
      // The argument after --record is its file, whatever it looks like.
      {{"--record", "--headless"}, "--headless", "", false, ""},
      {{"--record"}, "", "", false, hint("option '--record' needs a file name")},
      {{"--replay", ""}, "", "", false, hint("option '--replay' needs a file name")},
      {{"--headless"}, "", "", true, hint("'--headless' needs '--replay FILE'")},
      // Recorded from the moment the replay is taken over.
      {{"--record", "a", "--replay", "b"}, "a", "b", false, ""},
      {{"--replay", "b", "--headless", "--record", "a"},
       "a",
       "b",
       true,
       hint("'--record' and '--headless' cannot be used together")},
      {{"--record", "a", "--record", "b"}, "a", "", false, hint("option '--record' given twice")},
      {{"--replay", "a", "--headless", "--headless"},
       "",
       "a",
       true,
       hint("option '--headless' given twice")},
      {{"--replay=s.qwl"}, "", "", false, hint("unknown option '--replay=s.qwl'")},
      // A log as the only argument is replayed; with anything else it is not.
      {{"s.qwl"}, "", "s.qwl", false, ""},
      {{"s.qwl", "--headless"}, "", "", false, hint("unexpected argument 's.qwl'")},
      {{"--headless", "s.qwl"}, "", "", true, hint("unexpected argument 's.qwl'")},
      {{"-s.qwl"}, "", "", false, hint("unknown option '-s.qwl'")},
      // No argument can break the message's line.
      {{"--x\n"}, "", "", false, hint("unknown option '--x\\x0a'")},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string("[") + a + "]";
    const cli_options got = parse(c.args);
    EXPECT_EQ(got.error, c.error) << shown;
    // After an error only the message counts: the record, replay and headless columns of such a
    // row are not compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(got.record, c.record) << shown;
    EXPECT_EQ(got.replay, c.replay) << shown;
    EXPECT_EQ(got.headless, c.headless) << shown;
  }
}

TEST(options, link_and_base_are_read_and_checked_together) {
  const std::string bad_base =
      "'--base' needs an address such as http://host/page.html, of only what a URL may hold "
      "(no spaces, quotes or '#'), not '";
  const struct {
    std::vector<const char*> args;
    std::string link, base, error;
  } cases[] = {
      {{"--link", "s.qwl"}, "s.qwl", "", ""},
      {{"--link", "s.qwl", "--base", "https://example.org/q/"},
       "s.qwl",
       "https://example.org/q/",
       ""},
      {{"--base", "file:///home/me/quarkwell.html", "--link", "s.qwl"},
       "s.qwl",
       "file:///home/me/quarkwell.html",
       ""},
      // Every character a URL holds as written.
      {{"--link", "s", "--base", "http://[::1]:8000/a-b.c_d~e/?f=g&h=%20;i,j+k*l!m$n(o)@p"},
       "s",
       "http://[::1]:8000/a-b.c_d~e/?f=g&h=%20;i,j+k*l!m$n(o)@p",
       ""},
      {{"--link"}, "", "", hint("option '--link' needs a log")},
      {{"--link", "s", "--base"}, "", "", hint("option '--base' needs a url")},
      {{"--link", "s", "--base", ""}, "", "", hint("option '--base' needs a url")},
      {{"--link", "a", "--link", "b"}, "", "", hint("option '--link' given twice")},
      {{"--base", "http://h/"}, "", "", hint("'--base' needs '--link LOG'")},
      {{"--record", "r", "--base", "http://h/"}, "", "", hint("'--base' needs '--link LOG'")},
      // Nothing goes with --link but --base; the first other one is named.
      {{"--link", "s", "--replay", "r", "--headless"},
       "",
       "",
       hint("'--link' and '--replay' cannot be used together")},
      {{"--headless", "--link", "s"},
       "",
       "",
       hint("'--link' and '--headless' cannot be used together")},
      {{"--link", "s", "--help"}, "", "", hint("'--link' and '--help' cannot be used together")},
      {{"--link", "s", "--base", "http://h/", "--at", "3"},
       "",
       "",
       hint("'--link' and '--at' cannot be used together")},
      // A base is outside text: refused unless it is a URL as written, and
      // shown so that it cannot break the line.
      {{"--link", "s", "--base", "http://h/a b"}, "", "", hint(bad_base + "http://h/a b'")},
      {{"--link", "s", "--base", "http://h/#log=x"}, "", "", hint(bad_base + "http://h/#log=x'")},
      {{"--link", "s", "--base", "http://h/\"q\""}, "", "", hint(bad_base + "http://h/\"q\"'")},
      {{"--link", "s", "--base", "http://h/'q'"}, "", "", hint(bad_base + "http://h/'q''")},
      {{"--link", "s", "--base", "http://h/<a>"}, "", "", hint(bad_base + "http://h/<a>'")},
      {{"--link", "s", "--base", "http://h/\n"}, "", "", hint(bad_base + "http://h/\\x0a'")},
      {{"--link", "s", "--base", "http://h/\x7f"}, "", "", hint(bad_base + "http://h/\\x7f'")},
      {{"--link", "s", "--base", "http://h/\\"}, "", "", hint(bad_base + "http://h/\\x5c'")},
      {{"--link", "s", "--base", "http://h/gr\xc3\xbc\xc3\x9f"},
       "",
       "",
       hint(bad_base + "http://h/gr\xc3\xbc\xc3\x9f'")},
      // It starts with a scheme.
      {{"--link", "s", "--base", "127.0.0.1:8000/"}, "", "", hint(bad_base + "127.0.0.1:8000/'")},
      {{"--link", "s", "--base", "page.html"}, "", "", hint(bad_base + "page.html'")},
      {{"--link", "s", "--base", ":8000/"}, "", "", hint(bad_base + ":8000/'")},
      {{"--link", "s", "--base", "ht_tp://h/"}, "", "", hint(bad_base + "ht_tp://h/'")},
      {{"--link", "s", "--base", "web+qw.1-x:h"}, "s", "web+qw.1-x:h", ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string("[") + a + "]";
    const cli_options got = parse(c.args);
    EXPECT_EQ(got.error, c.error) << shown;
    if (!c.error.empty()) continue;
    EXPECT_EQ(got.link, c.link) << shown;
    EXPECT_EQ(got.base, c.base) << shown;
  }
}

// The name's format is the export's to check (video/formats.h): any name
// passes here.
TEST(options, export_needs_a_replay_and_goes_with_no_recording_time_or_trace) {
  // A clash is reported with --export first, whatever the order typed: the row that gives --trace
  // before --export still expects "'--export' and '--trace'". Neither --from nor --scene can take
  // the place of --replay.
  const struct {
    std::vector<const char*> args;
    std::string error;
  } cases[] = {
      {{"--replay", "s.qwl", "--export", "s.mp4"}, ""},
      {{"--export", "s.webm", "--replay", "s.qwl"}, ""},
      {{"--replay", "s.qwl", "--export", "s.avi"}, ""},
      // No window opens either way.
      {{"--replay", "s.qwl", "--headless", "--export", "s.mp4"}, ""},
      {{"--export", "s.mp4"}, hint("'--export' needs '--replay FILE'")},
      {{"--from", "s.qwl", "--export", "s.mp4"}, hint("'--export' needs '--replay FILE'")},
      {{"--scene", "gas", "--export", "s.mp4"}, hint("'--export' needs '--replay FILE'")},
      {{"--replay", "s.qwl", "--export"}, hint("option '--export' needs a file name")},
      {{"--replay", "s.qwl", "--export", "s.mp4", "--record", "t.qwl"},
       hint("'--export' and '--record' cannot be used together")},
      {{"--replay", "s.qwl", "--headless", "--export", "s.mp4", "--at", "3"},
       hint("'--export' and '--at' cannot be used together")},
      {{"--replay", "s.qwl", "--headless", "--trace", "t.csv", "--export", "s.gif"},
       hint("'--export' and '--trace' cannot be used together")},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string("[") + a + "]";
    const cli_options got = parse(c.args);
    EXPECT_EQ(got.error, c.error) << shown;
    if (!c.error.empty()) continue;
    // The std::string makes find compare text; two const char pointers would be compared by
    // address. The name is the argument after the match, so a row without an error must hold
    // --export followed by a name, or this steps past the end.
    const auto named = std::find(c.args.begin(), c.args.end(), std::string("--export")) + 1;
    EXPECT_EQ(got.export_file, *named) << shown;
  }
}

// Digits only here; the range is the format's (video/formats.h).
TEST(options, crf_goes_with_an_export_and_is_a_whole_number) {
  // The number is kept as text, as typed. With a .gif even 99 passes, since neither the range nor
  // the file's format is looked at here.
  const struct {
    std::vector<const char*> args;
    std::string crf, error;
  } cases[] = {
      {{"--replay", "s.qwl", "--export", "s.mp4", "--crf", "28"}, "28", ""},
      {{"--crf", "0", "--replay", "s.qwl", "--export", "s.webm"}, "0", ""},
      {{"--replay", "s.qwl", "--export", "s.gif", "--crf", "99"}, "99", ""},
      {{"--replay", "s.qwl", "--crf", "28"}, "", hint("'--crf' needs '--export FILE'")},
      {{"--replay", "s.qwl", "--export", "s.mp4", "--crf"},
       "",
       hint("option '--crf' needs a number")},
      {{"--replay", "s.qwl", "--export", "s.mp4", "--crf", "28", "--crf", "30"},
       "",
       hint("option '--crf' given twice")},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string("[") + a + "]";
    const cli_options got = parse(c.args);
    EXPECT_EQ(got.error, c.error) << shown;
    if (c.error.empty()) {
      EXPECT_EQ(got.crf, c.crf) << shown;
    }
  }
  // A lenient conversion such as strtol would take several of these: it skips the blank in " 23",
  // accepts the sign of "+5", and stops at the first foreign character, giving 23 for "23k" and 2
  // for "2.5". The whole argument must be digits.
  for (const char* wrong : {"-1", "+5", "2.5", "23k", " 23", "x"}) {
    EXPECT_EQ(parse({"--replay", "s.qwl", "--export", "s.mp4", "--crf", wrong}).error,
              hint(std::string("'--crf' needs a whole number 0 or more, such as 23, not '") +
                   wrong + "'"))
        << wrong;
  }
}

TEST(options, usage_lists_every_option_key_and_mouse_action_within_80_columns) {
  const std::string text = usage_text();
  // rfind from position 0 can match only at the start, so this asks whether the text begins with
  // the line.
  EXPECT_EQ(text.rfind("Usage: quarkwell [OPTION]...\n", 0), 0u) << text;
  ASSERT_EQ(text.back(), '\n');
  // The pieces are looked for one by one, so their order in the help is not checked. Their leading
  // blanks and padding are part of the match, which ties the names to their column; a piece that
  // ends in a newline also fixes where its line ends.
  for (const char* line :
       {"  --help           print this help and exit\n",
        "  --version        print the version and exit\n",
        "  --record FILE    write the session's log to FILE; the digest of the\n"
        "                   end goes to standard error when a window is closed;\n",
        "  --replay FILE    play",
        "  --headless       with --replay:", "  --link LOG       print a link",
        "  --base URL       with --link:", "  --export FILE    with --replay, and no windows:",
        "  --crf N          with --export to .mp4 or .webm:",
        "  v g m c w f e a  the arrow keys change: velocity, gravity, mass, charge,\n",
        "  right press      new", "  left press       selects", "  pointer motion   target",
        "  arrow keys       step", "  space            resets", "  d                deletes",
        "  r                stops", "  z                gives"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_NE(text.find(default_link_base), std::string::npos) << "the link's default base";
  // getline drops the newline, so 80 is the width of the visible text. The size is in bytes, so a
  // character outside ASCII would count more than once.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The letters the help lists are those of the table of adjustable
// quantities, in mode order, so the help cannot miss a new quantity.
TEST(options, usage_lists_the_letter_of_every_adjustable_quantity) {
  // Joined in table order with single blanks, as in "v g m c w f e a", the list the help is
  // expected to show.
  std::string letters;
  for (const quantity& q : quantities) {
    if (!letters.empty()) letters += ' ';
    letters += static_cast<char>(q.key);
  }
  // The newline and two blanks before, and the two blanks after, pin the whole list: a letter
  // added to the table, dropped from it or moved makes the search fail until the help agrees.
  EXPECT_NE(usage_text().find("\n  " + letters + "  "), std::string::npos) << letters;
}

// The page's help is the keys' part of --help, taken whole from the same text.
TEST(options, the_keys_and_mouse_are_the_helps_own_lines) {
  const std::string keys = keys_and_mouse_text();
  EXPECT_EQ(keys.rfind("Keys and mouse, in the window \"Quarkwell\":\n", 0), 0u) << keys;
  for (const char* line : {"  right press      new particle at the pointer, selected\n",
                           "While a replay plays, the keys steer it instead:\n",
                           "  Return           take over: the world as it is now is yours, live\n"})
    EXPECT_NE(keys.find(line), std::string::npos) << line;
  EXPECT_EQ(keys.find("--from"), std::string::npos) << "only the keys and the mouse";
  // Searching for the complete text means that one differing character fails. The surrounding
  // pieces place it after a blank line and directly before the part on --from and --scene.
  EXPECT_NE(usage_text().find("\n\n" + keys + "\n--from, --scene"), std::string::npos);
}

// Works in two steps because sscanf alone is too lenient: it ignores what follows the third number
// and lets the blank match any run of white space. Putting the line together again from the
// numbers and comparing it refuses those, and leading zeros too: "1.02.3" would come back as
// "1.2.3".
TEST(options, version_is_the_program_name_and_a_three_part_number) {
  const std::string text = version_text();
  unsigned n[3] = {};
  ASSERT_EQ(std::sscanf(text.c_str(), "quarkwell %u.%u.%u", &n[0], &n[1], &n[2]), 3) << text;
  // Nothing before, between or after but the one space, the dots and the newline.
  EXPECT_EQ(text, "quarkwell " + std::to_string(n[0]) + "." + std::to_string(n[1]) + "." +
                      std::to_string(n[2]) + "\n");
}

// What answer_options wrote to a stream.
std::string written(std::FILE* f) {
  // Goes back to the start, since writing left the position at the end. C also requires a flush or
  // a repositioning between writing to a stream and reading from it.
  std::rewind(f);
  std::string s;
  // c is an int so that EOF stays distinct from a byte of value 0xff.
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

TEST(options, answer_prints_the_error_else_the_help_else_the_version) {
  cli_options help, version, both, wrong, none;
  help.help = true;
  version.version = true;
  both.help = both.version = true;
  // Carries both a set help flag and an error, which is what lets its row show that the error
  // wins.
  wrong = parse({"--help", "--bogus"});
  const struct {
    const char* name;
    // A reference to one of the locals above, so they must be declared before the table and
    // outlive it.
    const cli_options& asked;
    // No value means nothing was answered and the program goes on; a plain 0 could not be told
    // from "help printed, leave with success".
    std::optional<int> status;
    std::string out, err;
  } cases[] = {
      {"nothing asked: the program starts", none, std::nullopt, "", ""},
      {"help", help, 0, usage_text(), ""},
      {"version", version, 0, version_text(), ""},
      {"help wins over version", both, 0, usage_text(), ""},
      {"an error wins over help", wrong, exit_usage, "", unknown("--bogus") + "\n"},
  };
  for (const auto& c : cases) {
    // New files for each case, so that one case's output cannot turn up in the next; tmpfile's
    // files are removed when closed.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(answer_options(c.asked, out, err), c.status) << c.name;
    EXPECT_EQ(written(out), c.out) << c.name;
    EXPECT_EQ(written(err), c.err) << c.name;
    std::fclose(out);
    std::fclose(err);
  }
}

// A help that cannot be written is a failure, not a success.
TEST(options, answer_fails_when_the_output_cannot_be_written) {
  cli_options help;
  help.help = true;
  // On Linux this device opens normally but fails writes as if the disk were full. Since stdio
  // buffers, text that fits the buffer fails only when flushed, so the status below depends on the
  // output being flushed before success is reported.
  std::FILE* full = std::fopen("/dev/full", "w");
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(full && err);
  EXPECT_EQ(answer_options(help, full, err), 1);
  EXPECT_EQ(written(err), "quarkwell: cannot write to standard output\n");
  std::fclose(full);
  std::fclose(err);
}

}  // namespace
