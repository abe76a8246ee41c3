// A link's text: base64url against RFC 4648's vectors, every byte value
// there and back, the texts it refuses; and a fragment read back, or
// refused at the character that is wrong.
#include "record/link.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(link, base64url_encodes_the_known_vectors_and_decodes_them_back) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      // RFC 4648, section 10, without the padding.
      {"", ""},
      {"f", "Zg"},
      {"fo", "Zm8"},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg"},
      {"fooba", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy"},
      // The two characters where the URL-safe alphabet differs: '+' and '/'
      // in base64.
      {"\xfb\xff", "-_8"},
      {"\xff\xff\xff", "____"},
      {std::string("\0\0\0\0", 4), "AAAAAA"},
      {"\x89QWLOG\r\n", "iVFXTE9HDQo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64url_encode(c.bytes), c.text) << c.text;
    std::string back = "stale";
    std::size_t bad_at = 99;
    EXPECT_TRUE(base64url_decode(c.text, back, bad_at)) << c.text;
    EXPECT_EQ(back, c.bytes) << c.text;
  }
}

TEST(link, base64url_takes_every_byte_value_at_every_place_there_and_back) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Each length modulo 3, and each byte at each of the three places of a group.
  for (std::size_t skip = 0; skip < 3; ++skip) {
    const std::string bytes = all.substr(skip) + all.substr(0, skip);
    for (std::size_t length = bytes.size() - 2; length <= bytes.size(); ++length) {
      const std::string part = bytes.substr(0, length);
      const std::string text = base64url_encode(part);
      EXPECT_EQ(text.size(), (length * 4 + 2) / 3) << length;
      EXPECT_EQ(text.find_first_not_of(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                std::string::npos)
          << text;
      std::string back;
      std::size_t bad_at = 0;
      ASSERT_TRUE(base64url_decode(text, back, bad_at)) << text;
      EXPECT_EQ(back, part);
    }
  }
}

TEST(link, base64url_refuses_what_its_encoder_never_writes_at_the_first_such_character) {
  const struct {
    std::string text;
    std::size_t bad_at;
  } cases[] = {
      {"Zg==", 2},                   // padding
      {"Zm9+", 3},                   // base64's own alphabet
      {"Zm9/", 3},                   // (both of its two)
      {"Zm 9v", 2},                  // a space
      {"Zm9v\n", 4},                 // a line end
      {std::string("Zm\0v", 4), 2},  // a zero byte
      {"Zm9v\xc3\xa9", 4},           // a letter beyond ASCII
      {"%5A", 0},                    // an escape
      {"Z", 0},                      // a lone character holds no byte
      {"Zm9vY", 4},                  // (after a whole group)
      {"Zm9vA", 4},                  // (even one with no bits set)
      {"Zh", 1},                     // "f" with bits set past its end
      {"Zm9", 2},                    // "fo" with bits set past its end
      {"____", 99},                  // (no fault)
  };
  for (const auto& c : cases) {
    std::string bytes;
    std::size_t bad_at = 99;
    const bool read = base64url_decode(c.text, bytes, bad_at);
    EXPECT_EQ(read, c.bad_at == 99) << c.text;
    EXPECT_EQ(bad_at, c.bad_at) << c.text;
  }
}

TEST(link, a_link_is_its_base_and_the_fragment_of_the_deflated_log_if_a_page_opens_it) {
  // The fragment's "log=a" and 1 999 995 characters of base64url hold
  // 1 499 996 bytes.
  const std::string largest(1499996, '\xff');
  const struct {
    std::string base, deflated;
    bool made;
    std::string said;  // the link when made, else the problem
  } cases[] = {
      {"http://127.0.0.1:8000/", "\x01\x02\x03\xfb\xff", true,
       "http://127.0.0.1:8000/#log=aAQID-_8"},
      {"file:///home/me/quarkwell.html", "", true, "file:///home/me/quarkwell.html#log=a"},
      {"x:", largest, true, "x:#log=a" + std::string(1999994, '_') + "8"},
      {"x:", largest + '\xff', false,
       "its link would have 2000001 characters after its '#', more than the 2000000 a page "
       "opens"},
  };
  for (const auto& c : cases) {
    std::string link = "stale", problem;
    EXPECT_EQ(make_link(c.base, c.deflated, link, problem), c.made) << c.base;
    // (Compared whole, shown in part.)
    const std::string& said = c.made ? link : problem;
    EXPECT_TRUE(said == c.said) << said.substr(0, 100) << "... " << said.size() << " characters";
    EXPECT_EQ(c.made ? problem : link, c.made ? "" : "stale") << c.base;
  }
}

TEST(link, a_fragment_is_read_back_to_its_deflated_bytes_or_refused_in_one_line) {
  const std::string deflated = "\x01\x02\x03\xfb\xff";
  const std::string ours = "log=aAQID-_8";
  const std::string longest = "log=a" + std::string(link_fragment_limit - 5, 'A');
  const struct {
    std::string fragment;
    link_read verdict;
    std::string said;  // the deflated bytes when read, else the problem
  } cases[] = {
      {ours, link_read::read, deflated},
      {longest, link_read::read, std::string((link_fragment_limit - 5) * 3 / 4, '\0')},
      // Not a log's: the page leaves them alone.
      {"", link_read::other, ""},
      {"top", link_read::other, ""},
      {"log", link_read::other, ""},
      {"Log=aAQID-_8", link_read::other, ""},
      {longest + "A", link_read::refused,
       "the link has 2000001 characters after its '#', more than the 2000000 a page opens"},
      {"log=", link_read::refused, "the link ends before its version letter"},
      {"log=b" + ours.substr(5), link_read::refused,
       "version 'b' is not one this page reads ('a')"},
      {"log=\x01", link_read::refused, "version '\\x01' is not one this page reads ('a')"},
      {"log=a", link_read::refused, "the link holds no log after its version letter"},
      {"log=aAQ!D", link_read::refused, "character 7 after the '#': '!' is not base64url"},
      {"log=aAQ\nD", link_read::refused, "character 7 after the '#': '\\x0a' is not base64url"},
      {"log=aAQID-_8=", link_read::refused, "character 12 after the '#': '=' is not base64url"},
      {"log=aAQID-_", link_read::refused,
       "character 10 after the '#': the base64url text cannot end there (cut short?)"},
      {"log=aAQID-", link_read::refused,
       "character 9 after the '#': the base64url text cannot end there (cut short?)"},
      {"log=aZm9vA", link_read::refused,
       "character 9 after the '#': the base64url text cannot end there (cut short?)"},
  };
  for (const auto& c : cases) {
    const std::string shown = c.fragment.substr(0, 20);
    std::string bytes = "stale", problem;
    EXPECT_EQ(read_link_fragment(c.fragment, bytes, problem), c.verdict) << shown;
    EXPECT_EQ(problem, c.verdict == link_read::refused ? c.said : "") << shown;
    if (c.verdict == link_read::read) {
      EXPECT_EQ(bytes, c.said) << shown;
    }
  }
}

}  // namespace
