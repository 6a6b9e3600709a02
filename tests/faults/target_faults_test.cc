// Targets that refuse to be written, run through the runner on real folders: a failed copy is reported by
// its line and the lines after it still act; a text file that cannot be made, or a disk that fills while
// one is written, stops the run with its message and keeps everything written before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "faults_support.h"
#include "reliability_table.h"
#include "run/runner_test_support.h"

namespace faults {
namespace {

struct TargetCase {
  const char* input;
  std::string body;            // after the Setup lines that name src and dst; <drive> is a missing drive
  const char* hold = nullptr;  // a file in dst that another process holds open, sharing nothing
  std::string error;           // the message that stops the run; <dst> and <drive> as in the body
  std::vector<std::string> want;  // dst afterwards
};

// The dst every case starts from: a read-only file, a file to be held open, and a folder named like a file.
void PrepareDestination(const ScriptRun& run) {
  WriteFileBytes(run.dst + "ro.htm", "old");
  SetFileAttributesA((run.dst + "ro.htm").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileBytes(run.dst + "held.htm", "old");
  CreateDirectoryA((run.dst + "dir.htm").c_str(), nullptr);
  WriteFileBytes(run.dst + "dir.htm\\inner.txt", "in");
}

TEST(TargetFaults, FailedCopiesArePassedOverAndUnmadeTextFilesStopTheRun) {
  const std::string drive = MissingDrive();
  ASSERT_NE(drive, "") << "every drive letter is taken";
  const std::vector<std::string> start = {"dir.htm\\", "dir.htm\\inner.txt=in", "held.htm=old", "ro.htm=old"};
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.end(), start.begin(), start.end());
    std::sort(extra.begin(), extra.end());
    return extra;
  };
  const TargetCase cases[] = {
      {"a read-only target file", "[Copy]\r\na.htm ro.htm\r\nb.htm\r\n", nullptr, "", with({"b.htm=B"})},
      {"a target file held open by another process, sharing nothing", "[Copy]\r\na.htm held.htm\r\nb.htm\r\n",
       "held.htm", "", with({"b.htm=B"})},
      {"a target that is a folder (single and pattern copies)", "[Copy]\r\na.htm dir.htm\r\n*.htm\r\n", nullptr, "",
       with({"a.htm=A", "b.htm=B"})},
      {"a destination on a missing drive (single and pattern copies)",
       "[Setup]\r\nDestination=<drive>\\out\r\n[Copy]\r\na.htm\r\n*.htm\r\n[Setup]\r\nDestination=<dst>\r\n[Copy]\r\n"
       "b.htm\r\n",
       nullptr, "", with({"b.htm=B"})},
      {"a text file on a missing drive",
       "[Copy]\r\na.htm\r\n[Setup]\r\nDestination=<drive>\\out\r\n[TextBegin]t.txt\r\nx\r\n[TextEnd]\r\n"
       "[Copy]\r\nb.htm\r\n",
       nullptr, "Cannot create file <drive>\\out\\t.txt", with({"a.htm=A"})},
      {"a text file onto a read-only file",
       "[Copy]\r\na.htm\r\n[TextBegin]ro.htm\r\nx\r\n[TextEnd]\r\n[Copy]\r\nb.htm\r\n",
       nullptr, "Cannot create file <dst>ro.htm", with({"a.htm=A"})},
      {"a text file onto a file held open by another process, sharing nothing",
       "[Copy]\r\na.htm\r\n[TextBegin]held.htm\r\nx\r\n[TextEnd]\r\n[Copy]\r\nb.htm\r\n", "held.htm",
       "Cannot create file <dst>held.htm", with({"a.htm=A"})},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.input);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    run.Source("dir.htm", "D");
    PrepareDestination(run);
    std::vector<std::string> before = Listing(run.dst);
    std::unique_ptr<HeldFile> holder;
    if (c.hold) {
      holder = std::make_unique<HeldFile>(run.dst + c.hold, "rw", "-");
      ASSERT_EQ(holder->state(), "held");
    }
    run.RunWithFolders(Replaced(Replaced(c.body, "<drive>", drive), "<dst>", run.dst));
    holder.reset();
    std::string shown_error = Replaced(Replaced(run.error, run.dst, "<dst>"), drive, "<drive>");
    EXPECT_EQ(shown_error, c.error);
    std::vector<std::string> after = Listing(run.dst);
    EXPECT_EQ(after, c.want);
    EXPECT_EQ(run.host.log.back(), "busy off");
    if (run.error.empty()) {
      EXPECT_GT(run.outcome.report.Failures(), 0u) << "a copy that fails is reported";
    }
    std::string did = run.error.empty() ? "reported as a failure of line " +
                                              std::to_string(run.outcome.report.Problems().front().line) +
                                              "; the lines after it ran"
                                        : "stopped: " + Replaced(shown_error, "<drive>", "<missing drive>");
    bool untouched = std::all_of(start.begin(), start.end(), [&](const std::string& entry) {
      return std::find(after.begin(), after.end(), entry) != after.end();
    });
    AddRow("Targets", c.input, did, Written(before, after) + (untouched ? "; the files there before untouched" : ""));
  }
}

// The drive that the test command maps to a 256 KiB volume when it may mount one (see CMakeLists.txt), or
// "" with the reason in why.
std::string SmallDrive(std::string& why) {
  const char* drive = std::getenv("LUMARIX_SMALL_DRIVE");
  if (!drive || !*drive) {
    why = "no small volume (LUMARIX_SMALL_DRIVE unset: run through ctest, as root, to mount one)";
    return "";
  }
  ULARGE_INTEGER free_bytes, total, total_free;
  std::string root = std::string(drive) + "\\";
  if (!GetDiskFreeSpaceExA(root.c_str(), &free_bytes, &total, &total_free) || total.QuadPart > (1u << 20)) {
    why = "no small volume mapped as " + std::string(drive) + " (mounting needs root)";
    return "";
  }
  return root;
}

// The disk fills while a text file is written: the run stops with "Stream write error", the older file of
// that name keeps its content (the new text is written under a temporary name that is then removed), a
// new text file is not left half made, and the files made earlier on that disk stay whole.
TEST(TargetFaults, ADiskThatFillsStopsTheRunAndKeepsTheOlderFile) {
  const char* input = "the disk fills while a text file is written (a 256 KiB volume mapped as a drive)";
  std::string why;
  std::string volume = SmallDrive(why);
  if (volume.empty()) {
    AddRowNotTried("Targets", input, why);
    GTEST_SKIP() << why;
  }
  std::string big;
  for (int i = 0; big.size() < (1u << 20); ++i) big += "line " + std::to_string(i) + " of a text that does not fit\r\n";
  const std::string site = volume + "site\\";
  const std::string older = "the notes as they were\r\n";
  struct Case {
    const char* name;
    bool existed;
  };
  bool all_kept = true;
  for (const Case& c : {Case{"big.txt", true}, Case{"new.txt", false}}) {
    SCOPED_TRACE(c.name);
    ScopedTempDir::RemoveTree(site);
    CreateDirectoryA(site.c_str(), nullptr);
    if (c.existed) {
      ASSERT_TRUE(WriteFileBytes(site + c.name, older));
    }
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    run.Run("[Setup]\r\nSource=" + run.src + "\r\nDestination=" + site + "\r\n[Copy]\r\na.htm\r\n" +
            "[TextBegin]first.txt\r\nfirst\r\n[TextEnd]\r\n[TextBegin]" + c.name + "\r\n" + big + "[TextEnd]\r\n" +
            "[Copy]\r\nb.htm\r\n");
    EXPECT_EQ(run.error, "Stream write error");
    EXPECT_EQ(Join(run.host.statuses), std::string("Start|a.htm|first.txt|") + c.name);
    std::vector<std::string> want = {"a.htm=A", "first.txt=first\r\n"};
    if (c.existed) want.push_back(std::string(c.name) + "=" + older);
    std::sort(want.begin(), want.end());
    const std::vector<std::string> after = Listing(site);
    EXPECT_EQ(after, want) << "the older file unchanged, no part of the new text, no temporary file; "
                              "nothing after the failing line ran";
    all_kept = all_kept && after == want;
  }
  AddRow("Targets", input, "stopped: Stream write error",
         std::string(all_kept ? "an older file of that name keeps its content, a new one is not made, no temporary "
                                "file stays"
                              : "a text file DAMAGED or a part left") +
             "; a.htm and first.txt, made before on that disk, whole");
  ScopedTempDir::RemoveTree(site);
}

// The disk fills during a copy: the copy is reported and the run goes on. A new target is not left as a
// part of a file, and an older file that was to be replaced stays as it was.
TEST(TargetFaults, ADiskThatFillsDuringACopyLeavesNoPartAndKeepsTheOlderFile) {
  const char* input = "the disk fills during a copy (a 256 KiB volume mapped as a drive)";
  std::string why;
  std::string volume = SmallDrive(why);
  if (volume.empty()) {
    AddRowNotTried("Targets", input, why);
    GTEST_SKIP() << why;
  }
  const std::string site = volume + "site\\";
  ScopedTempDir::RemoveTree(site);
  CreateDirectoryA(site.c_str(), nullptr);
  const std::string older(64 * 1024, 'o');
  ASSERT_TRUE(WriteFileBytes(site + "big.bin", older));
  ScriptRun run;
  run.Source("big.bin", std::string(512 * 1024, 'b'));
  run.Source("new.bin", std::string(512 * 1024, 'n'));
  run.Source("b.htm", "B");
  run.Run("[Setup]\r\nSource=" + run.src + "\r\nDestination=" + site + "\r\n[Copy]\r\nbig.bin\r\nnew.bin\r\n" +
          "[Setup]\r\nDestination=" + run.dst + "\r\n[Copy]\r\nb.htm\r\n");
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(Join(run.host.statuses), "Start|big.bin|new.bin|b.htm|");
  EXPECT_EQ(ReadFileBytes(run.dst + "b.htm"), "B");
  EXPECT_EQ(ReadFileBytes(run.src + "big.bin").size(), 512u * 1024) << "the source stays whole";
  ASSERT_EQ(run.outcome.report.Problems().size(), 2u) << run.Problems();
  EXPECT_EQ(run.outcome.report.Problems()[0].line, 5u);
  EXPECT_EQ(run.outcome.report.Problems()[1].line, 6u);
  const bool older_kept = ReadFileBytes(site + "big.bin") == older;
  const bool no_part = !FileExists(site + "new.bin");
  EXPECT_TRUE(older_kept) << "the older file is kept whole";
  EXPECT_TRUE(no_part) << "no part of the new file is left";
  EXPECT_EQ(Listing(site).size(), 1u) << "no replacement half made";
  AddRow("Targets", input, "reported as failures of their lines; the lines after them ran",
         std::string(older_kept ? "the older file it was to replace, whole" : "the older file DAMAGED") +
             (no_part ? "; no part of a new file" : "; a PART of a new file") + "; the sources whole");
  ScopedTempDir::RemoveTree(site);
}

// The program is ended (TerminateProcess, as a crash or a killed task would end it) while it copies a big
// file over an older one: the older file stays whole, since the new copy is made under a temporary name
// and takes its place only when whole.
TEST(TargetFaults, AProgramEndedDuringACopyLeavesTheOlderFileWhole) {
  ScriptRun run;
  const std::string big(192u << 20, 'n');
  run.Source("big.bin", big);
  const std::string older(64 * 1024, 'o');
  ASSERT_TRUE(WriteFileBytes(run.dst + "big.bin", older));
  const std::string script = run.dir / "copy.lumarix";
  WriteFileBytes(script, "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\n[Copy]\r\nbig.bin\r\n");
  // Ended as soon as the copy has written something: a new size of the target, or a second file beside it.
  bool ended = false;
  RunChild("lumarixc.exe", {script}, run.dir.path(), [&](HANDLE process) {
    for (int i = 0; i < 2000000 && WaitForSingleObject(process, 0) == WAIT_TIMEOUT; ++i) {
      bool written = false;
      WIN32_FIND_DATAA found;
      const HANDLE search = FindFirstFileA((run.dst + "*").c_str(), &found);
      if (search == INVALID_HANDLE_VALUE) continue;
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        written = written || name != "big.bin" || found.nFileSizeLow != older.size();
      } while (FindNextFileA(search, &found));
      FindClose(search);
      if (written) {
        ended = TerminateProcess(process, 9);
        break;
      }
    }
  });
  ASSERT_TRUE(ended) << "the copy ended before the program could be ended";
  const std::string after = ReadFileBytes(run.dst + "big.bin");
  const bool kept = after == older;
  EXPECT_TRUE(kept) << "the older file holds " << after.size() << " bytes";
  AddRow("Targets", "the program is ended (TerminateProcess) while it copies 192 MiB over an older file",
         "ended at once", kept ? "the older file whole" : "the older file DAMAGED");
}

}  // namespace
}  // namespace faults
