/*
 * Tests the UTF-8 helpers with tables of byte strings and their expected results. Each checker
 * case runs once as a whole through IsUtf8 and again through a new Utf8Check fed in small pieces,
 * so both ways must agree. The repair and shortening tests also pass results back to IsUtf8, so
 * they rely on the checker being right.
 */
#include "utf8.h"

#include <gtest/gtest.h>

namespace {

// Well-formed UTF-8 and its near misses, whole and given in pieces of every size.
TEST(Utf8Check, TellsWellFormedFromEveryKindOfWrong) {
  struct Case { const char* what; std::string bytes; bool well_formed, beyond_ascii; } cases[] = {
      {"empty", "", true, false},
      {"ASCII, longer than a block", std::string(200, 'a') + "\r\n\x1a~", true, false},
      {"two-byte", "caf\xC3\xA9", true, true},
      {"three-byte", "\xE6\x97\xA5\xE6\x9C\xAC", true, true},
      {"four-byte", "\xF0\x9F\x98\x80", true, true},
      {"largest", "\xF4\x8F\xBF\xBF", true, true},
      {"last before the surrogates", "\xED\x9F\xBF", true, true},
      {"a character after 100 ASCII bytes", std::string(100, 'x') + "\xC5\x82" + std::string(40, 'y'), true, true},
      {"Windows-1252 accented text", "caf\xE9 r\xE9sum\xE9", false, true},
      {"overlong two-byte", "\xC0\xAF", false, true},
      {"overlong C1", "\xC1\xBF", false, true},
      {"overlong three-byte", "\xE0\x80\xAF", false, true},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", false, true},
      {"surrogate", "\xED\xA0\x80", false, true},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, true},
      {"F5", "\xF5\x80\x80\x80", false, true},
      {"FF", "a\xFF", false, true},
      {"lone continuation byte", "\x80", false, true},
      {"truncated at the end", "ab\xE6\x97", false, true},
      {"truncated four-byte at the end", "\xF0\x9F\x98", false, true},
      {"lead without continuation", "\xC3" "a", false, true},
      {"continuation too many", "\xC3\xA9\xA9", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsUtf8(c.bytes), c.well_formed);
    // Small pieces force cuts inside sequences: F0 9F 98 80 in threes arrives as F0 9F 98, then
    // 80, because substr shortens the last piece. The empty case never calls Add, so a new checker
    // must already count as well formed.
    for (size_t piece = 1; piece <= 3; ++piece) {
      Utf8Check check;
      for (size_t at = 0; at < c.bytes.size(); at += piece) check.Add(std::string_view(c.bytes).substr(at, piece));
      EXPECT_EQ(check.WellFormed(), c.well_formed) << "in pieces of " << piece;
      // Add stops looking at the first wrong byte, so the flag is compared for well-formed text
      // only.
      if (c.well_formed) {
        EXPECT_EQ(check.BeyondAscii(), c.beyond_ascii) << "in pieces of " << piece;
      }
    }
  }
}

TEST(Utf8Check, ATruncatedSequenceIsNotYetWrong) {
  Utf8Check check;
  // E6 opens a three-byte sequence, so after 97 one byte is still due; that state must last until
  // the next Add.
  check.Add("\xE6\x97");
  EXPECT_TRUE(check.NothingWrong());
  EXPECT_FALSE(check.WellFormed());
  check.Add("\xA5");
  EXPECT_TRUE(check.WellFormed());
}

TEST(ValidUtf8, KeepsWellFormedTextAndMarksEveryWrongByte) {
  // The literal is split before "d" because a hex escape would otherwise take that letter as
  // another digit.
  EXPECT_EQ(ValidUtf8("\xC5\x82\xC3\xB3" "d\xC5\xBA"), "\xC5\x82\xC3\xB3" "d\xC5\xBA");
  EXPECT_EQ(ValidUtf8("caf\xE9"), "caf\xEF\xBF\xBD");
  // Each byte of the cut sequence gets its own EF BF BD, and the "a" after it survives.
  EXPECT_EQ(ValidUtf8("\xE6\x97" "a"), "\xEF\xBF\xBD\xEF\xBF\xBD" "a");
  EXPECT_TRUE(IsUtf8(ValidUtf8("\xED\xA0\x80\xF5\xC0\xAF")));
}

}  // namespace

namespace {

// A name that could name something is shown whole; one longer than any path (32,767 UTF-16 characters)
// shortened in its middle to 240 bytes at most, never between the bytes of a character.
TEST(ShownName, WholeUpToTheLongestPathThenShortenedBetweenCharacters) {
  const std::string e_acute = "\xC3\xA9";  // two bytes, one UTF-16 character
  struct Case {
    const char* what;
    std::string name;
    // 240 bytes are 119 + 3 + 118. With two-byte characters 119 would split one, so 59 stay on
    // each side: 118 + 3 + 118 = 239.
    std::string want;
  } cases[] = {
      {"short", "a.htm", "a.htm"},
      {"32,767 characters", std::string(32767, 'a'), std::string(32767, 'a')},
      {"32,767 characters of two bytes", [&] { std::string s; for (int i = 0; i < 32767; ++i) s += e_acute; return s; }(),
       [&] { std::string s; for (int i = 0; i < 32767; ++i) s += e_acute; return s; }()},
      {"32,768 characters", std::string(32768, 'a'), std::string(119, 'a') + "..." + std::string(118, 'a')},
      {"cut between characters", [&] { std::string s; for (int i = 0; i < 40000; ++i) s += e_acute; return s; }(),
       [&] { std::string s; for (int i = 0; i < 59; ++i) s += e_acute; s += "..."; for (int i = 0; i < 59; ++i) s += e_acute; return s; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = ShownName(c.name);
    // Compared inside EXPECT_TRUE so that a failure prints the size, not strings of up to 65,534
    // bytes.
    EXPECT_TRUE(shown == c.want) << shown.size() << " bytes";
    EXPECT_TRUE(IsUtf8(shown));
  }
}

}  // namespace
