// The rows of a plan as the window lists them, from a dry run over real folders: one row per file in the
// order the run goes, a failed copy with its reason, the removals of a prune last, and the counts above.
#include "plan_rows.h"
#include "run_listeners.h"

#include <gtest/gtest.h>

#include "../fs/plan_file_system.h"
#include "runner_test_support.h"

namespace {

// Runs the script as a dry run over the work folder, as the window's preview does, and gives its rows as
// "LINE WORD SOURCE -> TARGET (BYTES) REASON" with the work folder written as "<dir>".
struct Planned {
  std::vector<PlanRow> rows;
  std::vector<std::string> texts;
};

Planned Plan(ScriptRun& run, const std::string& script) {
  WriteFileBytes(run.host.script, script);
  PlanRows plan_rows;
  PlanFileSystem plan(run.files);
  OperationListing listing([&](const FileOperation& operation) { plan_rows.Planned(operation); });
  ScriptRunner runner(run.host, plan);
  RunRequest request{run.host.script, "", true};
  request.listeners.push_back(&listing);
  const RunOutcome outcome = runner.RunScript(request);
  EXPECT_FALSE(outcome.stop) << *outcome.stop;
  Planned planned;
  planned.rows = plan_rows.Rows(outcome.report);
  for (const PlanRow& row : planned.rows) {
    std::string text = std::to_string(row.line) + " " + PlanRowWord(row.kind);
    if (!row.source.empty()) text += " " + row.source + (row.target.empty() ? "" : " ->");
    if (!row.target.empty()) text += " " + row.target;
    if (row.bytes) text += " (" + std::to_string(row.bytes) + ")";
    if (!row.reason.empty()) text += " " + row.reason;
    for (size_t at; (at = text.find(run.dir.path())) != std::string::npos;) text.replace(at, run.dir.path().size(), "<dir>");
    planned.texts.push_back(text);
  }
  return planned;
}

TEST(PlanRows, EveryFileInTheOrderTheRunGoes) {
  ScriptRun run;
  run.Source("a.htm", "AAAA");
  run.Source("b.htm", "BB");
  run.Source("h.htm", "H", FILE_ATTRIBUTE_HIDDEN);
  run.Source("old.bak", "K");
  run.Source("same.txt", "SAME");
  // same.txt is already in the Destination, with the source's size and time: left up to date.
  ASSERT_TRUE(CopyFileA((run.src + "same.txt").c_str(), (run.dst + "same.txt").c_str(), FALSE));
  for (const char* stale : {"stale1.htm", "stale2.htm", "stale3.htm"}) WriteFileBytes(run.dst + stale, "S");
  const Planned planned = Plan(run, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst +
                                        "\r\nupdate=yes\r\nprune=yes\r\nprune-limit=all\r\nexclude=*.bak\r\n"
                                        "[Copy]\r\n*.*\r\n[TextBegin] notes.txt\r\nhello\r\n[TextEnd]\r\n");
  // A pattern's matches come in the system's order; the rows of line 9 are compared as a set.
  ASSERT_EQ(planned.texts.size(), 9u) << Join(planned.texts, false);
  EXPECT_EQ(Join({planned.texts.begin(), planned.texts.begin() + 5}, true),
            "9 copy <dir>src\\a.htm -> <dir>dst\\a.htm (4)|9 copy <dir>src\\b.htm -> <dir>dst\\b.htm (2)|"
            "9 exclude <dir>src\\old.bak|9 pass over 1 hidden or system file|"
            "9 up to date <dir>src\\same.txt -> <dir>dst\\same.txt (4)");
  // Within line 9: the files, then what it left out, then what it passed over.
  EXPECT_EQ(planned.rows[3].kind, PlanRow::Kind::kExclude);
  EXPECT_EQ(planned.rows[4].kind, PlanRow::Kind::kPassOver);
  EXPECT_EQ(planned.texts[5], "10 write <dir>dst\\notes.txt (7)");
  // The prune after the last line, each removal with the line that asked for it.
  EXPECT_EQ(Join({planned.texts.begin() + 6, planned.texts.end()}, true),
            "5 remove <dir>dst\\stale1.htm|5 remove <dir>dst\\stale2.htm|5 remove <dir>dst\\stale3.htm");

  const PlanCounts counts = CountRows(planned.rows);
  EXPECT_EQ(counts.recycled_files, 3u);
  EXPECT_EQ(counts.deleted_files, 0u);
  EXPECT_EQ(PlanCountsText(counts),
            "2 to copy (6 bytes), 1 to write (7 bytes), 1 up to date, 1 excluded, 1 passed over, 3 to the Recycle Bin, "
            "0 would fail");
  // A plan changes nothing.
  EXPECT_EQ(Tree(run.dst), "same.txt=SAME|stale1.htm=S|stale2.htm=S|stale3.htm=S");
}

// A folder a prune leaves empty is a row of its own, and no file of the counts. (prune=delete puts a file
// into the Recycle Bin where one keeps it, as here, and deletes it outright where none does.)
TEST(PlanRows, TheFolderLeftEmptyIsARowButNoFile) {
  ScriptRun run;
  run.Source("a.htm", "A");
  ScriptRun::MakeFolders(run.dst + "old\\");
  WriteFileBytes(run.dst + "old\\x.htm", "X");
  WriteFileBytes(run.dst + "y.htm", "Y");
  const Planned planned = Plan(run, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst +
                                        "\r\nprune=delete\r\nprune-limit=all\r\n[Copy]\r\na.htm\r\n");
  EXPECT_EQ(Join(planned.texts, true),
            "4 remove <dir>dst\\old\\|4 remove <dir>dst\\old\\x.htm|4 remove <dir>dst\\y.htm|"
            "7 copy <dir>src\\a.htm -> <dir>dst\\a.htm (1)");
  const PlanCounts counts = CountRows(planned.rows);
  EXPECT_EQ(counts.recycled_files, 2u);
  EXPECT_EQ(counts.deleted_files, 0u);
  EXPECT_EQ(counts.removed_folders, 1u);
  EXPECT_EQ(counts.Of(PlanRow::Kind::kRecycle), 3u);
}



// A copy that would fail is one row, with the system's reason; the line after it goes on.
TEST(PlanRows, AFailedCopyCarriesItsReason) {
  ScriptRun run;
  run.Source("a.htm", "A");
  const Planned planned =
      Plan(run, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\n[Copy]\r\nmissing.htm\r\na.htm\r\n");
  ASSERT_EQ(planned.texts.size(), 2u) << Join(planned.texts);
  EXPECT_EQ(planned.texts[0].substr(0, planned.texts[0].find(" ->")), "5 would fail <dir>src\\missing.htm");
  EXPECT_NE(planned.rows[0].reason, "");
  EXPECT_EQ(planned.texts[1], "6 copy <dir>src\\a.htm -> <dir>dst\\a.htm (1)");
  EXPECT_EQ(PlanCountsText(CountRows(planned.rows)), "1 to copy (1 bytes), 1 would fail");
}

// The question before files go names how many files go where, and the folders left empty.
TEST(PlanRows, TheQuestionBeforeFilesGo) {
  struct Case {
    size_t recycled, deleted, folders;
    std::string first;  // the question's first sentence
  } cases[] = {
      {0, 0, 0, ""},
      {3, 0, 0, "This run takes 3 files out of C:\\out\\: 3 files into the Recycle Bin."},
      {1, 0, 0, "This run takes 1 file out of C:\\out\\: 1 file into the Recycle Bin."},
      {0, 2, 0, "This run takes 2 files out of C:\\out\\: 2 files deleted outright, with no way back."},
      {3, 1, 2,
       "This run takes 4 files out of C:\\out\\: 3 files into the Recycle Bin, 1 file deleted outright, with no way "
       "back; 2 folders left empty go too."},
      {0, 0, 1, "This run takes only empty folders out of C:\\out\\: 1 folder left empty goes too."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    PlanCounts counts;
    counts.recycled_files = c.recycled;
    counts.deleted_files = c.deleted;
    counts.removed_folders = c.folders;
    const std::string question = RemovalQuestion(counts, "C:\\out\\");
    EXPECT_EQ(question.substr(0, question.find('\n')), c.first);
    if (!question.empty()) {
      EXPECT_EQ(question.substr(question.find('\n')),
                "\n\nRun the script now? No changes nothing; Preview lists each file first.");
    }
  }
}

}  // namespace
