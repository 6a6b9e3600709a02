// Copy lines on real folders: field splitting and targets, single files, patterns and what they skip.
#include <gtest/gtest.h>

#include "runner_test_support.h"

namespace {

// The source tree every case starts from.
void MakeSourceTree(ScriptRun& run) {
  run.Source("a.htm", "A");
  run.Source("b.htm", "B");
  run.Source("ab.htm", "AB");
  run.Source("ro.htm", "R", FILE_ATTRIBUTE_READONLY);
  run.Source("hidden.htm", "H", FILE_ATTRIBUTE_HIDDEN);
  run.Source("system.htm", "S", FILE_ATTRIBUTE_SYSTEM);
  run.Source("img\\logo.gif", "L");
  run.Source("img\\x.gif", "X");
  run.Source("img\\sub\\deep.gif", "D");
  run.Source("img\\sub.gif\\inner.gif", "N");  // a folder whose name matches *.gif
}

// Each row: the Copy line, the tree it leaves in dst, the statuses it shows, and what the report says of
// it (the line is the script's fifth, after the Setup lines that name src and dst).
TEST(RunnerCopy, CopyLines) {
  struct Case { const char* line; const char* tree; const char* statuses; const char* problems; } cases[] = {
      {"a.htm", "a.htm=A", "a.htm", ""},
      {"a.htm  b.htm", "a.htm=A", "a.htm", ""},                 // two blanks: field 2 empty
      {"a.htm b.htm c.htm", "b.htm=A", "b.htm", ""},            // later fields ignored
      {" a.htm", "", "",                                        // a leading blank: field 1 empty
       "5: error: cannot copy <dir>src\\ to <dir>dst\\a.htm: the line names no source file (its text before "
       "the first blank is empty)"},
      {"a.htm # old", "#=A", "#", ""},
      {"a.htm deep/er/x.htm", "deep\\er\\x.htm=A", "deep\\er\\x.htm", ""},
      {"img/logo.gif", "img\\logo.gif=L", "img\\logo.gif", ""},
      {"missing.htm", "", "", "5: error: cannot copy <dir>src\\missing.htm to <dir>dst\\missing.htm: not found"},
      {"img", "", "", "5: error: cannot copy <dir>src\\img to <dir>dst\\img: is a folder; a Copy line copies files"},
      {"img/", "", "",
       "5: error: cannot copy <dir>src\\img\\ to <dir>dst\\img\\: is a folder; a Copy line copies files"},
      {"img/sub.gif", "", "",
       "5: error: cannot copy <dir>src\\img\\sub.gif to <dir>dst\\img\\sub.gif: is a folder; a Copy line copies "
       "files"},
      {"a.htm/", "", "", "5: error: cannot copy <dir>src\\a.htm\\ to <dir>dst\\a.htm\\: not found"},
      {"hidden.htm", "hidden.htm=H", "hidden.htm", ""},         // named alone, a hidden file is copied
      {"system.htm", "system.htm=S", "system.htm", ""},
      {"*.htm", "a.htm=A|ab.htm=AB|b.htm=B|ro.htm=R", "a.htm|ab.htm|b.htm|ro.htm", ""},
      {"*.htm out/", "out\\a.htm=A|out\\ab.htm=AB|out\\b.htm=B|out\\ro.htm=R", "a.htm|ab.htm|b.htm|ro.htm", ""},
      {"?.htm", "a.htm=A|b.htm=B", "a.htm|b.htm", ""},          // "?" without "*" is searched as a pattern
      {"a.ht?", "a.htm=A", "a.htm", ""},
      {"img/*", "img\\logo.gif=L|img\\x.gif=X", "logo.gif|x.gif", ""},  // no folders, no recursion
      {"img/*.gif", "img\\logo.gif=L|img\\x.gif=X", "logo.gif|x.gif", ""},
      {"img/*.gif pics", "logo.gif=L|x.gif=X", "logo.gif|x.gif", ""},   // the last component is ignored
      {"img/*.gif pics/", "pics\\logo.gif=L|pics\\x.gif=X", "logo.gif|x.gif", ""},
      {"img/*.gif a/b/ignored.gif", "a\\b\\logo.gif=L|a\\b\\x.gif=X", "logo.gif|x.gif", ""},
      {"img/*.none", "", "", "5: warning: no file matches <dir>src\\img\\*.none"},
      {"nofolder/*", "", "", "5: warning: no file matches <dir>src\\nofolder\\*"},
      {"h*.htm", "", "",
       "5: warning: no file matches <dir>src\\h*.htm: only hidden or system files match, and a pattern passes "
       "them over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRun run;
    MakeSourceTree(run);
    run.RunWithFolders(std::string("[Copy]\r\n") + c.line + "\r\n");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(Tree(run.dst), c.tree);
    std::vector<std::string> shown(run.host.statuses.begin() + 1, run.host.statuses.end() - 1);
    EXPECT_EQ(Join(shown, true), c.statuses);
    // A run that copies nothing says so once more, for the whole script.
    EXPECT_EQ(run.Problems(), WithNothingDone(c.problems, c.tree));
  }
}

// What the report counts, by line: files copied and their bytes, hidden and system files passed over.
TEST(RunnerCopy, TheReportCountsByLine) {
  ScriptRun run;
  MakeSourceTree(run);
  run.RunWithFolders("[Copy]\r\na.htm\r\n# a comment\r\n*.htm pics/\r\nmissing.htm\r\n"
                     "[TextBegin]t.txt\r\nline\r\n[TextEnd]\r\n");
  const RunReport& report = run.outcome.report;
  struct Row { size_t line; LineRecord::Kind kind; size_t copied; uint64_t bytes; size_t passed_over, written, failed; };
  const Row want[] = {
      {5, LineRecord::Kind::kCopy, 1, 1, 0, 0, 0},
      {7, LineRecord::Kind::kPattern, 4, 5, 2, 0, 0},  // a, ab, b, ro; hidden and system passed over
      {8, LineRecord::Kind::kCopy, 0, 0, 0, 0, 1},
      {9, LineRecord::Kind::kText, 0, 6, 0, 1, 0},     // "line" and CR LF
  };
  ASSERT_EQ(report.Lines().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const LineRecord& got = report.Lines()[i];
    EXPECT_EQ(got.line, want[i].line);
    EXPECT_EQ(got.kind, want[i].kind);
    EXPECT_EQ(got.copied, want[i].copied);
    EXPECT_EQ(got.bytes, want[i].bytes);
    EXPECT_EQ(got.passed_over, want[i].passed_over);
    EXPECT_EQ(got.written, want[i].written);
    EXPECT_EQ(got.failed, want[i].failed);
  }
  EXPECT_EQ(report.FilesCopied(), 5u);
  EXPECT_EQ(report.Bytes(), 12u);
  EXPECT_EQ(report.TextFilesWritten(), 1u);
  EXPECT_EQ(report.PassedOverTotal(), 2u);
  EXPECT_EQ(report.Failures(), 1u);
  EXPECT_EQ(report.Warnings(), 0u);
  ASSERT_EQ(report.Files().size(), 7u);
  EXPECT_EQ(report.Files()[5].result, FileRecord::Result::kFailed);
  EXPECT_EQ(report.Files()[6].target, run.dst + "t.txt");
  EXPECT_EQ(report.Files()[6].result, FileRecord::Result::kWritten);
}

TEST(RunnerCopy, ReplacesAnExistingTarget) {
  ScriptRun run;
  MakeSourceTree(run);
  WriteFileBytes(run.dst + "b.htm", "old and longer");
  run.RunWithFolders("[Copy]\r\na.htm b.htm\r\n");
  EXPECT_EQ(Tree(run.dst), "b.htm=A");
}

TEST(RunnerCopy, FailedCopiesAreReportedAndTheRunGoesOn) {
  ScriptRun run;
  MakeSourceTree(run);
  WriteFileBytes(run.dst + "file", "in the way of a folder");
  HANDLE held = CreateFileA((run.dst + "held.htm").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  run.RunWithFolders("[Copy]\r\na.htm file/a.htm\r\na.htm held.htm\r\nb.htm\r\n");
  CloseHandle(held);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(Tree(run.dst), "b.htm=B|file=in the way of a folder|held.htm=");
  EXPECT_EQ(Join(run.host.statuses), "Start|file\\a.htm|held.htm|b.htm|");
}

// A single-file line does not look again at the folder that the line before made; should that folder have
// gone in the meantime, it is made again, as it would have been.
TEST(RunnerCopy, ATargetFolderRemovedBetweenLinesIsMadeAgain) {
  ScriptRun run;
  MakeSourceTree(run);
  struct RemovingHost : RecordingHost {
    std::string folder;
    void ShowStatus(const std::string& text) override {
      RecordingHost::ShowStatus(text);
      if (text == "out\\b.htm") {
        DeleteFileA((folder + "a.htm").c_str());
        RemoveDirectoryA(folder.c_str());
      }
    }
  } host;
  host.script = run.host.script;
  host.folder = run.dst + "out\\";
  ScriptRunner runner(host, run.files);
  WriteFileBytes(host.script, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst +
                                  "\r\n[Copy]\r\na.htm out/a.htm\r\nb.htm out/b.htm\r\nab.htm out/ab.htm\r\n");
  RunOutcome outcome = runner.RunScript({host.script, ""});
  EXPECT_FALSE(outcome.stop);
  EXPECT_EQ(outcome.report.Failures(), 0u);
  EXPECT_EQ(Join(host.statuses), "Start|out\\a.htm|out\\b.htm|out\\ab.htm|");
  EXPECT_EQ(Tree(run.dst), "out\\ab.htm=AB|out\\b.htm=B");
}

// A relative destination lies in the current folder; its missing folders are made from there.
TEST(RunnerCopy, RelativeFoldersFromTheCurrentFolder) {
  ScriptRun run;
  MakeSourceTree(run);
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(run.dir.path().c_str()));
  run.Run("[Setup]\r\nSource=src\r\nDestination=out/site\r\n[Copy]\r\nimg/logo.gif\r\n");
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(Tree(run.dir / "out\\"), "site\\img\\logo.gif=L");
}

}  // namespace
