// The folders a run will use, read from real scripts: where each comes from, whole, and a prune asked for.
#include "folders_in_force.h"

#include <gtest/gtest.h>

#include "../fs/plan_file_system.h"
#include "runner_test_support.h"

namespace {

TEST(FoldersInForce, WhereEachComesFrom) {
  ScriptRun run;
  const std::string dir = run.dir.path();
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
  struct Case {
    const char* name;
    std::string script;
    std::string fallback;
    std::string source, dest;  // as FolderInForceText says them
    size_t later = 0;
    PruneMode prune = PruneMode::kOff;
  } cases[] = {
      {"both in the script", "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\n[Copy]\r\na.htm\r\n",
       "C:\\box", "Source: " + run.src + " (the script, line 2)", "Destination: " + run.dst + " (the script, line 3)"},
      {"the box as the fallback", "[Setup]\r\nSource=" + run.src + "\r\n[Copy]\r\na.htm\r\n", "C:\\box",
       "Source: " + run.src + " (the script, line 2)", "Destination: C:\\box\\ (the folder box: the script names none)"},
      {"neither", "[Copy]\r\na.htm\r\n", "", "Source: " + dir.substr(0, 3) + " (the current drive's root: the script names none)",
       "Destination: c:\\temp\\lumarix\\ (the default: the script and the box name none)"},
      {"relative, with slashes", "[Setup]\r\nSource=src\r\nDestination=out/site\r\n[Copy]\r\na.htm\r\n", "C:\\box",
       "Source: " + dir + "src\\ (the script, line 2, from the current folder)",
       "Destination: " + dir + "out\\site\\ (the script, line 3, from the current folder)"},
      // The folders of the first line that uses them; a Destination set after it, and a prune set at the end.
      {"a second Destination and a late prune",
       "[Setup]\r\nDestination=C:\\one\r\n[Copy]\r\na.htm\r\n[Setup]\r\nDestination=C:\\two\r\nprune=delete\r\n"
       "[Copy]\r\nb.htm\r\n",
       "", "Source: " + dir.substr(0, 3) + " (the current drive's root: the script names none)",
       "Destination: C:\\one\\ (the script, line 2)", 1, PruneMode::kRecycleOrDelete},
      {"a text block before any Copy line", "[Setup]\r\nDestination=C:\\one\r\n[TextBegin] a.txt\r\nx\r\n[TextEnd]\r\n"
       "[Setup]\r\nDestination=C:\\two\r\nprune=yes\r\n",
       "", "Source: " + dir.substr(0, 3) + " (the current drive's root: the script names none)",
       "Destination: C:\\one\\ (the script, line 2)", 1, PruneMode::kRecycle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(run.host.script, c.script);
    const FoldersInForce folders = ReadFoldersInForce(run.files, run.host.script, c.fallback);
    EXPECT_EQ(FolderInForceText("Source", folders.source), c.source);
    EXPECT_EQ(FolderInForceText("Destination", folders.dest), c.dest);
    EXPECT_EQ(folders.later_destinations, c.later);
    EXPECT_EQ(folders.prune, c.prune);
    // The run resolves its last folders the same way: the dry run's outcome names the Destination made whole.
    if (c.later == 0) {
      PlanFileSystem plan(run.files, nullptr);
      ScriptRunner runner(run.host, plan);
      const RunOutcome outcome = runner.RunScript({run.host.script, c.fallback, false});
      EXPECT_EQ(run.files.WholePath(outcome.dest_folder), folders.dest.path);
    }
  }
  SetCurrentDirectoryA(previous);
}

}  // namespace
