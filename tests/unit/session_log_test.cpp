// The session log's bytes: every kind of record through encode and decode,
// the reader's verdict on corrupt and cut-short logs, and the writer's
// temporary file.
#include "record/session_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "input/codes.h"
#include "log_bytes.h"
#include "record/log_reader.h"
#include "record/log_writer.h"
#include "temp_dir.h"

namespace {
using session_log::kind;
using session_log::record;

// Leaves digest as the record type initialises it, so only end_record below gives a record a
// digest of its own. Values are not checked, which lets the tests build records the reader must
// refuse, such as a press with state 2.
record make(kind what, int code = 0, int state = 0, int x = 0, int y = 0) {
  record r;
  r.what = what;
  r.code = code;
  r.state = state;
  r.x = x;
  r.y = y;
  return r;
}

// Sets the digest after make because make has no parameter for it; the other fields stay 0.
record end_record(std::uint64_t digest) {
  record r = make(kind::end);
  r.digest = digest;
  return r;
}

// Puts the records straight after the standard header, so the first one starts at first_record. No
// end record is added: a caller that wants a complete log passes one last, and one that leaves it
// out gets a log that counts as cut short.
std::string bytes_of(std::vector<record> records) {
  std::string out = header_bytes();
  for (const record& r : records) session_log::encode(r, out);
  return out;
}

// Overwrites bytes at `at` with `patch`.
std::string patched(std::string bytes, std::size_t at, const std::string& patch) {
  // Replaces as many bytes as the patch holds, so a patch that fits inside the log moves no later
  // offset. Patches with a zero byte must be built as std::string with an explicit length, since a
  // plain literal would end at the zero.
  return bytes.replace(at, patch.size(), patch);
}

// Low byte first, as the header stores its integers. The cast to unsigned keeps the shifts well
// defined for negative values: -20 gives ec ff ff ff, and 60001 (0xea61) gives 61 ea 00 00.
std::string le32(int v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(static_cast<unsigned>(v) >> (8 * i)));
  return out;
}

TEST(session_log, every_kind_of_record_decodes_to_what_was_encoded) {
  // The values sit at the ends of what each field can carry. A key's code takes one byte, hence 0
  // and 255, while the codes of special and press records take four signed bytes, hence INT_MIN
  // and INT_MAX.
  const std::vector<record> records = {make(kind::key, 255, 0, INT_MIN, INT_MAX),
                                       make(kind::key, 0, 0, -1, 0),
                                       make(kind::special, INT_MIN, 0, 7, -7),
                                       make(kind::special, 101, 0, 0, 0),
                                       make(kind::press, INT_MAX, 1, -3, 4),
                                       make(kind::press, 2, 0, 800, 799),
                                       make(kind::motion, 0, 0, INT_MAX, INT_MIN),
                                       make(kind::size, 0, 0, 0, INT_MAX),
                                       make(kind::tick),
                                       end_record(0xfedcba9876543210ull)};
  // Bytes of each record, as the format gives them.
  const std::vector<std::size_t> lengths = {10, 10, 13, 13, 14, 14, 9, 9, 1, 9};
  std::string bytes;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // encode appends to the string, so a record's length is the growth of the string and not its
    // size.
    const std::size_t before = bytes.size();
    session_log::encode(records[i], bytes);
    EXPECT_EQ(bytes.size() - before, lengths[i]) << i;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t at = 0;
  for (const record& want : records) {
    // A fresh record for each decode, so a field left over from the previous one cannot pass for a
    // decoded value.
    record got;
    // decode is given all the bytes that remain, not the length of one record; it has to find the
    // end itself and report it in used, which leads to the next record.
    const auto d = session_log::decode(data + at, bytes.size() - at, got);
    ASSERT_EQ(d.status, session_log::decoded::ok) << at;
    EXPECT_EQ(got.what, want.what) << at;
    EXPECT_EQ(got.code, want.code) << at;
    EXPECT_EQ(got.state, want.state) << at;
    EXPECT_EQ(got.x, want.x) << at;
    EXPECT_EQ(got.y, want.y) << at;
    EXPECT_EQ(got.digest, want.digest) << at;
    at += d.used;
  }
  // The lengths decode reported add up to exactly what encode wrote, with nothing left over.
  EXPECT_EQ(at, bytes.size());
}

// Every input event is stored as the record of its kind and comes back as it
// was handed over.
TEST(session_log, input_events_round_trip_through_their_records) {
  const input_event events[] = {{input_kind::key, 'c', 0, 3, -4},
                                {input_kind::special, key_up, 0, 5, 6},
                                {input_kind::press, button_right, state_up, -7, 8},
                                {input_kind::motion, 0, 0, INT_MIN, INT_MAX}};
  // Runs parallel to events; the loop bound of 4 has to change along with both arrays.
  const kind kinds[] = {kind::key, kind::special, kind::press, kind::motion};
  for (std::size_t i = 0; i < 4; ++i) {
    const record r = session_log::event_record(events[i]);
    EXPECT_EQ(r.what, kinds[i]) << i;
    EXPECT_TRUE(session_log::is_event(r.what)) << i;
    const input_event back = session_log::record_event(r);
    EXPECT_EQ(back.kind, events[i].kind) << i;
    EXPECT_EQ(back.code, events[i].code) << i;
    EXPECT_EQ(back.state, events[i].state) << i;
    EXPECT_EQ(back.x, events[i].x) << i;
    EXPECT_EQ(back.y, events[i].y) << i;
  }
}

TEST(session_log, a_complete_log_reads_back_in_order_with_its_counts) {
  log_reader log;
  // The size record is neither an event nor a tick: the motion, press and key make 3 events beside
  // 2 ticks, yet next still hands the size over in its place.
  ASSERT_TRUE(log.parse(bytes_of({make(kind::motion, 0, 0, 5, 6), make(kind::tick),
                                  make(kind::size, 0, 0, 400, 300), make(kind::press, 2, 0, 1, 2),
                                  make(kind::tick), make(kind::key, 'c'), end_record(42)})))
      << log.error();
  EXPECT_EQ(log.warning(), "");
  EXPECT_EQ(log.header().program_version, "t");
  EXPECT_EQ(log.header().delay, 20);
  EXPECT_EQ(log.events(), 3u);
  EXPECT_EQ(log.ticks(), 2u);
  // The end record is reported through end_digest and not by next, so the order below has six
  // kinds for the seven records encoded.
  EXPECT_EQ(log.end_digest(), std::optional<std::uint64_t>(42));
  std::vector<kind> order;
  for (record r; log.next(r);) order.push_back(r.what);
  EXPECT_EQ(order, (std::vector<kind>{kind::motion, kind::tick, kind::size, kind::press, kind::tick,
                                      kind::key}));
  // After next has run to the end, rewind must bring it back to the first record, the motion at x
  // = 5.
  log.rewind();
  record first;
  ASSERT_TRUE(log.next(first));
  EXPECT_EQ(first.x, 5);
}

// Every fault names the byte where it lies and what it is.
TEST(session_log, corrupt_headers_and_records_are_refused_at_their_byte) {
  // With a header of 25 bytes, the tick lies at byte 25 and the end record at bytes 26 to 34, so
  // good.size() is 35. The offsets in the cases below follow from this layout.
  const std::string good = bytes_of({make(kind::tick), end_record(1)});
  const std::string ticks = bytes_of({make(kind::tick)});
  const std::string long_text(256, 'v');
  // Each case gives a label, the log's bytes, the byte to be blamed and a part of the message. A
  // header cut short is blamed on the byte where the data stops, but a bad size on the start of
  // its width, even if the height is at fault. The version text's length is two bytes, low byte
  // first: "\0\1" is 256, over the limit, and "\xc8\0" is 200, within it but past the end of the
  // file. A press state lies 5 bytes into its record, after the kind and a four-byte code.
  const refused_log cases[] = {
      {"empty file", "", 0, "empty"},
      {"text file", "digest 0123456789abcdef\n", 0, "wrong magic"},
      {"line endings changed", good.substr(0, 6) + good.substr(7), 0, "wrong magic"},
      {"cut inside the magic", good.substr(0, 5), 5, "inside its header"},
      {"cut inside the version text", good.substr(0, 12), 12, "inside its header"},
      {"cut before the window size", good.substr(0, 20), 20, "inside its header"},
      {"format version 0", patched(good, 8, std::string("\0\0", 2)), 8, "format version 0"},
      {"format version 3", patched(good, 8, std::string("\3\0", 2)), 8, "newer"},
      {"format version 65535", patched(good, 8, "\xff\xff"), 8, "newer"},
      {"version text of 256 bytes", patched(good, 10, std::string("\0\1", 2)), 10,
       "longer than 255"},
      {"version text longer than the file", patched(good, 10, std::string("\xc8\0", 2)),
       good.size(), "inside its header"},
      {"newline in the version text", patched(good, 12, "\n"), 12, "byte 0x0a"},
      {"timer interval 0", patched(good, 13, le32(0)), 13, "timer interval of 0 ms"},
      {"timer interval negative", patched(good, 13, le32(-20)), 13, "timer interval of -20"},
      {"timer interval over a minute", patched(good, 13, le32(60001)), 13, "60001"},
      {"negative width", patched(good, 17, le32(-1)), 17, "draw window of -1 by 800"},
      {"negative height", patched(good, 21, le32(INT_MIN)), 17, "by -2147483648"},
      {"record kind 0", patched(good, first_record, std::string(1, '\0')), first_record,
       "unknown record kind 0x00"},
      {"upper-case record kind", patched(good, first_record, "T"), first_record, "kind 0x54"},
      {"unknown kind after a tick", ticks + "\xff", first_record + 1, "kind 0xff"},
      {"press neither down nor up", bytes_of({make(kind::press, 0, 2, 1, 1)}), first_record + 5,
       "press state 2"},
      {"negative window size", bytes_of({make(kind::size, 0, 0, -800, 800)}), first_record + 1,
       "draw window of -800 by 800"},
      {"negative window height", bytes_of({make(kind::size, 0, 0, 800, -1)}), first_record + 1,
       "draw window of 800 by -1"},
      {"a record after the end", good + "t", good.size(), "data after the end record"},
      {"two end records", good + good.substr(first_record + 1), first_record + 10,
       "data after the end record"},
  };
  expect_refused(cases);
}

// A recording killed before its end record replays up to its last whole
// record and says so.
TEST(session_log, a_log_cut_short_keeps_its_whole_records_with_a_warning) {
  const std::string whole = bytes_of({make(kind::tick), make(kind::press, 2, 0, 10, 20),
                                      make(kind::tick), make(kind::key, 'd'), end_record(7)});
  // From first_record = 25 this gives the press at 26, the second tick at 40, the key at 41 and
  // the end record at 51. The messages below spell these numbers out, so a longer header or record
  // means changing them too.
  const std::size_t press_at = first_record + 1, second_tick_at = press_at + 14,
                    key_at = second_tick_at + 1, end_at = key_at + 10;
  // The end record takes 9 bytes, so the whole log is 60 bytes. If the layout changes, this stops
  // the test before the cuts land in the wrong places.
  ASSERT_EQ(end_at + 9, whole.size());
  struct {
    std::size_t cut;
    std::size_t events, ticks;
    const char* says;
  } cases[] = {
      {first_record, 0, 0, "ends at byte 25 without its end record"},
      {press_at + 1, 0, 1,
       "cut short at byte 26, inside a record; replaying the 0 events and 1 tick"},
      {press_at + 13, 0, 1, "cut short at byte 26"},
      {second_tick_at, 1, 1, "ends at byte 40 without its end record"},
      {key_at + 9, 1, 2, "cut short at byte 41"},
      {end_at, 2, 2, "finish); replaying the 2 events and 2 ticks before it"},
      {end_at + 8, 2, 2, "cut short at byte 51"},
  };
  for (const auto& c : cases) {
    log_reader log;
    // Unlike a cut inside the header, a cut among the records is no error: parse succeeds and the
    // loss shows in the warning. A cut at a record's edge names the end of the data, one inside a
    // record names that record's start, so cutting at 50 reports byte 41.
    ASSERT_TRUE(log.parse(whole.substr(0, c.cut))) << c.cut << ": " << log.error();
    EXPECT_NE(log.warning().find(c.says), std::string::npos) << c.cut << ": " << log.warning();
    EXPECT_EQ(log.events(), c.events) << c.cut;
    EXPECT_EQ(log.ticks(), c.ticks) << c.cut;
    // Even with 8 of the end record's 9 bytes present, no digest may be reported.
    EXPECT_FALSE(log.end_digest()) << c.cut;
    std::size_t n = 0;
    for (record r; log.next(r);) ++n;
    // The log holds no size record, so events and ticks together are all that next may return; a
    // partial record must not come out.
    EXPECT_EQ(n, c.events + c.ticks) << c.cut;
  }
}

TEST(session_log, files_that_cannot_be_read_are_refused) {
  temp_dir dir;
  // One reader serves all the calls, so the last read also shows that earlier failures do not
  // spoil a later success.
  log_reader log;
  EXPECT_FALSE(log.read_file(dir.file("missing")));
  EXPECT_EQ(log.error(), "No such file or directory");
  EXPECT_FALSE(log.read_file(dir.file("")));
  EXPECT_EQ(log.error(), "is a directory");
  // Reading this device would never reach an end, so it has to be turned down for its file type.
  EXPECT_FALSE(log.read_file("/dev/zero"));
  EXPECT_EQ(log.error(), "not a regular file");
  temp_dir::write(dir.file("log"), bytes_of({make(kind::tick), end_record(3)}));
  ASSERT_TRUE(log.read_file(dir.file("log"))) << log.error();
  EXPECT_EQ(log.ticks(), 1u);
}

TEST(log_writer, an_unwritable_path_fails_at_open) {
  temp_dir dir;
  log_writer in_missing_dir, on_dir;
  EXPECT_FALSE(in_missing_dir.open(dir.file("no/such/dir/log"), standard_header()));
  // The error names the .part file, since that is what open tries to create, and not the path the
  // caller gave.
  EXPECT_EQ(in_missing_dir.error(),
            dir.file("no/such/dir/log.part") + ": No such file or directory");
  EXPECT_FALSE(on_dir.open(dir.file(""), standard_header()));
  EXPECT_NE(on_dir.error().find("Is a directory"), std::string::npos) << on_dir.error();
}

// The old file stays whole until the new log is complete; a log never
// finished stays in the temporary file, readable up to its last flush.
TEST(log_writer, the_log_replaces_the_file_only_when_finished) {
  temp_dir dir;
  const std::string path = dir.file("session.qwl");
  const std::string part = log_writer::temporary_path(path);
  temp_dir::write(path, "the old file");
  {
    log_writer w;
    ASSERT_TRUE(w.open(path, standard_header())) << w.error();
    // Read before any flush, so open itself must have put the header on disk.
    EXPECT_EQ(temp_dir::read(part), header_bytes()) << "the header is written at once";
    w.write(make(kind::motion, 0, 0, 3, 4));
    w.write(make(kind::tick));
    w.flush();
    // Written after the flush and before finish, so the final comparison also shows that finish
    // writes out what is still buffered, ahead of the end record.
    w.write(make(kind::key, 'r'));
    EXPECT_EQ(temp_dir::read(path), "the old file");
    ASSERT_TRUE(w.finish(99)) << w.error();
  }
  EXPECT_EQ(temp_dir::read(path), bytes_of({make(kind::motion, 0, 0, 3, 4), make(kind::tick),
                                            make(kind::key, 'r'), end_record(99)}));
  struct stat st;
  // Only the return value of stat matters: non-zero means that there is no such file. The contents
  // of st are not used.
  EXPECT_NE(stat(part.c_str(), &st), 0) << "the temporary file is gone";

  {
    // Goes out of scope with neither finish nor discard, standing in for a killed program. The
    // destructor must leave the .part file in place and must not write the buffered key to it, as
    // the count of 0 events below requires.
    log_writer killed;
    ASSERT_TRUE(killed.open(path, standard_header()));
    killed.write(make(kind::tick));
    killed.flush();
    killed.write(make(kind::key, 'r'));  // never flushed
  }
  log_reader log;
  ASSERT_TRUE(log.read_file(part)) << log.error();
  EXPECT_NE(log.warning().find("without its end record"), std::string::npos);
  {
    log_writer discarded;
    ASSERT_TRUE(discarded.open(dir.file("other.qwl"), standard_header()));
    // Discarding removes the temporary file, in contrast to merely dropping the writer as above.
    discarded.discard();
    EXPECT_NE(stat(log_writer::temporary_path(dir.file("other.qwl")).c_str(), &st), 0);
  }
  // These counts belong to the .part file read above, so they must be checked before the same
  // reader loads the finished log below.
  EXPECT_EQ(log.ticks(), 1u);
  EXPECT_EQ(log.events(), 0u);
  EXPECT_TRUE(log.read_file(path)) << "the finished log is still there";
  // The digest 99 comes from the first writer's finish, so the unfinished recording to the same
  // path has not replaced that log.
  EXPECT_EQ(log.end_digest(), std::optional<std::uint64_t>(99));
}
}  // namespace
