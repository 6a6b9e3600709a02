// Tree lines ("assets/**/*.jpg") and the Setup value "exclude" on real folders: what a line copies and
// where, what it passes over or leaves out, in which order, and what the report says.
#include <gtest/gtest.h>

#include "runner_test_support.h"

namespace {

// A small site: nested folders, a hidden and a system folder, hidden and system files, a folder whose name
// matches a file pattern, and files an exclude list may leave out.
void MakeSite(ScriptRun& run) {
  run.Source("index.htm", "I");
  run.Source("assets\\top.jpg", "T");
  run.Source("assets\\logo.psd", "P");
  run.Source("assets\\img\\2.jpg", "2");
  run.Source("assets\\img\\about\\1.jpg", "1");
  run.Source("assets\\img\\about\\notes.txt", "N");
  run.Source("assets\\img\\raw\\3.jpg", "3");
  run.Source("assets\\img\\hid.jpg", "H", FILE_ATTRIBUTE_HIDDEN);
  run.Source("assets\\img\\sys.jpg", "S", FILE_ATTRIBUTE_SYSTEM);
  run.Source("assets\\css\\site.css", "C");
  run.Source("assets\\css\\Thumbs.db", "D");
  run.Source("assets\\drafts\\d.jpg", "d");
  run.Source("assets\\dir.jpg\\in.jpg", "J");  // a folder named like a match
  run.Source("assets\\secret\\s.jpg", "s");
  run.Source("assets\\system\\y.jpg", "y");
  SetFileAttributesA((run.src + "assets\\secret").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((run.src + "assets\\system").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM);
}

// Each row: the lines after the Setup lines for src and dst (lines 4 on), the tree they leave in dst, and the
// report's problems (the line is 4 plus its place).
TEST(RunnerTree, TreeLines) {
  struct Case { const char* lines; const char* tree; const char* problems; } cases[] = {
      {"[Copy]\r\nassets/**/*.jpg\r\n",
       "assets\\dir.jpg\\in.jpg=J|assets\\drafts\\d.jpg=d|assets\\img\\2.jpg=2|assets\\img\\about\\1.jpg=1|"
       "assets\\img\\raw\\3.jpg=3|assets\\top.jpg=T",
       ""},
      // Every visible file, and no empty folder: no folder is made where no file goes.
      {"[Copy]\r\nassets/img/**\r\n",
       "assets\\img\\2.jpg=2|assets\\img\\about\\1.jpg=1|assets\\img\\about\\notes.txt=N|assets\\img\\raw\\3.jpg=3", ""},
      {"[Copy]\r\nassets/**/*.txt\r\n", "assets\\img\\about\\notes.txt=N", ""},
      // A target field: its folder takes the tree; a "**" in it is cut off as in the source.
      {"[Copy]\r\nassets/img/** static/\r\n",
       "static\\2.jpg=2|static\\about\\1.jpg=1|static\\about\\notes.txt=N|static\\raw\\3.jpg=3", ""},
      {"[Copy]\r\nassets/img/**/*.txt out/**/*.txt\r\n", "out\\about\\notes.txt=N", ""},
      {"[Copy]\r\nassets/img/** a/b/\r\n",
       "a\\b\\2.jpg=2|a\\b\\about\\1.jpg=1|a\\b\\about\\notes.txt=N|a\\b\\raw\\3.jpg=3", ""},
      // From the Source folder itself.
      {"[Copy]\r\n**/*.css\r\n", "assets\\css\\site.css=C", ""},
      // Folders between "**" and the name: files in a folder whose path ends in them.
      {"[Copy]\r\nassets/**/about/*\r\n", "assets\\img\\about\\1.jpg=1|assets\\img\\about\\notes.txt=N", ""},
      {"[Copy]\r\nassets/**/img/*.jpg\r\n", "assets\\img\\2.jpg=2", ""},
      // Letter case is ignored, as by a search.
      {"[Copy]\r\nASSETS/**/*.JPG x/\r\n",
       "x\\dir.jpg\\in.jpg=J|x\\drafts\\d.jpg=d|x\\img\\2.jpg=2|x\\img\\about\\1.jpg=1|x\\img\\raw\\3.jpg=3|x\\top.jpg=T",
       ""},
      {"[Copy]\r\nassets/**/**/*.jpg\r\n", "",
       "5: error: cannot copy the tree <dir>src\\assets\\**\\**\\*.jpg: a line may hold one \"**\" only"},
      {"[Copy]\r\nass*/**/*.jpg\r\n", "",
       "5: error: cannot copy the tree <dir>src\\ass*\\**\\*.jpg: the folders before \"**\" are taken as named, so "
       "\"*\" and \"?\" may stand only after it"},
      {"[Copy]\r\nmissing/**\r\n", "", "5: warning: no file matches <dir>src\\missing\\**"},
      {"[Copy]\r\nassets/**/*.gif\r\n", "", "5: warning: no file matches <dir>src\\assets\\**\\*.gif"},
      {"[Copy]\r\nassets/img/**/h*\r\n", "",
       "5: warning: no file matches <dir>src\\assets\\img\\**\\h*: only hidden or system files match, and a pattern "
       "passes them over"},
      // "**" inside a name is the "*" it always was: no subfolder is entered.
      {"[Copy]\r\nassets/**.jpg\r\n", "assets\\top.jpg=T", ""},
      // exclude: names at any depth, folders only with "/", paths from the line's folder, letter case ignored.
      {"[Setup]\r\nexclude=*.PSD; Thumbs.db ;drafts/;img/raw/\r\n[Copy]\r\nassets/** a/\r\n",
       "a\\css\\site.css=C|a\\dir.jpg\\in.jpg=J|a\\img\\2.jpg=2|a\\img\\about\\1.jpg=1|a\\img\\about\\notes.txt=N|"
       "a\\top.jpg=T",
       ""},
      // A path is matched from the line's folder: img/raw/ is no path below assets/img.
      {"[Setup]\r\nexclude=img/raw/;about\r\n[Copy]\r\nassets/img/** a/\r\n", "a\\2.jpg=2|a\\raw\\3.jpg=3", ""},
      {"[Setup]\r\nexclude=/top.jpg;*.txt\r\n[Copy]\r\nassets/** a/\r\n",
       "a\\css\\Thumbs.db=D|a\\css\\site.css=C|a\\dir.jpg\\in.jpg=J|a\\drafts\\d.jpg=d|a\\img\\2.jpg=2|"
       "a\\img\\about\\1.jpg=1|a\\img\\raw\\3.jpg=3|a\\logo.psd=P",
       ""},
      // A name pattern without "/" matches a folder too; with "/" a file of that name is kept.
      {"[Setup]\r\nexclude=dir.jpg/;about/;raw\r\n[Copy]\r\nassets/**/*.jpg a/\r\n",
       "a\\drafts\\d.jpg=d|a\\img\\2.jpg=2|a\\top.jpg=T", ""},
      {"[Setup]\r\nexclude=*.jpg\r\n[Copy]\r\nassets/*.jpg\r\n", "",
       "7: warning: no file matches <dir>src\\assets\\*.jpg: the files that match are left out by the Setup value "
       "exclude"},
      // Pattern lines leave out names; a single-file line copies its file whatever the list says; a later
      // Setup line replaces the list.
      {"[Setup]\r\nexclude=*.psd\r\n[Copy]\r\nassets/*\r\nassets/logo.psd single.psd\r\n[Setup]\r\nexclude=\r\n"
       "[Copy]\r\nassets/*.psd again/\r\n",
       "again\\logo.psd=P|assets\\top.jpg=T|single.psd=P", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    ScriptRun run;
    MakeSite(run);
    run.RunWithFolders(c.lines);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(Tree(run.dst), c.tree);
    EXPECT_EQ(run.Problems(), WithNothingDone(c.problems, c.tree));
  }
}

// The status lines, the dry run and the report list a tree in one order: a folder's files as the system lists
// them, then its subfolders in that order, each whole before the next. The order expected is worked out here
// from the system's own listing of each folder.
void Listed(const std::string& root, const std::string& relative, std::vector<std::string>& order) {
  std::vector<std::string> folders;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((root + relative + "*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(name);
    else order.push_back(relative + name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  for (const std::string& folder : folders) Listed(root, relative + folder + "\\", order);
}

TEST(RunnerTree, ATreeIsListedInOneOrder) {
  ScriptRun run;
  for (const char* path : {"m.htm", "a\\z.htm", "a\\b.htm", "a\\c\\d.htm", "a\\c\\a.htm", "b\\y.htm", "b\\a\\x.htm",
                           "0.htm", "z\\a\\b\\c\\deep.htm", "z\\0.htm"})
    run.Source(path, "x");
  std::vector<std::string> expected;
  Listed(run.src, "", expected);
  ASSERT_EQ(expected.size(), 10u);
  run.RunWithFolders("[Copy]\r\n**\r\n");
  std::vector<std::string> shown(run.host.statuses.begin() + 1, run.host.statuses.end() - 1);
  EXPECT_EQ(Join(shown), Join(expected));
  std::vector<std::string> reported;
  for (const FileRecord& file : run.outcome.report.Files()) reported.push_back(file.target.substr(run.dst.size()));
  EXPECT_EQ(Join(reported), Join(expected));
  // The second run, over the same tree, lists it the same way.
  run.host.statuses.clear();
  run.RunWithFolders("[Copy]\r\n**\r\n");
  std::vector<std::string> again(run.host.statuses.begin() + 1, run.host.statuses.end() - 1);
  EXPECT_EQ(Join(again), Join(expected));
}

// What the report says of a tree line and of what "exclude" left out, line by line and in total.
TEST(RunnerTree, TheReportCountsTreesAndWhatIsLeftOut) {
  ScriptRun run;
  MakeSite(run);
  run.RunWithFolders("exclude=*.psd;drafts/\r\n[Copy]\r\nassets/** out/\r\nassets/*\r\n");
  const RunReport& report = run.outcome.report;
  ASSERT_EQ(report.Lines().size(), 2u);
  const LineRecord& tree = report.Lines()[0];
  EXPECT_EQ(tree.kind, LineRecord::Kind::kTree);
  EXPECT_EQ(tree.text, "assets/** out/");
  EXPECT_EQ(tree.copied, 8u);
  EXPECT_EQ(tree.passed_over, 2u);  // hid.jpg, sys.jpg; the hidden and system folders are not entered
  EXPECT_EQ(tree.excluded, 2u);     // logo.psd, drafts\ with its file
  const LineRecord& pattern = report.Lines()[1];
  EXPECT_EQ(pattern.kind, LineRecord::Kind::kPattern);
  EXPECT_EQ(pattern.copied, 1u);
  EXPECT_EQ(pattern.excluded, 1u);
  EXPECT_EQ(report.ExcludedTotal(), 3u);
  // Each file of the tree with its own target.
  bool found = false;
  for (const FileRecord& file : report.Files())
    if (file.source == run.src + "assets\\img\\about\\1.jpg") {
      found = true;
      EXPECT_EQ(file.target, run.dst + "out\\img\\about\\1.jpg");
      EXPECT_EQ(file.line, 6u);
    }
  EXPECT_TRUE(found);
}

// With "update", a tree line leaves what is up to date, and copies a file that changed.
TEST(RunnerTree, UpdateLeavesWhatIsUpToDate) {
  ScriptRun run;
  MakeSite(run);
  run.RunWithFolders("update=yes\r\n[Copy]\r\nassets/**/*.jpg\r\n");
  EXPECT_EQ(run.outcome.report.FilesCopied(), 6u);
  WriteFileBytes(run.src + "assets\\img\\about\\1.jpg", "changed");
  run.RunWithFolders("update=yes\r\n[Copy]\r\nassets/**/*.jpg\r\n");
  EXPECT_EQ(run.outcome.report.FilesCopied(), 1u);
  EXPECT_EQ(run.outcome.report.UpToDateTotal(), 5u);
  EXPECT_EQ(ReadFileBytes(run.dst + "assets\\img\\about\\1.jpg"), "changed");
}

// A Destination inside the Source: a tree line never enters the folder its files go into, so that it never
// copies what it made; the warning says how to leave it out quietly.
TEST(RunnerTree, TheTargetFolderInsideTheTreeIsNotEntered) {
  ScriptRun run;
  run.Source("a.htm", "A");
  run.Source("sub\\b.htm", "B");
  const std::string out = run.src + "out\\";
  run.Source("out\\old.htm", "O");
  run.Run("[Setup]\r\nSource=" + run.src + "\r\nDestination=" + out + "\r\n[Copy]\r\n**\r\n");
  EXPECT_EQ(Tree(out), "a.htm=A|old.htm=O|sub\\b.htm=B");
  EXPECT_EQ(run.Problems(), "5: warning: the folder <dir>src\\out\\ is not entered: it is where the line's files "
            "go; leave it out with the Setup value exclude, or choose a Destination outside the Source folder");
  run.Run("[Setup]\r\nSource=" + run.src + "\r\nDestination=" + out + "\r\nexclude=out/\r\n[Copy]\r\n**\r\n");
  EXPECT_EQ(run.Problems(), "");
  EXPECT_EQ(Tree(out), "a.htm=A|old.htm=O|sub\\b.htm=B");
}

}  // namespace
