// The Setup value "update": a copy whose target already has the source's size and last-write time is not
// made, and the report counts it as up to date.
#include <gtest/gtest.h>

#include "runner_test_support.h"

namespace {

constexpr int64_t kSecond = 10'000'000;  // in the 100 ns units of a file time

uint64_t WriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SetWriteTime(const std::string& path, uint64_t time) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME written{DWORD(time), DWORD(time >> 32)};
  const bool ok = SetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  return ok;
}

// Sources, all written at one time T, and targets that differ from them in content (so that a copy shows)
// and in size or time or neither.
struct Target { const char* name; const char* source; const char* target; int64_t seconds_apart; };
const Target kTargets[] = {
    {"same.htm", "SAME", "same", 0},        // same size and time: up to date
    {"near.htm", "NEAR", "near", 1},        // one second later: within FAT's two
    {"before.htm", "BEFO", "befo", -2},     // two seconds earlier: still within
    {"later.htm", "LATE", "late", 3},       // three seconds later: copied
    {"earlier.htm", "EARL", "earl", -3},    // three seconds earlier: copied
    {"size.htm", "SIZE", "sizes", 0},       // another size at the same time: copied
    {"new.htm", "NEW!", nullptr, 0},        // no target: copied
};

void MakeTrees(ScriptRun& run) {
  for (const Target& t : kTargets) {
    run.Source(t.name, t.source);
    if (t.target) {
      ASSERT_TRUE(WriteFileBytes(run.dst + t.name, t.target));
    }
  }
  run.Source("folder.htm", "FOLD");
  ASSERT_TRUE(CreateDirectoryA((run.dst + "folder.htm").c_str(), nullptr));  // a folder is never up to date
  const uint64_t time = WriteTime(run.src + "same.htm");
  ASSERT_NE(time, 0u);
  for (const Target& t : kTargets) {
    ASSERT_TRUE(SetWriteTime(run.src + t.name, time));
    if (t.target) {
      ASSERT_TRUE(SetWriteTime(run.dst + t.name, time + t.seconds_apart * kSecond));
    }
  }
}

// Both ways a line copies (single files and patterns), in orders that meet new and existing targets in
// turn: exactly the targets of the same size and time within 2 s are left, every other one is copied.
TEST(RunnerUpdate, SkipsExactlyTheTargetsOfTheSameSizeAndTime) {
  const char* bodies[] = {
      "[Copy]\r\nnew.htm\r\nsame.htm\r\nlater.htm\r\nnear.htm\r\nsize.htm\r\nbefore.htm\r\nearlier.htm\r\n",
      "[Copy]\r\nsame.htm\r\nnear.htm\r\nnew.htm\r\nearlier.htm\r\nbefore.htm\r\nsize.htm\r\nlater.htm\r\n",
      "[Copy]\r\n*.htm\r\n",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    ScriptRun run;
    MakeTrees(run);
    run.Run("[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\nupdate=yes\r\n" + body);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(Tree(run.dst), "before.htm=befo|earlier.htm=EARL|folder.htm\\|later.htm=LATE|near.htm=near|"
                             "new.htm=NEW!|same.htm=same|size.htm=SIZE");
    const RunReport& report = run.outcome.report;
    EXPECT_EQ(report.UpToDateTotal(), 3u);
    EXPECT_EQ(report.FilesCopied(), 4u);
    EXPECT_EQ(report.Bytes(), 16u);  // of the files copied only
    size_t on_lines = 0;
    for (const LineRecord& line : report.Lines()) on_lines += line.up_to_date;
    EXPECT_EQ(on_lines, 3u);
    std::vector<std::string> up_to_date;
    for (const FileRecord& file : report.Files())
      if (file.result == FileRecord::Result::kUpToDate) up_to_date.push_back(file.target.substr(run.dst.size()));
    EXPECT_EQ(Join(up_to_date, true), "before.htm|near.htm|same.htm");
    // The status line shows every file, those left as they were too. A folder in a target's place is
    // never up to date: the pattern fails on it, as it would without "update".
    const bool pattern = std::string(body).find('*') != std::string::npos;
    EXPECT_EQ(run.host.statuses.size(), pattern ? 10u : 9u);
    EXPECT_EQ(report.Failures(), pattern ? 1u : 0u);
  }
}

// Only "yes", "1" and "true", in any case, switch it on; any other value, or none, copies every file.
TEST(RunnerUpdate, OnlyYesOneAndTrueSwitchItOn) {
  struct Case { const char* setup; bool on; } cases[] = {
      {"update=yes\r\n", true},   {"update=YES\r\n", true},   {"UPDATE=True\r\n", true},
      {"update=1\r\n", true},     {"update=tRUE\r\n", true},  {"", false},
      {"update=no\r\n", false},   {"update=0\r\n", false},    {"update=y\r\n", false},
      {"update=on\r\n", false},   {"update=yes \r\n", false}, {"update= yes\r\n", false},
      {"update=2\r\n", false},    {"update =yes\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    ScriptRun run;
    MakeTrees(run);
    run.Run("[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\n" + c.setup +
            "[Copy]\r\nsame.htm\r\nlater.htm\r\n");
    EXPECT_EQ(ReadFileBytes(run.dst + "same.htm"), c.on ? "same" : "SAME");
    EXPECT_EQ(ReadFileBytes(run.dst + "later.htm"), "LATE");
    EXPECT_EQ(run.outcome.report.UpToDateTotal(), c.on ? 1u : 0u);
    EXPECT_EQ(run.outcome.report.FilesCopied(), c.on ? 1u : 2u);
  }
}

// A copy keeps its source's last-write time, so that a second run finds every target up to date. A run
// that found everything up to date did something: it is no run that did nothing.
TEST(RunnerUpdate, ASecondRunFindsEveryCopyUpToDate) {
  ScriptRun run;
  run.Source("a.htm", "A");
  run.Source("img\\logo.gif", std::string(5000, 'L'));
  run.Source("img\\x.gif", "X");
  const std::string script = "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst +
                             "\r\nupdate=true\r\n[Copy]\r\na.htm\r\na.htm copies/a.htm\r\nimg/*.gif\r\n";
  run.Run(script);
  EXPECT_EQ(run.outcome.report.FilesCopied(), 4u);
  EXPECT_EQ(run.outcome.report.UpToDateTotal(), 0u);
  EXPECT_EQ(WriteTime(run.dst + "copies\\a.htm"), WriteTime(run.src + "a.htm"));
  EXPECT_EQ(WriteTime(run.dst + "img\\logo.gif"), WriteTime(run.src + "img\\logo.gif"));
  const std::vector<std::string> first_statuses = run.host.statuses;

  run.host.statuses.clear();
  run.Run(script);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.outcome.report.FilesCopied(), 0u);
  EXPECT_EQ(run.outcome.report.UpToDateTotal(), 4u);
  EXPECT_FALSE(run.outcome.report.DidNothing());
  EXPECT_EQ(run.Problems(), "");
  EXPECT_EQ(RunWarningText(run.outcome.report), "");
  EXPECT_EQ(run.host.statuses, first_statuses);
}

}  // namespace
