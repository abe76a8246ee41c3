/*
 * Checks the table of export formats and the functions that read it. A file name picks a row of
 * the table, and that row then judges and reads a CRF text or numbers the frame files. A null row
 * means the name fits no format, so the tests look for null before they use the row. Two tests
 * walk the table itself: a new row is held to their rules at once, and their final counts must
 * change if it is numbered or takes a CRF.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli/options.h"
#include "video/formats.h"

namespace {

// Only the end of the name decides: "dir.webm/S.MP4" is mp4 in spite of its folder, and
// "s.mp4.part" has no format.
TEST(export_formats, a_name_asks_for_the_format_of_its_ending_in_any_case) {
  const struct {
    const char* file;
    const char* format;  // null: none
  } cases[] = {
      {"s.mp4", "mp4"},
      {"dir.webm/S.MP4", "mp4"},
      {"s.webm", "webm"},
      {"s.WebM", "webm"},
      {"S.GIF", "gif"},
      {"f/%05d.png", "png"},
      {"%d.PNG", "png"},
      {"s.avi", nullptr},
      {"s.mp4.part", nullptr},
      {"mp4", nullptr},
      {".mp4x", nullptr},
      {"", nullptr},
      // A PNG name needs its number's place.
      {"s.png", nullptr},
      {"s\n%d.jpg", nullptr},
  };
  for (const auto& c : cases) {
    const export_format* got = export_format_of(c.file);
    if (c.format == nullptr) {
      EXPECT_EQ(got, nullptr) << c.file;
    } else {
      // An ASSERT, since the next line reads through the pointer; a null here ends the test and
      // leaves the later cases unchecked.
      ASSERT_NE(got, nullptr) << c.file;
      EXPECT_STREQ(got->name, c.format) << c.file;
    }
  }
}

TEST(export_formats, each_row_is_whole_and_no_ending_hides_another) {
  int numbered = 0;
  for (const export_format& f : export_formats) {
    const std::string ending = f.ending;
    EXPECT_EQ(ending, "." + std::string(f.name)) << f.name;
    for (char c : ending) EXPECT_FALSE(c >= 'A' && c <= 'Z') << f.name << ": compared lower case";
    // The muxer writes one file; a file a frame has none.
    EXPECT_EQ(std::strlen(f.muxer) == 0, f.numbered) << f.name;
    EXPECT_GT(std::strlen(f.encoder), 0u) << f.name;
    EXPECT_GT(std::strlen(f.pixels), 0u) << f.name;
    numbered += f.numbered ? 1 : 0;
    for (const export_format& other : export_formats) {
      const std::string longer = other.ending;
      // The size check keeps the subtraction below from wrapping around: ".mp4" against ".webm"
      // compares from position 5 - 4 = 1, "webm" with ".mp4", while the other way round is
      // skipped.
      if (&other != &f && longer.size() >= ending.size()) {
        EXPECT_NE(longer.compare(longer.size() - ending.size(), ending.size(), ending), 0)
            << f.name << " takes the names of " << other.name;
      }
    }
  }
  EXPECT_EQ(numbered, 1);
}

TEST(export_formats, an_unknown_name_is_told_the_names_that_would_do) {
  // The line break in the name must come out as the four characters \x0a, so that the message
  // stays on one line.
  EXPECT_EQ(unknown_format_problem("s\n.avi"),
            "cannot export to 's\\x0a.avi': the name must end in .mp4, .webm or .gif, or be a "
            "pattern of PNG frames such as frames/%05d.png");
}

// The command line checks that --crf is digits; the format, its range.
TEST(export_formats, a_crf_goes_with_the_videos_within_each_ones_range) {
  // The CRF stays text until it is judged: "051" is decimal 51, not octal 41, and the
  // eighteen-digit number must be refused as too large, with its digits repeated unchanged in the
  // message.
  const struct {
    const char* file;
    const char* crf;
    const char* problem;  // empty: it goes
    int used;             // the CRF the export uses when it goes; -1: the default
  } cases[] = {
      {"s.mp4", "", "", -1},
      {"s.mp4", "0", "", 0},
      {"s.mp4", "51", "", 51},
      {"s.mp4", "051", "", 51},
      {"s.mp4", "52", "'--crf' for .mp4 (H.264) is 0 to 51, not 52", 0},
      {"s.mp4", "999999999999999999", "'--crf' for .mp4 (H.264) is 0 to 51, not 999999999999999999",
       0},
      {"s.webm", "", "", -1},
      {"s.webm", "63", "", 63},
      {"s.webm", "64", "'--crf' for .webm (VP9) is 0 to 63, not 64", 0},
      {"s.gif", "", "", -1},
      {"s.gif", "10", "'--crf' is for .mp4 and .webm, not for .gif", 0},
      {"%d.png", "10", "'--crf' is for .mp4 and .webm, not for .png", 0},
  };
  for (const auto& c : cases) {
    const export_format* format = export_format_of(c.file);
    ASSERT_NE(format, nullptr) << c.file;
    EXPECT_EQ(crf_problem(*format, c.crf), c.problem) << c.file << " " << c.crf;
    // The number is read only from a text that was accepted; in refused rows the 0 under used is a
    // filler.
    if (*c.problem == '\0') {
      EXPECT_EQ(crf_of(*format, c.crf), c.used < 0 ? format->crf_default : c.used)
          << c.file << " " << c.crf;
    }
  }
}

// --help says each video's range and default as the table has them.
TEST(export_formats, the_help_gives_each_crf_range_and_default_of_the_table) {
  const std::string help = usage_text();
  int told = 0;
  for (const export_format& f : export_formats) {
    EXPECT_LE(f.crf_default, f.crf_most) << f.name;
    // A crf_most of 0 marks a format without a CRF, which the help need not mention.
    if (f.crf_most == 0) continue;
    const std::string said = std::to_string(f.crf_most) + " for " + f.ending + " (" +
                             std::to_string(f.crf_default) + " if not given)";
    EXPECT_NE(help.find(said), std::string::npos) << said;
    ++told;
  }
  // Without this count the test would pass even if the loop had skipped each row.
  EXPECT_EQ(told, 2);
}

TEST(export_formats, a_pattern_of_png_frames_numbers_each_frame_where_its_conversion_is) {
  const struct {
    std::string pattern;
    std::uint64_t number;
    std::string name;  // empty: not a pattern
  } cases[] = {
      {"f/%05d.png", 7, "f/00007.png"},
      {"%d.png", 240, "240.png"},
      {"%02d.PNG", 123, "123.PNG"},  // digits beyond the least count stay
      {"%09d.png", 1, "000000001.png"},
      {"100%%-%03d.png", 12, "100%-012.png"},
      {"%%d-%d.png", 5, "%d-5.png"},
      {"a%db.png", 0, "a0b.png"},
      // Not patterns: no conversion, two, another conversion, a lone %, no
      // digit count, or another extension.
      {"f.png", 1, ""},
      {"%d%d.png", 1, ""},
      {"%s.png", 1, ""},
      {"%5d.png", 1, ""},
      {"%0d.png", 1, ""},
      {"%010d.png", 1, ""},
      {"%d.png%", 1, ""},
      {"%%.png", 1, ""},
      {"%d.jpg", 1, ""},
  };
  // The lookup alone tells patterns from other names, and only an accepted pattern gets a number
  // put in. In "%%d-%d.png" with 5, the %% becomes a plain % and the d after it stays a letter, so
  // only the second %d is replaced: "%d-5.png".
  for (const auto& c : cases) {
    const export_format* format = export_format_of(c.pattern);
    const bool pattern = format != nullptr && format->numbered;
    EXPECT_EQ(pattern, !c.name.empty()) << c.pattern;
    if (pattern) {
      EXPECT_EQ(frame_file_name(c.pattern, c.number), c.name) << c.pattern;
    }
  }
}

}  // namespace
