// Runs of whole scripts on real folders: the documented example, the order of what a run shows, Setup
// values and folder resolution, line reading as the runner sees it, and the errors that stop a run.
#include <gtest/gtest.h>

#include "runner_test_support.h"

namespace {

TEST(Runner, WorkedExample) {
  ScriptRun run;
  run.Source("index.htm", "I");
  run.Source("about.htm", "A");
  run.Source("extra.htm", "E");
  run.Source("img\\logo.gif", "G");
  std::string src_slashes = run.src.substr(0, run.src.size() - 1);
  std::replace(src_slashes.begin(), src_slashes.end(), '\\', '/');
  std::string dst = run.dir / "out\\site";  // two folders that do not exist yet
  run.Run(
      "# sample copy script\r\n"
      "[Setup]\r\n"
      "Source=" + src_slashes + "\r\n"
      "Destination=" + dst + "\r\n"
      "explorer=yes\r\n"
      "\r\n"
      "[Copy]\r\n"
      "index.htm\r\n"
      "about.htm info/about.htm\r\n"
      "img/*.gif\r\n"
      "img/*.gif pics/\r\n"
      "[TextBegin] Notes/Read Me.TXT\r\n"
      "Built from the work tree.\r\n"
      "  indented\r\n"
      "// dropped\r\n"
      "//kept\r\n"
      "[TextEnd]\r\n"
      "extra.htm\r\n"
      "[REM]\r\n"
      "index.htm\r\n");
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(Join(run.host.log),
            "busy on|Start @0|index.htm @8|info\\about.htm @9|logo.gif @10|logo.gif @11|notes\\read_me.txt @17|"
            "face: @20|busy off");
  EXPECT_EQ(Tree(dst + "\\"),
            "img\\logo.gif=G|index.htm=I|info\\about.htm=A|"
            "notes\\read_me.txt=Built from the work tree.\r\n  indented\r\n//kept\r\n|pics\\logo.gif=G");
  EXPECT_TRUE(run.outcome.file_manager_wanted);
  EXPECT_EQ(run.outcome.dest_folder, dst + "\\");
  EXPECT_EQ(run.outcome.source_folder, run.src);
}

TEST(Runner, EmptyScriptShowsStartThenClears) {
  for (const char* bytes : {"", "\x1a", "\r\n"}) {
    SCOPED_TRACE(testing::Message() << "script «" << bytes << "»");
    ScriptRun run;
    run.Run(bytes);
    EXPECT_EQ(run.error, "");
    int lines = bytes == std::string("\r\n") ? 1 : 0;
    EXPECT_EQ(Join(run.host.log), "busy on|Start @0|face: @" + std::to_string(lines) + "|busy off");
    EXPECT_EQ(run.outcome.dest_folder, "");  // no Copy line and no "[TextEnd]": never resolved
  }
}

// A run keeps nothing of the run before: not its Setup values, not a text block it left open.
TEST(Runner, EachRunStartsFromEmptyState) {
  ScriptRun run;
  run.Source("a.htm", "A");
  run.RunWithFolders("explorer=yes\r\n[TextBegin]t.txt\r\nleft open\r\n");
  EXPECT_EQ(run.error, "");
  const std::string second = run.dir / "second\\";
  run.host.fallback = second;
  run.Run("[Setup]\r\nSource=" + run.src + "\r\n[Copy]\r\na.htm\r\n[TextEnd]\r\n");
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(Tree(second), "a.htm=A") << "the earlier Destination is gone, and so are the open block's lines";
  EXPECT_EQ(Tree(run.dst), "");
  EXPECT_EQ(run.outcome.dest_folder, second);
  EXPECT_FALSE(run.outcome.file_manager_wanted);
}

// The bytes of a script decide its lines: only CR ends a line, and Ctrl+Z ends the input.
TEST(Runner, LineEndsAsTheRunSeesThem) {
  struct Case { const char* name; std::string copy_part; std::string want; } cases[] = {
      {"CR LF", "[Copy]\r\na.htm\r\nb.htm\r\n", "a.htm=A|b.htm=B"},
      {"CR alone", "[Copy]\ra.htm\rb.htm", "a.htm=A|b.htm=B"},
      {"LF alone: one line", "[Copy]\na.htm\nb.htm\n", ""},
      {"Ctrl+Z inside a line", "[Copy]\r\na.htm\r\nb.h\x1atm\r\nc.htm\r\n", "a.htm=A|b.h=b"},
      {"final CR", "[Copy]\r\na.htm\r", "a.htm=A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    run.Source("b.h", "b");
    run.Source("c.htm", "C");
    run.RunWithFolders(c.copy_part);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(Tree(run.dst), c.want);
  }
}

// The byte-order mark is not part of the first line: a header there is a header, and the script is UTF-8.
TEST(Runner, ByteOrderMarkIsNotPartOfTheFirstLine) {
  ScriptRun run;
  run.Source("a.htm", "A");
  run.Run("\xEF\xBB\xBF[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\n[Copy]\r\na.htm\r\n");
  EXPECT_EQ(Tree(run.dst), "a.htm=A");
  EXPECT_EQ(run.outcome.source_folder, run.src);
  EXPECT_EQ(run.outcome.encoding, ScriptEncoding::kUtf8);
  EXPECT_EQ(Join(run.host.log), "busy on|Start @0|a.htm @5|face: @5|busy off");
}

TEST(Runner, ResolveFoldersFromSetupValuesAndFallback) {
  struct Case { const char* source; const char* destination; const char* fallback; const char* want_source;
                const char* want_dest; } cases[] = {
      {"", "", "", "\\", "c:\\temp\\lumarix\\"},
      {"d:/work/site", "e:\\out\\site", "f:\\x", "d:\\work\\site\\", "e:\\out\\site\\"},
      {"d:\\w\\", "", "f:/x/", "d:\\w\\", "f:\\x\\"},
      {" d:\\w ", " ", "f:\\x", " d:\\w \\", " \\"},  // nothing is trimmed
      {"rel", "out/site", "", "rel\\", "out\\site\\"},
      {"", "", "/", "\\", "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " | " << c.destination << " | " << c.fallback);
    NameValueList setup;
    setup.SetValue("Source", c.source);
    setup.SetValue("Destination", c.destination);
    const RunFolders folders = FoldersFromSetup(setup, c.fallback);
    EXPECT_EQ(folders.source, c.want_source);
    EXPECT_EQ(folders.dest, c.want_dest);
  }
}

// Setup values as Copy lines use them: blanks around "=" belong to the name, names ignore case, the empty
// value removes, and a later Setup section changes only the lines after it.
TEST(Runner, SetupValuesDecideTheFoldersOfLaterCopyLines) {
  ScriptRun run;
  run.Source("a.htm", "A");
  std::string other = run.dir / "other\\";
  std::string fallback = run.dir / "fallback\\";
  run.host.fallback = fallback;
  run.Run("[Setup]\r\nSource = " + run.src + "\r\nDestination=" + other + "\r\n[Copy]\r\na.htm\r\n" +
          "[Setup]\r\nSOURCE=" + run.src + "\r\n[Copy]\r\na.htm\r\n" +
          "[Setup]\r\ndestination=\r\n[Copy]\r\na.htm one.htm\r\n" +
          "[Setup]\r\nDestination=" + run.dst + "\r\nDESTINATION=" + run.dst + "sub\r\n[Copy]\r\na.htm two.htm\r\n");
  EXPECT_EQ(run.error, "");
  // The first Copy line found nothing ("Source " is another name, so the source was "\"); the second did.
  EXPECT_EQ(Tree(other), "a.htm=A");
  EXPECT_EQ(Tree(fallback), "one.htm=A");        // Destination removed: the host's folder again
  EXPECT_EQ(Tree(run.dst), "sub\\two.htm=A");    // the later value replaced the earlier one
  EXPECT_EQ(Join(run.host.statuses), "Start|a.htm|one.htm|two.htm|");
}

TEST(Runner, ScriptErrors) {
  ScopedTempDir dir;
  WriteFileBytes(dir / "locked.lumarix", "[Copy]\r\n");
  HANDLE writer = CreateFileA((dir / "locked.lumarix").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  struct Case { std::string path; const char* want; } cases[] = {
      {dir / "missing.lumarix", "File not found"},
      {"", "File not found"},
      {dir / "no folder\\x.lumarix", "Invalid filename"},
      {dir.path(), "File access denied"},
      {dir / "locked.lumarix", "I/O error 32"},  // open for writing elsewhere: a sharing violation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RecordingHost host;
    Win32FileSystem files;
    ScriptRunner runner(host, files);
    RunOutcome outcome = runner.RunScript({c.path, ""});
    // The message first, then the script's path (and the system's reason).
    const std::string stop = outcome.stop.value_or("no error");
    EXPECT_EQ(stop.substr(0, stop.find(':')), c.want);
    if (!c.path.empty()) {
      EXPECT_EQ(stop.substr(std::string(c.want).size(), c.path.size() + 2), ": " + c.path);
    }
    // The status keeps "Start" and the busy state is off again.
    EXPECT_EQ(Join(host.log), "busy on|Start @0|busy off");
  }
  CloseHandle(writer);
}

}  // namespace
