/*
 * Checks the splitting rules against a table of raw lines and their expected parts, then that the
 * script argument is the second part alone, or empty without one.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, SplitsIntoParts) {
  using Parts = std::vector<std::string>;
  // A std::string rather than a char pointer lets the last case hold a NUL: its length 8 counts
  // "prog a", the NUL and the b.
  struct Case { std::string raw; Parts want; } cases[] = {
      {"prog.exe", {"prog.exe"}},
      {"prog.exe a.lumarix", {"prog.exe", "a.lumarix"}},
      {"\"C:\\My Tools\\prog.exe\" \"D:\\my scripts\\site.lumarix\"",
       {"C:\\My Tools\\prog.exe", "D:\\my scripts\\site.lumarix"}},
      {"prog a\"b c\"d e", {"prog", "ab cd", "e"}},          // a quote in the middle of a part
      {"prog \"\" x", {"prog", "x"}},                         // two leading quotes are skipped
      {"prog \"\"\"\" x", {"prog", "x"}},
      {"prog \"\"ab", {"prog", "ab"}},
      {"prog\t\x01\x1f  x", {"prog", "x"}},                   // runs of control bytes separate
      {"prog a\\\"b c\"", {"prog", "a\\b c"}},                // a backslash means nothing special
      {"prog \"unterminated x", {"prog", "unterminated x"}},
      {"prog \xE9t\xE9", {"prog", "\xE9t\xE9"}},
      {"   ", {}},
      {"", {}},
      {std::string("prog a\0b", 8), {"prog", "a"}},
  };
  for (const Case& c : cases) {
    // The cases share one assertion, so a failure needs the raw line to tell which it was.
    SCOPED_TRACE(testing::Message() << "raw «" << c.raw << "»");
    EXPECT_EQ(SplitCommandLine(c.raw), c.want);
  }
}

TEST(CommandLine, OnlyTheFirstArgumentCounts) {
  EXPECT_EQ(ScriptArgument("prog.exe one.lumarix two.lumarix"), "one.lumarix");
  EXPECT_EQ(ScriptArgument("\"prog.exe\" \"a b.lumarix\""), "a b.lumarix");
  EXPECT_EQ(ScriptArgument("prog.exe"), "");
  // The empty quotes yield no part, leaving only the program's path.
  EXPECT_EQ(ScriptArgument("prog.exe \"\""), "");
}

}  // namespace
