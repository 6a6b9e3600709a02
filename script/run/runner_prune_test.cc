// The Setup value "prune" as a dry run over real folders lists it: which files and folders would go, and
// that nothing the run made does, however the script spells the folders and names. (Taking files into the
// Recycle Bin is tested by console/prune_test.sh, in a Wine prefix whose Recycle Bin is a scratch folder.)
#include <gtest/gtest.h>

#include "../fs/name_match.h"
#include "../fs/plan_file_system.h"
#include "../fs/prune.h"
#include "runner_test_support.h"

namespace {

// Runs the script as a dry run over the work folder's real files: the removals it plans, each as its path
// below dir (a folder's with its final backslash), and the outcome.
struct PlannedPrune {
  std::vector<std::string> removed;
  RunOutcome outcome;
};

PlannedPrune Plan(ScriptRun& run, const std::string& script) {
  WriteFileBytes(run.host.script, script);
  PlannedPrune planned;
  PlanFileSystem plan(run.files, [&](const FileOperation& operation) {
    if (operation.kind == FileOperation::Kind::kRemove) planned.removed.push_back(operation.target.substr(run.dir.path().size()));
  });
  ScriptRunner runner(run.host, plan);
  planned.outcome = runner.RunScript({run.host.script, "", true});
  return planned;
}

void MakeSite(ScriptRun& run) {
  run.Source("index.htm", "I");
  WriteFileBytesUtf8(run.src + "Caf\xC3\x89.htm", "C");  // a name beyond ASCII
  run.Source("img\\logo.gif", "L");
  run.Source("notes.txt", "N");
}

// A first run (no prune) made the site; then stale files appear. Whatever spelling the second script gives
// the Destination and the targets (relative, another letter case, "." components, a final dot the system
// drops, a name beyond ASCII in another case), the prune lists exactly the stale files and the folder they
// leave empty.
TEST(RunnerPrune, NothingTheRunMadeIsListed) {
  ScriptRun run;
  MakeSite(run);
  run.RunWithFolders("[Copy]\r\n*.htm\r\nimg/*\r\nnotes.txt\r\n");
  ASSERT_EQ(run.outcome.report.FilesCopied(), 4u);
  WriteFileBytes(run.dst + "stale.htm", "S");
  ScriptRun::MakeFolders(run.dst + "old\\x\\");
  WriteFileBytes(run.dst + "old\\x\\y.htm", "Y");
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(run.dir.path().c_str()));
  const std::string spellings[] = {
      "Destination=dst\r\nupdate=yes\r\n[Copy]\r\n*.htm\r\nimg/*\r\nnotes.txt\r\n",
      "Destination=DST/\r\n[Copy]\r\n*.HTM\r\nIMG/* ./img/\r\nnotes.txt ./NOTES.TXT.\r\n",
      "Destination=dst\\img\\..\r\n[Copy]\r\nindex.htm\r\nCaf\xC3\x89.htm caf\xC3\xA9.htm\r\nimg/logo.gif img/LOGO.GIF\r\n"
      "notes.txt\r\n",
      // Two spellings of one Destination, and a Destination inside another: each file once, none made.
      "Destination=dst\r\n[Copy]\r\n*.htm\r\n[Setup]\r\nDestination=" + std::string(run.dst) +
          "img\r\n[Copy]\r\nimg/logo.gif logo.gif\r\n[Setup]\r\nDestination=.\\dst\\\r\n[Copy]\r\nnotes.txt\r\n",
  };
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const PlannedPrune planned =
        Plan(run, "\xEF\xBB\xBF[Setup]\r\nSource=src\r\nprune=yes\r\n" + spelling);
    EXPECT_EQ(planned.outcome.report.Failures(), 0u) << run.Problems();
    EXPECT_EQ(Join(planned.removed, true), "dst\\old\\|dst\\old\\x\\|dst\\old\\x\\y.htm|dst\\stale.htm");
  }
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(Tree(run.dst), "Caf\xC9.htm=C|img\\logo.gif=L|index.htm=I|notes.txt=N|old\\x\\y.htm=Y|stale.htm=S");
}

// What stays: hidden and system files and folders, a folder named as a run's scratch folder (a file of such
// a name is a person's, and goes like any other), what any exclude list of the run names (at any depth, a
// path at the end of one), an empty folder the run found, and the Destination itself; a folder goes only
// after all it held.
TEST(RunnerPrune, WhatStays) {
  ScriptRun run;
  MakeSite(run);
  for (const char* path : {"hidden.htm", "sys\\s.htm", "~lmx42.tmp", "~lmx42.dir\\new.tmp", "a.psd", "deep\\b.psd",
                           "out\\raw\\r.jpg", "raw\\kept.jpg", "gone\\g.htm", "mixed\\m.htm", "mixed\\m.psd"}) {
    ScriptRun::MakeFolders(run.dst + path);
    WriteFileBytes(run.dst + path, "x");
  }
  SetFileAttributesA((run.dst + "hidden.htm").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((run.dst + "sys").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);
  CreateDirectoryA((run.dst + "empty").c_str(), nullptr);
  // exclude *.psd holds for the first line only; raw/ is a path that ends other paths.
  const PlannedPrune planned =
      Plan(run, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst +
                    "\r\nprune=yes\r\nexclude=*.psd\r\n[Copy]\r\n*.htm\r\n[Setup]\r\nexclude=out/raw/\r\n"
                    "[Copy]\r\nimg/*\r\n[Setup]\r\nexclude=\r\n");
  EXPECT_EQ(planned.outcome.report.Failures(), 0u);
  EXPECT_EQ(Join(planned.removed, true),
            "dst\\gone\\|dst\\gone\\g.htm|dst\\mixed\\m.htm|dst\\raw\\|dst\\raw\\kept.jpg|dst\\~lmx42.tmp");
  EXPECT_EQ(planned.outcome.report.RemovedTotal(), 6u);
  // In the order they would go: each folder after what it held.
  const auto at = [&](const std::string& path) {
    return std::find(planned.removed.begin(), planned.removed.end(), path) - planned.removed.begin();
  };
  EXPECT_LT(at("dst\\gone\\g.htm"), at("dst\\gone\\"));
  EXPECT_LT(at("dst\\raw\\kept.jpg"), at("dst\\raw\\"));
}

// No prune after a failure or a stop, with one warning that says why; a refused Destination is a failure on
// the line that set prune; and a prune asked of a script that copies nothing takes away what is stale.
TEST(RunnerPrune, WhenNothingIsRemoved) {
  struct Case { const char* what; std::string body; std::string problems; size_t removed; } cases[] = {
      {"a failed copy", "[Copy]\r\nindex.htm\r\nmissing.htm\r\n",
       "7: error: cannot copy <dir>src\\missing.htm to <dir>dst\\missing.htm: not found|"
       "4: warning: prune removed nothing: the run had 1 failure, so what it left may be less than the mirror holds",
       0},
      {"a stop", "[Copy]\r\nindex.htm\r\n[TextBegin]\r\nx\r\n[TextEnd]\r\n",
       "4: warning: prune removed nothing: the run stopped: Cannot create file <dir>dst\\: the text block names no "
       "file",
       0},
      {"the Source inside", "[Setup]\r\nDestination=<dir>\r\n[Copy]\r\n*.none\r\n",
       "8: warning: no file matches <dir>src\\*.none|"
       "4: error: prune refuses the Destination <dir>: it holds the Source folder <dir>src|"
       "4: warning: prune removed nothing: the Destination <dir> is refused",
       0},
      {"prune set again, off", "[Copy]\r\nindex.htm\r\n[Setup]\r\nprune=no\r\n", "", 0},
      {"prune=delete", "prune=delete\r\n[Copy]\r\nindex.htm\r\n", "", 1},
      // Whatever an exclude value names stays, wherever the script sets it; "/" at a pattern's start anchors it.
      {"exclude after the last line", "[Copy]\r\nindex.htm\r\n[Setup]\r\nexclude=stale.*\r\n", "", 0},
      {"exclude anchored by /", "[Copy]\r\nindex.htm\r\n[Setup]\r\nexclude=/stale.htm\r\nexclude=\r\n", "", 0},
      {"an exclude pattern that is a full path", "exclude=*.psd;C:\\x\r\n[Copy]\r\nindex.htm\r\n",
       "5: error: the exclude pattern C:\\x is a full path: " + std::string(kFullPathPatternFix) +
           "|4: warning: prune removed nothing: the run had 1 failure, so what it left may be less than the mirror holds",
       0},
      // A pattern or tree line that matched nothing keeps the prune from its Destination: the line of prune fails.
      {"a Source that is not there", "[Setup]\r\nSource=<dir>srcx\r\n[Copy]\r\n*.htm\r\n",
       "8: warning: no file matches <dir>srcx\\*.htm|"
       "4: error: prune removes nothing from <dir>dst\\: line 8 matched nothing: the Source folder <dir>srcx\\ does "
       "not exist",
       0},
      {"an empty Source", "[Setup]\r\nSource=<dir>empty/\r\n[Copy]\r\n**\r\n",
       "8: warning: no file matches <dir>empty\\**|"
       "4: error: prune removes nothing from <dir>dst\\: line 8 matched nothing: the Source folder <dir>empty\\ is empty",
       0},
      {"a tree line that matched nothing", "[Copy]\r\nindex.htm\r\n**/*.none\r\n",
       "7: warning: no file matches <dir>src\\**\\*.none|"
       "4: error: prune removes nothing from <dir>dst\\: line 7 matched nothing: no file matches <dir>src\\**\\*.none",
       0},
      // Only the Destination that line fed: the other is pruned.
      {"two Destinations, one fed by nothing",
       "[Copy]\r\nindex.htm\r\n[Setup]\r\nDestination=<dir>dst2\r\n[Copy]\r\n*.none\r\n",
       "10: warning: no file matches <dir>src\\*.none|"
       "4: error: prune removes nothing from <dir>dst2\\: line 10 matched nothing: no file matches <dir>src\\*.none",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run;
    MakeSite(run);
    WriteFileBytes(run.dst + "stale.htm", "S");
    CreateDirectoryA((run.dir.path() + "empty").c_str(), nullptr);
    std::string body = c.body;
    for (size_t at; (at = body.find("<dir>")) != std::string::npos;) body.replace(at, 5, run.dir.path());
    const PlannedPrune planned =
        Plan(run, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\nprune=yes\r\n" + body);
    run.outcome = planned.outcome;
    EXPECT_EQ(run.Problems(), c.problems);
    EXPECT_EQ(planned.removed.size(), c.removed);
    EXPECT_EQ(planned.outcome.report.RemovedTotal(), c.removed);
  }
}

// A prune takes at most half of the files a Destination holds (those the run made and kept included) unless
// prune-limit says more: past the limit the line of prune fails and nothing goes.
TEST(RunnerPrune, ALimitOfHalfTheFilesOrPruneLimit) {
  const std::string blocked = "4: error: prune removes nothing from <dir>dst\\: it would remove 3 of the 4 files it "
                              "holds, ";
  struct Case { const char* what; std::string setup; std::string copy; std::string problems; size_t removed; } cases[] = {
      {"3 of 4, more than half", "", "index.htm\r\n",
       blocked + "more than half of them; set prune-limit=3 or prune-limit=all if they are to go", 0},
      {"3 of 7, the run's own four counted", "", "*.htm\r\nimg/*\r\nnotes.txt\r\n", "", 3},
      {"prune-limit=3", "prune-limit=3\r\n", "index.htm\r\n", "", 3},
      {"prune-limit=all", "prune-limit=ALL\r\n", "index.htm\r\n", "", 3},
      {"prune-limit=2", "prune-limit=2\r\n", "index.htm\r\n",
       blocked + "more than prune-limit=2 lets it; set prune-limit=3 or prune-limit=all if they are to go", 0},
      {"prune-limit set, then unset", "prune-limit=all\r\nprune-limit=\r\n", "index.htm\r\n",
       blocked + "more than half of them; set prune-limit=3 or prune-limit=all if they are to go", 0},
      {"a prune-limit that is no number", "prune-limit=ten\r\n", "index.htm\r\n",
       "5: error: prune-limit=ten is not a number of files: " + std::string(kPruneLimitFix) +
           "|4: warning: prune removed nothing: the run had 1 failure, so what it left may be less than the mirror holds",
       0},
      {"a prune-limit with a blank after it", "prune-limit=3 \r\n", "index.htm\r\n",
       "5: error: prune-limit=3  is not a number of files: " + std::string(kPruneLimitFix) +
           "|4: warning: prune removed nothing: the run had 1 failure, so what it left may be less than the mirror holds",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run;
    MakeSite(run);
    for (const char* stale : {"stale.htm", "old\\a.htm", "old\\b.htm"}) {
      ScriptRun::MakeFolders(run.dst + stale);
      WriteFileBytes(run.dst + stale, "S");
    }
    const PlannedPrune planned = Plan(run, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst +
                                               "\r\nprune=yes\r\n" + c.setup + "[Copy]\r\n" + c.copy);
    run.outcome = planned.outcome;
    EXPECT_EQ(run.Problems(), c.problems);
    EXPECT_EQ(planned.outcome.report.RemovedTotal(), c.removed ? c.removed + 1 : 0) << "the files and their folder";
  }
}

}  // namespace

namespace {

// The status line names each removal below its Destination; when a run prunes two, it names it whole, so that
// the person sees which.
TEST(RunnerPrune, TheStatusLineSaysWhichDestination) {
  ScriptRun run;
  MakeSite(run);
  ScriptRun::MakeFolders(run.dir / "two\\");
  for (const std::string& stale : {run.dst + "stale.htm", run.dir / "two\\old.htm"}) WriteFileBytes(stale, "S");
  auto removals = [&run] {
    std::vector<std::string> shown;
    for (const std::string& status : run.host.statuses)
      if (status.rfind("remove ", 0) == 0) shown.push_back(status);
    return Join(shown, false);
  };
  Plan(run, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\nprune=yes\r\n[Copy]\r\n*.htm\r\n");
  EXPECT_EQ(removals(), "remove stale.htm");
  run.host.statuses.clear();
  Plan(run, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\nprune=yes\r\n[Copy]\r\n*.htm\r\n" +
                "[Setup]\r\nDestination=" + run.dir / "two" + "\r\n[Copy]\r\nnotes.txt\r\n");
  EXPECT_EQ(removals(), "remove " + run.dst + "stale.htm|remove " + run.dir / "two\\old.htm");
}

}  // namespace
