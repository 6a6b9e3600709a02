// IgnoreCaseKey against SameTextIgnoreCase, in both builds: the Windows build compares under the user's
// locale and keys with the system's sort keys, the host build applies the Windows-1252 rule to both.
#include <gtest/gtest.h>

#include <string>

#include "ansi.h"

namespace {

std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex = "\"";
  for (unsigned char c : text) hex += std::string("\\x") + kDigits[c >> 4] + kDigits[c & 15];
  return hex + "\"";
}

// Every text of at most one byte against every other: 257 x 257 pairs, the empty text included.
TEST(IgnoreCaseKey, EqualExactlyWhenTheComparisonFindsEqualOnEveryPairOfBytes) {
  std::string texts[257];
  std::string keys[257];
  for (int b = 0; b < 256; ++b) texts[b] = std::string(1, static_cast<char>(b));
  for (int i = 0; i < 257; ++i) keys[i] = IgnoreCaseKey(texts[i]);
  int equal_pairs = 0;
  for (int i = 0; i < 257; ++i) {
    for (int j = 0; j < 257; ++j) {
      const bool same = SameTextIgnoreCase(texts[i], texts[j]);
      equal_pairs += same && i != j;
      if ((keys[i] == keys[j]) != same)
        ADD_FAILURE() << Hex(texts[i]) << " and " << Hex(texts[j]) << ": comparison says " << same;
    }
  }
  // A-Z, 0xC0-0xD6, 0xD8-0xDE, 0x8A, 0x8C, 0x8E and 0x9F each equal their lower-case byte, both ways round.
  EXPECT_GE(equal_pairs, 2 * 60);
}

TEST(IgnoreCaseKey, FollowsTheComparisonOnNames) {
  struct Case { std::string a, b; bool same; } cases[] = {
      {"Source", "SOURCE", true},         {"Destination", "destination", true},
      {"\xC4x", "\xE4X", true},           {"\x8A\x8C\x8E", "\x9A\x9C\x9E", true},
      {"\x9F", "\xFF", true},             {"Source ", "Source", false},
      {"Destination", "Destinatio", false}, {"\xD7", "\xF7", false},  // multiplication and division signs
      {"ab", "ba", false},                {"", "", true},
      {std::string(100000, 'q') + "X", std::string(100000, 'Q') + "x", true},
      {std::string(100000, 'q') + "X", std::string(100000, 'Q') + "y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.a.substr(0, 16)) + " and " + Hex(c.b.substr(0, 16)));
    ASSERT_EQ(SameTextIgnoreCase(c.a, c.b), c.same);
    EXPECT_EQ(IgnoreCaseKey(c.a) == IgnoreCaseKey(c.b), c.same);
  }
}

// An empty view that points nowhere is the empty text, as a name cut from a line may be.
TEST(IgnoreCaseKey, EmptyViewWithoutText) {
  EXPECT_TRUE(SameTextIgnoreCase(std::string_view(), ""));
  EXPECT_TRUE(SameTextIgnoreCase("", std::string_view()));
  EXPECT_FALSE(SameTextIgnoreCase(std::string_view(), "a"));
  EXPECT_EQ(IgnoreCaseKey(std::string_view()), IgnoreCaseKey(""));
}

}  // namespace
