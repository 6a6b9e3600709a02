// Targets that refuse to be written, run through the runner on real folders: a failed copy is reported by
// its line and the lines after it still act; a text file that cannot be made, or a disk that fills while
// one is written, stops the run with its message and keeps everything written before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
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
       nullptr, "Cannot create file <drive>\\out\\t.txt: <error 3>", with({"a.htm=A"})},
      {"a text file onto a read-only file",
       "[Copy]\r\na.htm\r\n[TextBegin]ro.htm\r\nx\r\n[TextEnd]\r\n[Copy]\r\nb.htm\r\n",
       nullptr, "Cannot create file <dst>ro.htm: <error 5>: the file is read-only", with({"a.htm=A"})},
      {"a text file onto a file held open by another process, sharing nothing",
       "[Copy]\r\na.htm\r\n[TextBegin]held.htm\r\nx\r\n[TextEnd]\r\n[Copy]\r\nb.htm\r\n", "held.htm",
       "Cannot create file <dst>held.htm: <error 32>: the file is in use by another program", with({"a.htm=A"})},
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
    // The system's reason after the file, by its code.
    for (uint32_t code : {3u, 5u, 32u})
      shown_error = Replaced(shown_error, ": " + run.files.ErrorText(code), ": <error " + std::to_string(code) + ">");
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
                                        : "stopped: " + Replaced(Replaced(run.error, run.dst, "<dst>"), drive,
                                                                          "<missing drive>");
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

// The disk fills while a text file is written: the run stops with "Stream write error" naming the file, the
// older file of that name keeps its content (the new text is written under a temporary name that is then
// removed), a new text file is not left half made, and the files made earlier on that disk stay whole.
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
    // The message names the text file (never the temporary name it was written under) and the reason.
    EXPECT_EQ(run.error, "Stream write error " + site + c.name + ": " + run.files.ErrorText(ERROR_DISK_FULL));
    EXPECT_EQ(Join(run.host.statuses), std::string("Start|a.htm|first.txt|") + c.name);
    std::vector<std::string> want = {"a.htm=A", "first.txt=first\r\n"};
    if (c.existed) want.push_back(std::string(c.name) + "=" + older);
    std::sort(want.begin(), want.end());
    const std::vector<std::string> after = Listing(site);
    EXPECT_EQ(after, want) << "the older file unchanged, no part of the new text, no temporary file; "
                              "nothing after the failing line ran";
    all_kept = all_kept && after == want;
  }
  AddRow("Targets", input,
         "stopped: Stream write error <drive>\\site\\<file>: " + ScriptRun().files.ErrorText(ERROR_DISK_FULL),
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
// file: over an older one, the older file stays whole, since the new copy takes its place only when whole;
// as a new file, nothing of it is left, no part under its name and none in the scratch folder.
TEST(TargetFaults, AProgramEndedDuringACopyLeavesTheOlderFileWholeOrNothing) {
  struct Case {
    const char* what;
    bool older;
  };
  for (const Case& c : {Case{"over an older file", true}, Case{"as a new file", false}}) {
    SCOPED_TRACE(c.what);
    ScriptRun run;
    const std::string big(192u << 20, 'n');
    run.Source("big.bin", big);
    const std::string older(64 * 1024, 'o');
    if (c.older) {
      ASSERT_TRUE(WriteFileBytes(run.dst + "big.bin", older));
    }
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
          written = written || name != "big.bin" || found.nFileSizeLow != (c.older ? older.size() : 0);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        if (written) {
          ended = TerminateProcess(process, 9);
          break;
        }
      }
    });
    ASSERT_TRUE(ended) << "the copy ended before the program could be ended";
    bool sound;
    std::string result;
    if (c.older) {
      const std::string after = ReadFileBytes(run.dst + "big.bin");
      sound = after == older;
      EXPECT_TRUE(sound) << "the older file holds " << after.size() << " bytes";
      result = sound ? "the older file whole" : "the older file DAMAGED";
    } else {
      // The scratch folder and its mark are the program's own, for the next run to remove; no part of
      // the copy is left, in it or under the target's name.
      std::vector<std::string> left;
      for (const std::string& row : Listing(run.dst)) {
        const size_t inside = row.find('\\');
        const std::string rest = inside == std::string::npos ? "" : row.substr(inside + 1);
        if (row.rfind("~lmx", 0) == 0 && (rest.empty() || rest.rfind("lumarix.scratch=", 0) == 0)) continue;
        left.push_back(row);
      }
      sound = left.empty();
      EXPECT_EQ(left, std::vector<std::string>{});
      result = sound ? "nothing of the new file left" : "a PART of the new file left";
    }
    AddRow("Targets", std::string("the program is ended (TerminateProcess) while it copies 192 MiB ") + c.what,
           "ended at once", result);
  }
}

// Every file under folder (ending in a backslash) as relative path -> attributes, folders left out; the
// program's hidden scratch folders and temporary files ("~lmx...") listed under their own names.
std::map<std::string, DWORD> FilesUnder(const std::string& folder, const std::string& prefix = "") {
  std::map<std::string, DWORD> files;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.rfind("~lmx", 0) != 0) {
      std::map<std::string, DWORD> inner = FilesUnder(folder, prefix + name + "\\");
      files.insert(inner.begin(), inner.end());
    } else {
      files[prefix + name] = found.dwFileAttributes;
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

// The program is ended (TerminateProcess) at 50 moments of runs over many small files and a few big ones,
// with the Setup value "update" and without, over a destination that already holds older versions of half
// of them. After each, every target is its older content or a whole copy of its source, or, when new, not
// there at all. After one more run to the end no temporary file or scratch folder is left.
TEST(TargetFaults, AProgramEndedAtAnyMomentLeavesEveryTargetOldOrWhole) {
  ScriptRun run;
  std::map<std::string, std::string> sources;  // relative path -> content
  for (int i = 0; i < 200; ++i) {
    const std::string path = std::string(i % 2 ? "a\\" : "b\\") + "p" + std::to_string(i) + ".htm";
    sources[path] = std::string(1000 + 37 * i, static_cast<char>('a' + i % 26));
  }
  for (int i = 0; i < 3; ++i) sources["big" + std::to_string(i) + ".bin"] = std::string(20u << 20, static_cast<char>('0' + i));
  for (const auto& [path, content] : sources) run.Source(path, content);
  // The older versions: every fourth small file and the first big one.
  std::map<std::string, std::string> older;
  int n = 0;
  for (const auto& [path, content] : sources)
    if (n++ % 4 == 0) older[path] = "older " + path;
  const std::string head = "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\n";
  const std::string copy = "[Copy]\r\na/*.htm a/\r\nb/*.htm b/\r\n*.bin\r\n";
  const std::string plain = run.dir / "plain.lumarix", update = run.dir / "update.lumarix";
  WriteFileBytes(plain, head + copy);
  WriteFileBytes(update, head + "update=yes\r\n" + copy);
  auto reset = [&] {
    RemoveLongTree(run.dst);
    MakeLongFolders(run.dst + "a\\");
    MakeLongFolders(run.dst + "b\\");
    for (const auto& [path, content] : older) WriteFileBytes(run.dst + path, content);
  };
  // How long a whole run takes, so that the moments fall inside runs.
  reset();
  LARGE_INTEGER start, end, frequency;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  ASSERT_EQ(RunChild("lumarixc.exe", {plain}, run.dir.path()).exit_code, 0u);
  QueryPerformanceCounter(&end);
  const DWORD whole_ms = static_cast<DWORD>((end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart);
  std::srand(2026);
  int in_the_middle = 0, partial = 0;
  std::string first_partial;
  for (int kill = 0; kill < 50; ++kill) {
    reset();
    const DWORD moment = static_cast<DWORD>(std::rand() % (whole_ms + 1));
    RunChild("lumarixc.exe", {kill % 2 ? update : plain}, run.dir.path(), [&](HANDLE process) {
      if (WaitForSingleObject(process, moment) == WAIT_TIMEOUT) {
        TerminateProcess(process, 9);
        ++in_the_middle;
      }
    });
    for (const auto& [path, attributes] : FilesUnder(run.dst)) {
      (void)attributes;
      if (path.find("~lmx") != std::string::npos) continue;  // the program's own, hidden
      const std::string content = ReadFileBytes(run.dst + path);
      const auto source = sources.find(path);
      const auto old = older.find(path);
      const bool whole = source != sources.end() && content == source->second;
      const bool kept = old != older.end() && content == old->second;
      if (!whole && !kept) {
        ++partial;
        if (first_partial.empty())
          first_partial = path + " after " + std::to_string(moment) + " ms: " + std::to_string(content.size()) +
                          " bytes, attributes " + std::to_string(attributes) + (old != older.end() ? ", older" : ", new");
      }
    }
    for (const auto& [path, content] : older) {
      if (!FileExists(run.dst + path)) {
        ++partial;
        if (first_partial.empty()) first_partial = path + " gone";
      }
    }
  }
  EXPECT_EQ(partial, 0) << "first: " << first_partial;
  // One more run to the end: everything whole, nothing of the program's own left.
  EXPECT_EQ(RunChild("lumarixc.exe", {plain}, run.dir.path()).exit_code, 0u);
  std::vector<std::string> leftovers, wrong;
  const std::map<std::string, DWORD> after = FilesUnder(run.dst);
  for (const auto& [path, attributes] : after) {
    if (path.find("~lmx") != std::string::npos) leftovers.push_back(path);
    else if (sources.count(path) == 0 || ReadFileBytes(run.dst + path) != sources[path] ||
             (attributes & FILE_ATTRIBUTE_HIDDEN))
      wrong.push_back(path);
  }
  EXPECT_EQ(leftovers, std::vector<std::string>{});
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_EQ(after.size(), sources.size());
  std::printf("ended 50 times (%d in the middle of a run of %lu ms); partial targets: %d\n", in_the_middle,
              static_cast<unsigned long>(whole_ms), partial);
  AddRow("Targets",
         "the program is ended (TerminateProcess) at 50 random moments of runs over 200 small and 3 big files, "
         "with update and without, over older versions of a quarter of them",
         "ended each time; one more run to the end",
         std::string(partial == 0 ? "0 partial targets: each is its older content or a whole copy, a new file "
                                    "whole or not there"
                                  : "PARTIAL targets found") +
             (leftovers.empty() && wrong.empty() ? "; after the last run every file whole, no temporary file left"
                                                 : "; LEFTOVERS after the last run"));
}

}  // namespace
}  // namespace faults
