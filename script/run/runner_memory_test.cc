// The runner over the in-memory file system: what needs no disk, run natively under the sanitizers too.
#include <gtest/gtest.h>

#include <string>

#include "../fs/memory_file_system.h"
#include "runner.h"

namespace {

// Shows nothing; asks the run to stop once it has been asked `stop_after` times, or once it has shown a
// status that begins with `stop_at`.
class StoppingHost : public RunnerHost {
 public:
  explicit StoppingHost(int stop_after, std::string stop_at = "\n")
      : stop_at_(std::move(stop_at)), stop_after_(stop_after) {}
  void ShowStatus(const std::string& text) override {
    last_status = text;
    if (text.rfind(stop_at_, 0) == 0) stop_after_ = asked;
  }
  void ShowIdle() override { ++idle; }
  void RepaintPoint() override {}
  void SetBusy(bool) override {}
  void ScriptReading(ScriptEncoding) override { ++readings; }
  bool StopWanted() override { return ++asked > stop_after_; }
  std::string last_status;
  int idle = 0, readings = 0, asked = 0;

 private:
  const std::string stop_at_;
  int stop_after_;
};

// A script longer than the look-ahead of 64 KiB, all ASCII, whose first Copy line comes after 80 KiB of
// Setup and comment lines: its reading is not known until that line.
std::string LateCopyScript() {
  std::string script = "[Setup]\r\nSource=c:\\src\r\nDestination=c:\\dst\r\n";
  while (script.size() < 80 * 1024) script += "; a comment line that says nothing at all\r\n";
  return script + "[Copy]\r\na.htm\r\n";
}

TEST(RunnerMemory, AStopBeforeTheReadingIsKnownEndsTheRunCleanly) {
  // Stopped at once, in the middle of the comment lines, and near the end of them.
  for (int stop_after : {0, 10, 1800}) {
    SCOPED_TRACE(stop_after);
    MemoryFileSystem files;
    files.AddFolder("c:\\src");
    files.AddFile("c:\\src\\a.htm", "page");
    files.AddFile("c:\\script.lumarix", LateCopyScript());
    StoppingHost host(stop_after);
    ScriptRunner runner(host, files);
    const RunOutcome outcome = runner.RunScript({"c:\\script.lumarix", "c:\\fallback"});
    EXPECT_EQ(outcome.stop.value_or("-"), kStoppedByUser);
    EXPECT_EQ(outcome.encoding, ScriptEncoding::kCodePage);
    EXPECT_EQ(host.readings, 1);
    EXPECT_EQ(host.last_status, "Start");
    EXPECT_EQ(host.idle, 0);
    FileInfo info;
    EXPECT_NE(files.Stat("c:\\dst\\a.htm", info), fs_error::kNone);
  }
}

TEST(RunnerMemory, TheSameScriptRunToItsEndCopiesItsFile) {
  MemoryFileSystem files;
  files.AddFolder("c:\\src");
  files.AddFile("c:\\src\\a.htm", "page");
  files.AddFile("c:\\script.lumarix", LateCopyScript());
  StoppingHost host(1 << 30);
  ScriptRunner runner(host, files);
  const RunOutcome outcome = runner.RunScript({"c:\\script.lumarix", "c:\\fallback"});
  EXPECT_FALSE(outcome.stop);
  EXPECT_EQ(outcome.report.FilesCopied(), 1u);
  EXPECT_EQ(host.readings, 1);
  EXPECT_EQ(host.idle, 1);
}

}  // namespace

namespace {

struct EndCase {
  const char* name;
  const char* script;  // after "[Setup]\r\nSource=c:\\src\r\nDestination=c:\\dst\r\n"
  int stop_after;      // the host asks to stop after this many questions
  const char* stop_at;  // or once it has shown a status that begins so
  RunEnd end;
  const char* stop;    // the stop message, "-" for none
};

TEST(RunnerMemory, TheOutcomeSaysHowTheRunEnded) {
  const EndCase cases[] = {
      {"done", "[Copy]\r\na.htm\r\n", 1 << 30, "\n", RunEnd::kDone, "-"},
      {"a missing file", "[Copy]\r\na.htm\r\nmissing.htm\r\n", 1 << 30, "\n", RunEnd::kDoneWithFailures, "-"},
      {"the user", "[Copy]\r\na.htm\r\n", 0, "\n", RunEnd::kStoppedByUser, "Stopped by the user"},
      {"a text file in a folder's place", "[TextBegin] sub\r\ntext\r\n[TextEnd]\r\n", 1 << 30, "\n",
       RunEnd::kStoppedByError, "Cannot create file c:\\dst\\sub: error 5: a folder of that name is in the way"},
      {"the user during a prune", "prune=delete\r\nprune-limit=all\r\n[Copy]\r\na.htm\r\n", 1 << 30,
       "remove ", RunEnd::kStoppedByUser, "Stopped by the user. 1 removed by the prune before the stop"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    files.AddFolder("c:\\src");
    files.AddFile("c:\\src\\a.htm", "page");
    files.AddFolder("c:\\dst");
    files.AddFolder("c:\\dst\\sub");
    files.AddFile("c:\\dst\\stale.htm", "old");
    files.AddFile("c:\\dst\\stale2.htm", "old");
    files.AddFile("c:\\script.lumarix",
                  std::string("[Setup]\r\nSource=c:\\src\r\nDestination=c:\\dst\r\n") + c.script);
    StoppingHost host(c.stop_after, c.stop_at);
    ScriptRunner runner(host, files);
    const RunOutcome outcome = runner.RunScript({"c:\\script.lumarix", "c:\\fallback"});
    EXPECT_EQ(outcome.end, c.end);
    EXPECT_EQ(outcome.stop.value_or("-"), c.stop);
    EXPECT_EQ(outcome.Stopped(), outcome.stop.has_value());
    EXPECT_EQ(outcome.DoneWithFailures(), c.end == RunEnd::kDoneWithFailures);
  }
}

}  // namespace
