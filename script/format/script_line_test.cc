/*
 * Runs single lines of a copy script through the parsing functions and compares the results with
 * tables of expected values, from the kind of a line down to the file or folder it names. The
 * functions keep no state between calls, so rows are independent and a section is simply passed in
 * where it matters. The tree test chains several steps: ParseCopyLine cuts the fields and turns
 * the slashes, then ParseTreeSource and TreeTargetFolder work on its result, so a mistake in
 * cutting shows there as well. Checks are EXPECT, not ASSERT, so one failing row does not hide the
 * next.
 */
#include "script_line.h"

#include <gtest/gtest.h>

#include "../../lib/ansi.h"

namespace {

// The comment test trims and the header tests do not: "   # indented" is a comment, while "
// [Copy]" fails the check that the first byte is "[" and ends as Other. Only "[TextBegin]" is
// matched as a prefix, so a name may follow it; "[Copy] " with its trailing blank is no header. A
// byte-order mark is not removed here either, so "[Setup]" behind one is Other.
TEST(ScriptLine, ClassifiesByTheFirstKindThatFits) {
  struct Case { std::string line; LineKind want; } cases[] = {
      {"", LineKind::CommentOrBlank},
      {"   \t", LineKind::CommentOrBlank},
      {"# note", LineKind::CommentOrBlank},
      {"   # indented", LineKind::CommentOrBlank},
      {"#", LineKind::CommentOrBlank},
      {"//", LineKind::CommentOrBlank},
      {"// dropped", LineKind::CommentOrBlank},
      {"//\tdropped", LineKind::CommentOrBlank},
      {std::string("//\x01x"), LineKind::CommentOrBlank},
      {"  // dropped", LineKind::CommentOrBlank},
      {"//kept", LineKind::Other},
      {"/ /", LineKind::Other},
      {"a # not a comment", LineKind::Other},
      {"[REM]", LineKind::RemHeader},
      {"[Setup]", LineKind::SetupHeader},
      {"[Copy]", LineKind::CopyHeader},
      {"[TextBegin]", LineKind::TextBeginHeader},
      {"[TextBegin]page.htm", LineKind::TextBeginHeader},
      {"[TextBegin] Read Me.TXT", LineKind::TextBeginHeader},
      {"[TextEnd]", LineKind::TextEndHeader},
      {"[copy]", LineKind::Other},
      {"[Copy] ", LineKind::Other},
      {" [Copy]", LineKind::Other},
      {"[TextEnd] ", LineKind::Other},
      {" [TextBegin]x", LineKind::Other},
      {"[Setup]\t", LineKind::Other},
      {"\xEF\xBB\xBF[Setup]", LineKind::Other},
  };
  for (const Case& c : cases) {
    // The kinds are an enum class with no printer of its own, so the trace gives the line that
    // failed.
    SCOPED_TRACE(testing::Message() << "line «" << c.line << "»");
    EXPECT_EQ(ClassifyLine(c.line), c.want);
  }
}

// False lets a reader drop the rest of the line, so doubtful heads must give true. "[TextBegin]"
// has 11 bytes: "[Copy]" with 6 is too short to judge, while "[REM]xxxxxxxx" with 13 surely is no
// header and gives false outside a section. Ten blanks and "//" make 12 bytes, enough for the
// length test, but the byte after the slashes is still out of sight.
TEST(ScriptLine, LongLineMattersUnlessItCanDoNothing) {
  // The names of 64 and 65 letters stand on either side of the longest weight accepted. The soft
  // hyphen row takes its expected value from WeighsNothing, because the answer depends on how the
  // comparison treats that byte.
  struct Case { std::string head; Section section; bool want; } cases[] = {
      {"# a comment", Section::kCopy, false},
      {"  // a comment", Section::kText, false},
      {"ignored text", Section::kNone, false},
      {"ignored text", Section::kRem, false},
      {"[REM]xxxxxxxx", Section::kNone, false},
      {"[TextBegin] name", Section::kNone, true},
      {"[TextBegin] name", Section::kRem, true},
      {"Source=d:/work/site", Section::kSetup, true},
      // A Setup name that weighs more than any name a run reads sets nothing, whatever follows it.
      {std::string(65, 'n') + "=value", Section::kSetup, false},
      {std::string(200, 'n'), Section::kSetup, false},  // no "=" yet: the name is longer still
      {std::string(64, 'n') + "=value", Section::kSetup, true},
      {std::string(100, ' ') + "Source " + std::string(100, ' ') + "=x", Section::kSetup, true},  // trimmed
      // As the comparison takes a soft hyphen: passed over under Windows-1252.
      {std::string(100, '\xAD') + "Source=x", Section::kSetup, WeighsNothing(0xAD)},
      {"[TextBegin]" + std::string(100, 'n'), Section::kSetup, true},
      {"img/*.gif pics/", Section::kCopy, true},
      {"a line of text", Section::kText, true},
      {"//kept as text", Section::kText, true},
      {"            ", Section::kNone, true},  // all blank so far: the rest may hold anything
      {"          //", Section::kNone, true},  // the byte after "//" decides
      {"           /", Section::kNone, true},
      {"[Copy]", Section::kNone, true},        // shorter than "[TextBegin]": could read as a header
      {"[TextBegin", Section::kNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "head «" << c.head << "» section " << static_cast<int>(c.section));
    EXPECT_EQ(LongLineMatters(c.head, c.section), c.want);
  }
}

// A line without "=" and one starting with "=" both give an empty name; they differ in the value,
// which is the whole line in the first case and the text after the sign in the second.
TEST(ScriptLine, SetupLineCutsAtTheFirstEquals) {
  struct Case { const char* line; const char* name; const char* value; } cases[] = {
      {"Source=d:/work/site", "Source", "d:/work/site"},
      {"Source = d:\\x", "Source ", " d:\\x"},
      {"Destination=", "Destination", ""},
      {"a=b=c", "a", "b=c"},
      {"no equals", "", "no equals"},
      {"=x", "", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The name and value are views into the row's string literal, which outlives them.
    SetupLine s = ParseSetupLine(c.line);
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.value, c.value);
  }
}

TEST(ScriptLine, CopyLineFields) {
  struct Case { const char* line; const char* source; const char* dest; } cases[] = {
      {"index.htm", "index.htm", "index.htm"},
      {"about.htm info/about.htm", "about.htm", "info\\about.htm"},
      {"img/*.gif", "img\\*.gif", "img\\*.gif"},
      {"img/*.gif pics/", "img\\*.gif", "pics\\"},
      {"a.htm  b.htm", "a.htm", "a.htm"},
      {"a.htm b.htm c.htm", "a.htm", "b.htm"},
      {" a.htm", "", "a.htm"},
      {"a.htm # old", "a.htm", "#"},
      {"a\tb.htm", "a\tb.htm", "a\tb.htm"},
      {"a.htm\t b", "a.htm", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CopyLine f = ParseCopyLine(c.line);
    EXPECT_EQ(f.source, c.source);
    EXPECT_EQ(f.Dest(), c.dest);
  }
  EXPECT_TRUE(ParseCopyLine("img/*.gif").IsPattern());
  EXPECT_TRUE(ParseCopyLine("img/?.gif").IsPattern());
  EXPECT_FALSE(ParseCopyLine("img/a.gif *.gif").IsPattern()) << "only the source decides";
}

// A tree line's source cut at its "**", and the folder its files go into: the row's fields, then the base,
// the folders between "**" and the name, the name, the error (empty or not) and the target folder.
TEST(ScriptLine, TreeSources) {
  // Rows that are no tree lines leave the later columns empty as filler. The two error rows still
  // expect a base, a name and a target, since an error does not stop the source from being cut.
  struct Case { const char* line; bool tree; const char* base; const char* between; const char* name; bool error;
                const char* target; } cases[] = {
      {"**", true, "", "", "*", false, ""},
      {"assets/**", true, "assets\\", "", "*", false, "assets\\"},
      {"assets/**/", true, "assets\\", "", "*", false, "assets\\"},
      {"assets/**/*.jpg", true, "assets\\", "", "*.jpg", false, "assets\\"},
      {"a/b/**/img/x/*.png", true, "a\\b\\", "img|x", "*.png", false, "a\\b\\"},
      {"assets/** static/", true, "assets\\", "", "*", false, "static\\"},
      {"assets/** static", true, "assets\\", "", "*", false, ""},             // as any pattern: the folder part
      {"assets/**/*.jpg out/**/*.jpg", true, "assets\\", "", "*.jpg", false, "out\\"},
      {"a/**/b/**", true, "a\\", "b", "**", true, "a\\"},                  // one "**" only
      {"a*/**", true, "a*\\", "", "*", true, "a*\\"},                      // wildcards before it
      {"a**b", false, "", "", "", false, ""},                                  // inside a name: a "*"
      {"***/x", false, "", "", "", false, ""},
      {"img/*.gif", false, "", "", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CopyLine line = ParseCopyLine(c.line);
    EXPECT_EQ(line.IsTree(), c.tree);
    // ParseTreeSource is asked only about sources that IsTree accepts.
    if (!c.tree) continue;
    const TreeSource tree = ParseTreeSource(line.source);
    EXPECT_EQ(tree.base, c.base);
    std::string between;
    // Joining the folders with a bar checks their number and order in one comparison: "img|x"
    // means two folders, img then x.
    for (const std::string& part : tree.between) between += (between.empty() ? "" : "|") + part;
    EXPECT_EQ(between, c.between);
    EXPECT_EQ(tree.name, c.name);
    // Only the presence of an error is compared, so its wording can change without touching the
    // table.
    EXPECT_EQ(!tree.error.empty(), c.error);
    EXPECT_EQ(TreeTargetFolder(line), c.target);
  }
}

// Covers both steps, the cut after the header and MakeFileName. "[TextBegin] C:/x:y" first becomes
// "C:\x:y", then "c:\x-y": the drive's colon stays and the later one turns into a hyphen. A bare
// header, or one followed by blanks alone, gives an empty name.
TEST(ScriptLine, TextBlockFileName) {
  struct Case { const char* line; const char* want; } cases[] = {
      {"[TextBegin] Notes/Read Me.TXT", "notes\\read_me.txt"},
      {"[TextBegin]page.htm", "page.htm"},
      {"[TextBegin] Read Me.TXT", "read_me.txt"},
      {"[TextBegin]", ""},
      {"[TextBegin]   \t", ""},
      {"[TextBegin] C:/x:y", "c:\\x-y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TextBlockFileName(c.line), c.want);
  }
}

}  // namespace
