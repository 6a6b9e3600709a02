// The progress a run tells its host, on real folders: the done counts grow by each file handled and reach
// the totals, which a plan of the same run counts on a second thread; a big copy tells its own percentage.
#include <gtest/gtest.h>

#include <optional>

#include "run_count.h"
#include "runner_test_support.h"

namespace {

// Records each progress told. While the totals are not known, each report waits a little, so that even a
// small run gives the counting thread the time to finish.
class ProgressHost : public RecordingHost {
 public:
  void ShowProgress(const RunProgress& progress) override {
    seen.push_back(progress);
    if (!progress.totals_known && waited < 100) {
      ++waited;
      Sleep(20);
    }
  }
  std::vector<RunProgress> seen;
  int waited = 0;
};

struct ProgressRun {
  ScopedTempDir dir;
  std::string src = dir / "src\\";
  std::string dst = dir / "dst\\";
  ProgressHost host;
  Win32FileSystem files, count_files;
  ScriptRunner runner{host, files};
  RunOutcome outcome;

  ProgressRun() {
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA(dst.c_str(), nullptr);
  }
  void Run(const std::string& body, bool count = true) {
    const std::string script = dir / "test.lumarix";
    WriteFileBytes(script, "[Setup]\r\nSource=" + src + "\r\nDestination=" + dst + "\r\n" + body);
    RunRequest request{script, ""};
    std::optional<RunCount> counting;
    if (count) counting.emplace(count_files, request);
    request.totals = counting ? &*counting : nullptr;
    outcome = runner.RunScript(request);
  }
};

TEST(RunnerProgress, DoneCountsGrowByEachFileHandledAndReachTheTotalsThePlanCounted) {
  struct Case {
    const char* name;
    const char* body;
    bool update_first;  // run once before, so that "update" leaves the targets up to date
    size_t files;
    uint64_t bytes;
  } cases[] = {
      {"single files, a pattern, a text block, a missing file",
       "[Copy]\r\na.htm\r\nb.htm sub/b2.htm\r\nmissing.htm\r\nimg/*.gif pics/\r\n[TextBegin] t.txt\r\nxy\r\n"
       "[TextEnd]\r\n",
       false, 5, 1 + 22 + 3 + 4 + 4},
      {"a tree line", "[Copy]\r\nimg/**\r\n", false, 2, 3 + 4},
      {"update: files left up to date count as handled", "update=yes\r\n[Copy]\r\na.htm\r\nimg/*.gif\r\n", true, 3,
       1 + 3 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressRun run;
    WriteFileBytes(run.src + "a.htm", "A");
    WriteFileBytes(run.src + "b.htm", std::string(22, 'b'));
    CreateDirectoryA((run.src + "img").c_str(), nullptr);
    WriteFileBytes(run.src + "img\\x.gif", "XXX");
    WriteFileBytes(run.src + "img\\y.gif", "YYYY");
    if (c.update_first) run.Run(c.body, false);
    run.host.seen.clear();
    run.host.waited = 0;
    run.Run(c.body);
    ASSERT_FALSE(run.outcome.stop) << *run.outcome.stop;
    const RunReport& report = run.outcome.report;
    ASSERT_EQ(run.host.seen.size(), c.files);  // one report per file handled, none for the missing one
    const RunProgress& last = run.host.seen.back();
    ASSERT_TRUE(last.totals_known);
    EXPECT_EQ(last.files_total, c.files);
    EXPECT_EQ(last.bytes_total, c.bytes);
    EXPECT_EQ(last.files_done, last.files_total);
    EXPECT_EQ(last.bytes_done, last.bytes_total);
    EXPECT_EQ(last.files_done, report.FilesCopied() + report.TextFilesWritten() + report.UpToDateTotal());
    EXPECT_EQ(last.BytesFraction(), 1.0);
    for (size_t i = 0; i < run.host.seen.size(); ++i) {
      const RunProgress& p = run.host.seen[i];
      EXPECT_EQ(p.files_done, i + 1);
      if (i > 0) {
        EXPECT_GE(p.bytes_done, run.host.seen[i - 1].bytes_done);
      }
      if (p.totals_known) {
        EXPECT_EQ(p.files_total, c.files);  // once known, they stay
      }
      EXPECT_EQ(p.file_size, 0u);  // no copy of 1 MiB or more
    }
  }
}

TEST(RunnerProgress, WithoutACountTheTotalsAreNeverKnown) {
  ProgressRun run;
  WriteFileBytes(run.src + "a.htm", "A");
  run.Run("[Copy]\r\na.htm\r\n", false);
  ASSERT_EQ(run.host.seen.size(), 1u);
  EXPECT_FALSE(run.host.seen[0].totals_known);
  EXPECT_EQ(run.host.seen[0].BytesFraction(), 0.0);
  EXPECT_EQ(FilesText(run.host.seen[0]), "1 file, counting...");
}

// A copy of 20 MiB tells how far it has come piece by piece: its own percentage rises to 100, and the bytes
// done with the copy under way never go back.
TEST(RunnerProgress, ABigCopyTellsItsOwnPercentage) {
  ProgressRun run;
  constexpr uint64_t kSize = 20u << 20;
  WriteFileBytes(run.src + "big.bin", std::string(kSize, 'z'));
  run.Run("[Copy]\r\nbig.bin\r\n");
  ASSERT_FALSE(run.outcome.stop);
  std::vector<int> percentages;
  uint64_t before = 0;
  for (const RunProgress& p : run.host.seen) {
    const uint64_t done = p.bytes_done + p.file_done;
    EXPECT_GE(done, before);
    before = done;
    if (p.FilePercent() >= 0 && (percentages.empty() || percentages.back() != p.FilePercent()))
      percentages.push_back(p.FilePercent());
  }
  EXPECT_GE(percentages.size(), 4u);
  ASSERT_FALSE(percentages.empty());
  EXPECT_EQ(percentages.back(), 100);
  for (size_t i = 1; i < percentages.size(); ++i) EXPECT_GT(percentages[i], percentages[i - 1]);
  EXPECT_EQ(run.host.seen.back().files_done, 1u);
  EXPECT_EQ(run.host.seen.back().bytes_done, kSize);
  EXPECT_EQ(run.host.seen.back().file_size, 0u);  // done: no copy under way
  std::string shown;
  for (int percent : percentages) shown += std::to_string(percent) + " ";
  std::printf("percentages seen in a 20 MiB copy: %s\n", shown.c_str());
}

TEST(RunnerProgress, TheWordsOfTheProgress) {
  RunProgress p;
  p.files_done = 3;
  p.bytes_done = 3 << 20;
  EXPECT_EQ(ProgressLineText(p, 0), "3 files, counting..., 3.0 MiB");
  p.totals_known = true;
  p.files_total = 40;
  p.bytes_total = 210u << 20;
  p.file_size = 100u << 20;
  p.file_done = 45u << 20;
  EXPECT_EQ(ProgressLineText(p, 2), "3 of 40 files, 48.0 of 210.0 MiB, 24.0 MiB/s, this file 45 %");
  EXPECT_EQ(FileText(p), "this file 45 %");
  EXPECT_NEAR(p.BytesFraction(), 48.0 / 210.0, 1e-9);
}

}  // namespace
