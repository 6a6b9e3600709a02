// The runner over the in-memory file system: what needs no disk, run natively under the sanitizers too.
#include <gtest/gtest.h>

#include <string>

#include "../fs/memory_file_system.h"
#include "runner.h"

namespace {

// Shows nothing; asks the run to stop once it has been asked `stop_after` times.
class StoppingHost : public RunnerHost {
 public:
  explicit StoppingHost(int stop_after) : stop_after_(stop_after) {}
  void ShowStatus(const std::string& text) override { last_status = text; }
  void ShowIdle() override { ++idle; }
  void RepaintPoint() override {}
  void SetBusy(bool) override {}
  void ScriptReading(ScriptEncoding) override { ++readings; }
  bool StopWanted() override { return ++asked > stop_after_; }
  std::string last_status;
  int idle = 0, readings = 0, asked = 0;

 private:
  const int stop_after_;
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
