/*
 * Checks BreakLongWords against a table of texts, using a measure that counts UTF-16 units so that
 * each expected break can be found by counting.
 */
#include "line_breaks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wide.h"

namespace ui {
namespace {

/// A box `width` UTF-16 units wide, each unit taking one place.
LineFit Columns(size_t width) {
  // Capped at the word's length, so a word that fits reports its whole size, which is what ends
  // the loop in BreakLongWords.
  return [width](std::wstring_view word) { return std::min(width, word.size()); };
}

TEST(BreakLongWords, BreaksOnlyWordsWiderThanALineAfterEachFullLine) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // one character, a surrogate pair in UTF-16
  // In the path case the last word has 24 units and the width is 10, so it splits into 10, 10 and
  // 4. The first piece is the 7 units of the folder part and three x's.
  struct Case { const char* name; std::string text; size_t width; std::string want; } cases[] = {
      {"words that fit stay", "Cannot open c:\\a\\b.lumarix.", 20, "Cannot open c:\\a\\b.lumarix."},
      {"a word just as wide as a line stays", "abcdefghij", 10, "abcdefghij"},
      {"one more character: a break", "abcdefghijk", 10, "abcdefghij\nk"},
      {"a long path among words", "Cannot create file c:\\out\\xxxxxxxxxxxxxxxx.", 10,
       "Cannot create file c:\\out\\xxx\nxxxxxxxxxx\nxxx."},
      {"blanks, tabs and line ends are kept", "ab\tcdefg\r\nhi  jk", 3, "ab\tcde\nfg\r\nhi  jk"},
      {"each word on its own", "aaaaa bbbbb", 2, "aa\naa\na bb\nbb\nb"},
      {"a line of one character at least", "abc", 0, "a\nb\nc"},
      {"a surrogate pair is never split", "ab" + emoji + "cd", 3, "ab\n" + emoji + "c\nd"},
      {"nor when it would start a line alone", "a" + emoji + emoji + "b", 1, "a\n" + emoji + "\n" + emoji + "\nb"},
      {"nothing", "", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WideToUtf8(BreakLongWords(Utf8ToWide(c.text), Columns(c.width))), c.want);
  }
}

}  // namespace
}  // namespace ui
