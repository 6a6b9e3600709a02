// What a prune would take away, over the in-memory file system: what it keeps (what the run made, hidden
// and system entries, scratch folders, what exclude names, links it cannot remove alone, files no Recycle
// Bin keeps), the order it goes in, and its limit.
#include "prune.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "memory_file_system.h"

namespace {

// Gives one line per entry in list order, so a single string comparison checks the paths, how each
// goes and the order of removal together. A removal that is none of the three named kinds reads as
// "recycle".
std::string Entries(const PruneList& list) {
  std::string text;
  for (const PruneEntry& entry : list.entries)
    text += entry.path + (entry.removal == FileSystem::Removal::kDelete        ? " delete"
                          : entry.removal == FileSystem::Removal::kEmptyFolder ? " folder"
                          : entry.removal == FileSystem::Removal::kLink        ? " link"
                                                                                : " recycle") +
            "\n";
  return text;
}

TEST(PruneList, TakesWhatTheRunDidNotMakeAndKeepsTheRest) {
  MemoryFileSystem files;
  files.AddFolder("c:\\dst");
  files.AddFile("c:\\dst\\kept.htm", "k");
  files.AddFile("c:\\dst\\stale.htm", "s");
  files.AddFile("c:\\dst\\hidden.htm", "h", attribute::kHidden);
  files.AddFolder("c:\\dst\\old");
  files.AddFile("c:\\dst\\old\\a.htm", "a");
  files.AddFolder("c:\\dst\\drafts");
  files.AddFile("c:\\dst\\drafts\\d.htm", "d");
  // The name fits "~lmx*.dir", so Enter returns false for it: new.tmp is neither listed nor
  // counted in files_held.
  files.AddFolder("c:\\dst\\~lmx1f.dir");
  files.AddFile("c:\\dst\\~lmx1f.dir\\new.tmp", "t");
  // As a reparse point this folder is one entry, without a backslash at its end, and the walk
  // never reaches inside.htm.
  files.AddFolder("c:\\dst\\lnk", attribute::kReparsePoint);
  files.AddFile("c:\\dst\\lnk\\inside.htm", "i");
  files.AddFolder("n:\\");
  const std::set<std::string> made = {"c:\\dst\\kept.htm"};
  auto kept = [&](const std::string& path) { return made.count(path) > 0; };
  const std::vector<ExcludeList> excludes = {ExcludeList("drafts/")};

  const PruneList recycle = ListPrune(files, "c:\\dst\\", kept, excludes, PruneMode::kRecycle);
  EXPECT_EQ(Entries(recycle),
            "c:\\dst\\stale.htm recycle\nc:\\dst\\lnk link\nc:\\dst\\old\\a.htm recycle\nc:\\dst\\old\\ folder\n");
  EXPECT_EQ(recycle.files_taken, 2u);  // a link to a folder is no file
  EXPECT_TRUE(recycle.no_bin.empty());

  // Outright deletion is used just where CanRecycle says no; no_bin was empty above, so this mode
  // takes the same number of files.
  const PruneList del = ListPrune(files, "c:\\dst\\", kept, excludes, PruneMode::kRecycleOrDelete);
  EXPECT_EQ(del.files_taken, recycle.files_taken);
}

TEST(PruneList, AFileNoRecycleBinKeepsStaysUnlessDeleteIsAsked) {
  MemoryFileSystem files;
  files.AddFolder("n:\\dst");
  files.AddFile("n:\\dst\\stale.htm", "s");
  auto kept = [](const std::string&) { return false; };
  const PruneList recycle = ListPrune(files, "n:\\dst\\", kept, {}, PruneMode::kRecycle);
  EXPECT_EQ(Entries(recycle), "");
  // The file is reported here instead of in entries, and it also marks its folder as kept.
  EXPECT_EQ(recycle.no_bin, std::vector<std::string>{"n:\\dst\\stale.htm"});
  const PruneList del = ListPrune(files, "n:\\dst\\", kept, {}, PruneMode::kRecycleOrDelete);
  EXPECT_EQ(Entries(del), "n:\\dst\\stale.htm delete\n");
  EXPECT_TRUE(del.no_bin.empty());
}

TEST(PruneList, TheLimitIsPassedByMoreThanItLets) {
  // The comparisons are strict: by halves, 5 of 10 passes nothing (10 > 10 is false) but 6 of 10
  // does (12 > 10); with a number, 5 files stay within 5 and 6 do not.
  struct Case {
    const char* limit;
    size_t taking, holding;
    bool passed;
  } cases[] = {
      {"", 5, 10, false}, {"", 6, 10, true},      {"5", 5, 100, false},
      {"5", 6, 100, true}, {"all", 100, 100, false}, {"0", 1, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.limit) + " " + std::to_string(c.taking) + " of " + std::to_string(c.holding));
    // Starts as kHalf, and stays so when neither branch below sets a kind.
    PruneLimit limit;
    if (std::string(c.limit) == "all") limit.kind = PruneLimit::Kind::kAll;
    else if (*c.limit) limit = {PruneLimit::Kind::kFiles, static_cast<size_t>(std::stoul(c.limit))};
    EXPECT_EQ(!PruneLimitPassed(limit, c.taking, c.holding).empty(), c.passed);
  }
}

}  // namespace
