// Text blocks on real folders: what is collected, where it is written, and the errors of writing.
#include <gtest/gtest.h>

#include "runner_test_support.h"

namespace {

TEST(RunnerText, TextBlocks) {
  struct Case { const char* name; std::string body; std::string tree; const char* statuses; } cases[] = {
      {"name right after the header", "[TextBegin]page.htm\r\n<p>\r\n[TextEnd]\r\n", "page.htm=<p>\r\n", "page.htm"},
      {"comments and blanks skipped, text unchanged",
       "[TextBegin] Read Me.TXT\r\n  a  \r\n\r\n   \t\r\n# c\r\n  # c\r\n// c\r\n//\r\n//x\r\nb # not\r\nc\nd\r\n"
       "[TextEnd]\r\n",
       "read_me.txt=  a  \r\n//x\r\nb # not\r\nc\nd\r\n", "read_me.txt"},
      {"[TextEnd] with a blank is text", "[TextBegin]t.txt\r\n[TextEnd] \r\n[textend]\r\n[TextEnd]\r\n",
       "t.txt=[TextEnd] \r\n[textend]\r\n", "t.txt"},
      {"no lines: no file, no status", "[TextBegin]t.txt\r\n[TextEnd]\r\n", "", ""},
      {"never closed: never written", "[TextBegin]t.txt\r\nline\r\n", "", ""},
      {"nested: the later name wins", "[TextBegin]one.txt\r\n1\r\n[TextBegin]two.txt\r\n2\r\n[TextEnd]\r\n",
       "two.txt=1\r\n2\r\n", "two.txt"},
      {"a header inside a block keeps its lines",
       "[TextBegin]one.txt\r\n1\r\n[Copy]\r\na.htm\r\n[TextBegin]two.txt\r\n2\r\n[TextEnd]\r\n",
       "a.htm=A|two.txt=1\r\n2\r\n", "a.htm|two.txt"},
      {"lines after the block are ignored", "[TextBegin]t.txt\r\n1\r\n[TextEnd]\r\na.htm\r\n[Copy]\r\nb.htm\r\n",
       "b.htm=B|t.txt=1\r\n", "t.txt|b.htm"},
      {"subfolders made", "[TextBegin] Notes/Sub/X.TXT\r\n1\r\n[TextEnd]\r\n", "notes\\sub\\x.txt=1\r\n",
       "notes\\sub\\x.txt"},
      {"two blocks into one file: replaced", "[TextBegin]t.txt\r\nfirst, longer\r\n[TextEnd]\r\n"
       "[TextBegin]t.txt\r\n2\r\n[TextEnd]\r\n", "t.txt=2\r\n", "t.txt|t.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    run.RunWithFolders("[Copy]\r\n" + c.body);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(Tree(run.dst), c.tree);
    std::vector<std::string> shown(run.host.statuses.begin() + 1, run.host.statuses.end() - 1);
    EXPECT_EQ(Join(shown), c.statuses);
  }
}

TEST(RunnerText, TextEndWithoutLinesStillResolvesTheFolders) {
  ScriptRun run;
  run.host.fallback = run.dst;
  run.Run("[TextBegin]t.txt\r\n[TextEnd]\r\n");
  EXPECT_EQ(run.outcome.dest_folder, run.dst);
  EXPECT_EQ(run.outcome.source_folder, "\\");
  EXPECT_EQ(Tree(run.dst), "");
}

TEST(RunnerText, LongAndManyLines) {
  ScriptRun run;
  std::string body = "[TextBegin]big.txt\r\n";
  std::string want;
  std::string long_line(200000, 'x');
  for (int i = 0; i < 3000; ++i) {
    std::string line = i % 1000 == 7 ? long_line : "line " + std::to_string(i);
    body += line + "\r\n";
    want += line + "\r\n";
  }
  run.RunWithFolders(body + "[TextEnd]\r\n");
  EXPECT_EQ(run.error, "");
  EXPECT_TRUE(ReadFileBytes(run.dst + "big.txt") == want);
}

TEST(RunnerText, LongLinesThatDoNothingArePassedOver) {
  // Longer than the reader's buffer: an ignored line, a comment in a Copy section, a line in "[REM]". The
  // run must act as if they were short, every line still counted at the repaint point.
  ScriptRun run;
  run.Source("a.htm", "A");
  run.Source("b.htm", "B");
  const std::string big(200000, 'x');
  run.RunWithFolders(big + "\r\n[Copy]\r\n# " + big + "\r\na.htm\r\n[REM]\r\n[Copy]" + big +
                     "\r\n[Copy]\r\nb.htm\r\n" + "//" + big);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(Tree(run.dst), "a.htm=A|b.htm=B");
  EXPECT_EQ(Join(run.host.statuses), "Start|a.htm|b.htm|");
  EXPECT_EQ(run.host.repaints, 3 + 9);  // the three Setup lines and the nine lines above
}

// The stop message names the file and gives the system's reason after it.
TEST(RunnerText, WriteErrorsStopTheRunAndKeepEarlierFiles) {
  Win32FileSystem system;
  const std::string denied = ": " + system.ErrorText(fs_error::kAccessDenied);
  struct Case { const char* name; std::string body; std::string want; std::string statuses; } cases[] = {
      {"no name", "[TextBegin]\r\nx\r\n[TextEnd]\r\n", "Cannot create file <dst>: the text block names no file",
       "a.htm|"},
      {"a folder in the way", "[TextBegin]sub\r\nx\r\n[TextEnd]\r\n",
       "Cannot create file <dst>sub" + denied + ": a folder of that name is in the way", "a.htm|sub"},
      {"the folder cannot be made", "[TextBegin]a.htm/t.txt\r\nx\r\n[TextEnd]\r\n",
       "Cannot create file <dst>a.htm\\t.txt: " + system.ErrorText(fs_error::kPathNotFound), "a.htm|a.htm\\t.txt"},
      {"held open elsewhere", "[TextBegin]held.txt\r\nx\r\n[TextEnd]\r\n",
       "Cannot create file <dst>held.txt: " + system.ErrorText(32 /* a sharing violation */) +
           ": the file is in use by another program",
       "a.htm|held.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    CreateDirectoryA((run.dst + "sub").c_str(), nullptr);
    HANDLE held = CreateFileA((run.dst + "held.txt").c_str(), GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    run.RunWithFolders("[Copy]\r\na.htm\r\n" + c.body + "[Copy]\r\nb.htm\r\n");
    CloseHandle(held);
    std::string want = c.want;
    want.replace(want.find("<dst>"), 5, run.dst);
    EXPECT_EQ(run.error, want);
    EXPECT_TRUE(FileExists(run.dst + "a.htm"));   // made before the error: stays
    EXPECT_FALSE(FileExists(run.dst + "b.htm"));  // after it: never runs
    EXPECT_EQ(Join(run.host.statuses), "Start|" + c.statuses);  // the last status stays shown
    EXPECT_EQ(run.host.log.back(), "busy off");
  }
}

}  // namespace

namespace {

// A text file is written under a temporary name and then takes the target's place. A target that cannot be
// replaced (here the Unix device that Wine shows as Z:\dev\full) stops the run, stays as it was, and no
// temporary file stays beside it. (A disk that fills during the write is shown on a small volume by the
// fault tests.)
TEST(RunnerText, ATargetThatCannotBeReplacedStopsTheRunAndLeavesNoTemporaryFile) {
  ScriptRun run;
  run.Run("[Setup]\r\nDestination=Z:\\dev\r\n[TextBegin]full\r\nx\r\n[TextEnd]\r\n");
  EXPECT_EQ(run.error, "Cannot create file Z:\\dev\\full: " + run.files.ErrorText(fs_error::kAccessDenied));
  EXPECT_EQ(Join(run.host.log), "busy on|Start @0|full @5|busy off");
  WIN32_FIND_DATAA found;
  const HANDLE left = FindFirstFileA("Z:\\dev\\~lmx*.tmp", &found);
  EXPECT_EQ(left, INVALID_HANDLE_VALUE) << "left " << found.cFileName;
  if (left != INVALID_HANDLE_VALUE) FindClose(left);
}

}  // namespace
