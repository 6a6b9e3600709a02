// Awkward names on real folders: paths past 260 characters, bytes 0x80-0xFF, blanks, "?" and "*". Copies
// keep names byte for byte; what the system refuses is passed over, or stops the run for a text file.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "faults_support.h"
#include "reliability_table.h"
#include "run/runner_test_support.h"

namespace faults {
namespace {

// "<" text ">", built by appending: GCC 12 warns falsely (-Wrestrict) on "<" + std::string&&.
std::string Angled(std::string_view text) {
  std::string angled = "<";
  angled += text;
  angled += '>';
  return angled;
}

TEST(NameFaults, PathsLongerThan260Characters) {
  const std::string segment = std::string(40, 'x') + "\\";
  std::string deep;  // a relative folder that takes every path under src or dst past 260 characters
  while (deep.size() < 300) deep += segment;
  std::string long_text_name = std::string(246, 't') + ".txt";
  struct Case {
    const char* input;
    std::string body;  // <dst> stands for the destination folder, <259>, <260> and <300> for names that
                       // make paths of that many characters in it
    const char* error;
    std::vector<std::string> copied;    // must be in dst afterwards, besides b.htm
    std::vector<std::string> optional;  // may be in dst afterwards, under exactly this name
  } cases[] = {
      {"a source file whose path is longer than 260 characters (single and pattern copies)",
       "[Copy]\r\n" + deep + "far.htm far.htm\r\n" + deep + "*.htm\r\nb.htm\r\n", "",
       {"far.htm=F", deep + "far.htm=F"}, {}},
      {"a destination folder longer than 260 characters",
       "[Setup]\r\nDestination=<dst>" + deep + "\r\n[Copy]\r\na.htm\r\n[Setup]\r\nDestination=<dst>\r\n[Copy]\r\n"
       "b.htm\r\n",
       "", {deep + "a.htm=A"}, {}},
      {"targets of 259, 260 and 300 characters",
       "[Copy]\r\na.htm <259>\r\na.htm <260>\r\na.htm <300>\r\nb.htm\r\n", "", {"<259>=A", "<260>=A", "<300>=A"}, {}},
      {"a text file whose path is longer than 260 characters",
       "[Copy]\r\nb.htm\r\n[TextBegin]" + long_text_name + "\r\nx\r\n[TextEnd]\r\n[Copy]\r\na.htm\r\n", "",
       {long_text_name + "=x\r\n", "a.htm=A"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ScriptRun run;
    LongTreeCleanup cleanup(run.dir.path());
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    MakeLongFolders(run.src + deep);
    WriteLongFile(run.src + deep + "far.htm", "F");
    std::vector<std::string> sources = Listing(run.src);
    // A name that makes a path of length characters in dst, in components of at most 100 characters.
    auto name_of = [&](size_t length) {
      std::string name;
      for (size_t left = length - run.dst.size(); left > 0;) {
        size_t part = std::min<size_t>(left, 100);
        name += std::string(part, static_cast<char>('k' + name.size() / 101));
        left -= part;
        if (left > 0) name += '\\', --left;
      }
      return name;
    };
    auto names = [&](std::string text) {
      for (int length : {259, 260, 300}) text = Replaced(text, Angled(std::to_string(length)), name_of(length));
      return Replaced(text, "<dst>", run.dst);
    };
    run.RunWithFolders(names(c.body));
    std::string shown_error = Replaced(Replaced(run.error, run.dst, "<dst>"), long_text_name, "<250-character name>");
    EXPECT_EQ(shown_error, c.error);
    // Every entry made is one the script asked for, under exactly its name; the folders on the way to a
    // target are made as far as the system lets them be.
    std::vector<std::string> after = Listing(run.dst);
    std::vector<std::string> rest = after;
    std::erase_if(rest, [&](const std::string& e) {
      if (e.back() != '\\') return false;
      EXPECT_NE(names(c.body).find(e), std::string::npos) << "a folder made is one on a target's way: " << e;
      return true;
    });
    std::vector<std::string> want = {"b.htm=B"};
    for (const std::string& entry : c.copied) want.push_back(names(entry));
    for (const std::string& entry : c.optional)
      if (std::find(rest.begin(), rest.end(), names(entry)) != rest.end()) want.push_back(names(entry));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(rest, want);
    EXPECT_EQ(Listing(run.src), sources);
    std::string kept = Written({}, rest);
    for (int length : {300, 260, 259})
      kept = Replaced(kept, name_of(length), Angled(std::to_string(length) + " characters"));
    kept = Replaced(Replaced(kept, deep, "<long folder>\\"), long_text_name, "<250-character name>");
    if (after.size() != rest.size()) kept += ", and the folders on the way that fit";
    std::string did = !run.error.empty()  ? "stopped: " + shown_error
                      : rest.size() > 1 ? "copied under the exact names asked for; the lines after them ran"
                      : run.outcome.report.Failures() > 0 ? "reported as failures of their lines; the lines after them ran"
                                                          : "passed over without a message; the lines after it ran";
    AddRow("Names", c.input, did, kept);
  }
}

// The bytes 0x80-0xBF and 0xC0-0xFF as two names: letters that differ only in case name the same file
// under Windows, so each half stays one name.
std::string HighBytes(int from) {
  std::string bytes;
  for (int c = from; c < from + 64; ++c) bytes += static_cast<char>(c);
  return bytes;
}

TEST(NameFaults, NamesWithBytes0x80To0xFFAreCopiedByteForByte) {
  const std::string low = HighBytes(0x80), high = HighBytes(0xC0);
  struct Case { const char* input; std::string body; std::vector<std::string> want; } cases[] = {
      {"names with the bytes 0x80-0xFF in single copies",
       "[Copy]\r\n" + low + ".htm\r\na.htm " + high + ".htm\r\n", {low + ".htm=L", high + ".htm=A"}},
      {"names with the bytes 0x80-0xFF in a pattern copy into a folder so named", "[Copy]\r\n*.dat " + low + "/\r\n",
       {low + "\\", low + "\\" + high + ".dat=H"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source(low + ".htm", "L");
    run.Source(high + ".dat", "H");
    run.RunWithFolders(c.body);
    EXPECT_EQ(run.error, "");
    std::vector<std::string> after = Listing(run.dst);
    EXPECT_EQ(after, c.want) << "the names read back byte for byte";
    bool exact = after == c.want;
    AddRow("Names", c.input, exact ? "copied; the names read back byte for byte" : "NAMES CHANGED",
           std::to_string(after.size()) + " entries, contents whole");
  }

  // A text block's name goes through the file-name rule instead: same length, only the bytes it yields.
  ScriptRun run;
  run.RunWithFolders("[TextBegin]" + low + high + "\r\nx\r\n[TextEnd]\r\n");
  EXPECT_EQ(run.error, "");
  std::vector<std::string> after = Listing(run.dst);
  ASSERT_EQ(after.size(), 1u);
  std::string name = after[0].substr(0, after[0].find('='));
  EXPECT_EQ(name.size(), 128u);
  std::set<char> used(name.begin(), name.end());
  std::string shown(used.begin(), used.end());
  EXPECT_EQ(shown.find_first_not_of("_aeiou"), std::string::npos) << shown;
  AddRow("Names", "a text block named with the bytes 0x80-0xFF", "wrote it under the name the file-name rule makes",
         "a file of the same name length, made only of \"" + shown + "\"");
}

TEST(NameFaults, BlanksQuestionMarksAndStars) {
  struct Case { const char* input; std::string body; std::string error; std::vector<std::string> want; } cases[] = {
      {"source and destination folders with blanks (Setup values)",
       "[Setup]\r\nSource=<src>my site\r\nDestination=<dst>out put\r\n[Copy]\r\n*.htm\r\n", "",
       {"out put\\", "out put\\a b.htm=AB", "out put\\b.htm=B", "out put\\my page.htm=M"}},
      {"a Copy line naming a file with a blank: the blank ends the source field",
       "[Setup]\r\nSource=<src>my site\r\n[Copy]\r\nmy page.htm\r\na b.htm\r\nb.htm\r\n", "", {"b.htm=B"}},
      {"the same names matched with \"?\" for the blank",
       "[Setup]\r\nSource=<src>my site\r\n[Copy]\r\nmy?page.htm\r\na?b.htm\r\n", "",
       {"a b.htm=AB", "my page.htm=M"}},
      {"\"?\" or \"*\" in the target of a single copy", "[Copy]\r\na.htm b?.htm\r\na.htm b*.htm\r\nb.htm\r\n", "",
       {"b.htm=B"}},
      {"\"*\" in the target folder of a pattern copy", "[Copy]\r\n*.htm out*/\r\nb.htm\r\n", "", {"b.htm=B"}},
      {"\"?\" or \"*\" in the folder part of a source", "[Copy]\r\nsu?/*.htm\r\n*/a.htm\r\nb.htm\r\n", "", {"b.htm=B"}},
      {"\"*\" in the destination folder, then a text file",
       "[Setup]\r\nDestination=<dst>out*\r\n[Copy]\r\na.htm\r\n[TextBegin]t.txt\r\nx\r\n[TextEnd]\r\n",
       "Cannot create file <dst>out*\\t.txt: holds a character that no file name may hold (< > \" | ? * or a control "
       "character); nothing is written",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    run.Source("sub\\a.htm", "S");
    run.Source("my site\\my page.htm", "M");
    run.Source("my site\\a b.htm", "AB");
    run.Source("my site\\b.htm", "B");
    std::vector<std::string> sources = Listing(run.src);
    run.RunWithFolders(Replaced(Replaced(c.body, "<src>", run.src), "<dst>", run.dst));
    std::string shown_error = Replaced(run.error, run.dst, "<dst>");
    EXPECT_EQ(shown_error, c.error);
    std::vector<std::string> after = Listing(run.dst);
    EXPECT_EQ(after, c.want);
    EXPECT_EQ(Listing(run.src), sources);
    std::string did = run.error.empty() ? (after.empty() ? "copied nothing; the run went on" : "ran to the end")
                                        : "stopped: " + shown_error;
    AddRow("Names", c.input, did, Written({}, after));
  }
}

// Targets the system would refuse or take for something else, a copy onto its own source, and a
// Destination so long that every path in it is past the system's limit: each copy is reported by its line
// before anything is touched, and nothing is written under another name (Wine wrote the pattern copies of
// a 100 MiB Destination under names cut short, and a device with a colon took a copy without a word).
TEST(NameFaults, TargetsRefusedBeforeAnythingIsTouched) {
  struct Case {
    const char* input;
    std::string body;   // <dst> for the destination folder, <huge> for 100 MiB of a name
    size_t failures;    // reported
    std::string error;  // the message that stops the run
  } cases[] = {
      {"targets naming a device before a colon or an extension (nul:x, aux:.htm, con:), a console (CONOUT$)",
       "[Copy]\r\na.htm nul:x\r\na.htm aux:.htm\r\na.htm sub/con:\r\na.htm CONOUT$\r\nb.htm\r\n", 4, ""},
      {"a colon inside a target's name (a:b.htm would name a stream of the file a)",
       "[Copy]\r\na.htm a:b.htm\r\nb.htm\r\n", 1, ""},
      {"a copy onto its own source by another spelling (A.HTM, sub\\..\\a.htm, a pattern into the source folder)",
       "[Setup]\r\nDestination=<src>\r\n[Copy]\r\na.htm A.HTM\r\na.htm sub/../a.htm\r\n*.htm\r\n"
       "[Setup]\r\nDestination=<dst>\r\n[Copy]\r\nb.htm\r\n",
       4, ""},
      {"a Destination of 100 MiB (single and pattern copies, then a text file)",
       "[Setup]\r\nDestination=<dst><huge>\r\n[Copy]\r\na.htm\r\n*.htm\r\n[TextBegin]t.txt\r\nx\r\n[TextEnd]\r\n", 5,
       "Cannot create file <dst><100 MiB>\\t.txt: <too long>"},
  };
  const std::string huge(100u << 20, 'd');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    const std::vector<std::string> sources = Listing(run.src);
    run.RunWithFolders(Replaced(Replaced(Replaced(c.body, "<src>", run.src), "<dst>", run.dst), "<huge>", huge));
    // A name too long for any path is shown by its ends.
    const std::string shown_error =
        Replaced(Replaced(std::regex_replace(run.error, std::regex("d+\\.\\.\\.d+"), "<100 MiB>"), run.dst, "<dst>"),
                 run.files.ErrorText(fs_error::kNameTooLong), "<too long>");
    EXPECT_EQ(shown_error, c.error);
    EXPECT_EQ(run.outcome.report.Failures(), c.failures) << run.Problems();
    const std::vector<std::string> after = Listing(run.dst);
    const std::vector<std::string> want =
        c.error.empty() ? std::vector<std::string>{"b.htm=B"} : std::vector<std::string>{};
    EXPECT_EQ(after, want) << "only the line after them wrote";
    EXPECT_EQ(Listing(run.src), sources) << "the sources untouched";
    const bool kept = after == want && Listing(run.src) == sources;
    std::string did = run.error.empty() ? "" : "stopped: " + Replaced(shown_error, "<too long>", run.files.ErrorText(fs_error::kNameTooLong)) + "; before that, ";
    const size_t failures = run.outcome.report.Failures();
    did += std::to_string(failures) +
           (failures == 1 ? " copy reported as a failure of its line" : " copies reported as failures of their lines") +
           ", nothing touched";
    if (run.error.empty()) did += "; the lines after them ran";
    AddRow("Names", c.input, did, (kept ? Written({}, after) : "SOMETHING ELSE WRITTEN: " + Written({}, after)) +
                                      "; the sources untouched");
  }
}

}  // namespace
}  // namespace faults
