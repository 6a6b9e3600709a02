// What a run reports, on real folders: each failure by its line with the system's reason, the warnings,
// and the warning box's text.
#include <gtest/gtest.h>

#include "runner_test_support.h"
#include "../format/script_line.h"
#include "../fs/name_rules.h"

namespace {

// Replaces "<N>" in text with the system's text for error N.
std::string WithReasons(std::string text) {
  Win32FileSystem files;
  for (size_t open = 0; (open = text.find('<', open)) != std::string::npos; ++open) {
    const size_t close = text.find('>', open);
    if (close == std::string::npos) break;
    const std::string inside = text.substr(open + 1, close - open - 1);
    if (inside.empty() || inside.find_first_not_of("0123456789") != std::string::npos) continue;
    text.replace(open, close - open + 1, files.ErrorText(std::stoul(inside)));
  }
  return text;
}

// Each row: the Copy lines (the script's fifth line onwards), what dst holds afterwards, and the problems.
// dst starts with a read-only file, a file that another handle holds open, and a file where a folder is
// wanted.
TEST(RunnerReport, FailuresByLineWithTheSystemsReason) {
  struct Case { const char* name; std::string lines; std::string tree; std::string problems; } cases[] = {
      {"a read-only target stays, stale", "a.htm ro.htm\r\nb.htm\r\n", "b.htm=B|file=F|held.htm=H|ro.htm=old",
       "5: error: cannot copy <dir>src\\a.htm to <dir>dst\\ro.htm: <5>: the file is read-only"},
      {"a target held open stays", "a.htm held.htm\r\n", "file=F|held.htm=H|ro.htm=old",
       "5: error: cannot copy <dir>src\\a.htm to <dir>dst\\held.htm: <32>: the target file is in use by another "
       "program"},
      {"a folder that cannot be made", "b.htm\r\na.htm file/sub/a.htm\r\n", "b.htm=B|file=F|held.htm=H|ro.htm=old",
       "6: error: cannot make folder <dir>dst\\file: <183>|"
       "6: error: cannot copy <dir>src\\a.htm to <dir>dst\\file\\sub\\a.htm: <3>"},
      {"device names as targets, any case, any extension", "a.htm nul\r\na.htm Aux.txt\r\na.htm sub/com1.tar.gz\r\n",
       "file=F|held.htm=H|ro.htm=old",
       "5: error: cannot copy <dir>src\\a.htm to <dir>dst\\nul: names a device, not a file; nothing is written|"
       "6: error: cannot copy <dir>src\\a.htm to <dir>dst\\Aux.txt: names a device, not a file; nothing is written|"
       "7: error: cannot copy <dir>src\\a.htm to <dir>dst\\sub\\com1.tar.gz: names a device, not a file; nothing is "
       "written"},
      {"names like device names are files", "a.htm com10\r\na.htm console.htm\r\na.htm nul_.txt\r\n",
       "com10=A|console.htm=A|file=F|held.htm=H|nul_.txt=A|ro.htm=old", ""},
      // A folder made without its final dots would not be the folder the copy looks in: no folder is made for
      // them. One final dot the system drops both times.
      {"folder names that end in dots", "a.htm dots..\\x.htm\r\na.htm g.../x.htm\r\na.htm one.\\x.htm\r\n",
       "file=F|held.htm=H|one\\x.htm=A|ro.htm=old",
       "5: error: cannot copy <dir>src\\a.htm to <dir>dst\\dots..\\x.htm: " + NameFaultReason(NameFault::kFolderEnd) +
           "|6: error: cannot copy <dir>src\\a.htm to <dir>dst\\g...\\x.htm: " +
           NameFaultReason(NameFault::kFolderEnd)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("b.htm", "B");
    WriteFileBytes(run.dst + "ro.htm", "old");
    SetFileAttributesA((run.dst + "ro.htm").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteFileBytes(run.dst + "held.htm", "H");
    WriteFileBytes(run.dst + "file", "F");
    HANDLE held = CreateFileA((run.dst + "held.htm").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    run.RunWithFolders("[Copy]\r\n" + c.lines);
    CloseHandle(held);
    SetFileAttributesA((run.dst + "ro.htm").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(Tree(run.dst), c.tree);
    EXPECT_EQ(run.Problems(), WithReasons(c.problems));
    EXPECT_EQ(run.outcome.DoneWithFailures(), !c.problems.empty());
  }
}

// A text block named like a device would write to the device and make no file: the run stops, as for any
// text file that cannot be made, and what came before stays.
TEST(RunnerReport, ATextBlockNamedLikeADeviceStopsTheRun) {
  for (const char* name : {"aux.txt", "NUL", "lpt1.htm", "notes/con.txt"}) {
    SCOPED_TRACE(name);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.RunWithFolders(std::string("[Copy]\r\na.htm\r\n[TextBegin]") + name + "\r\nx\r\n[TextEnd]\r\n");
    EXPECT_EQ(run.error, "Cannot create file " + run.dst + TextBlockFileName(std::string("[TextBegin]") + name) +
                             ": names a device, not a file; nothing is written");
    EXPECT_EQ(Tree(run.dst), "a.htm=A");
  }
}

TEST(RunnerReport, WarningBoxTextListsTwentyThenCounts) {
  ScriptRun run;
  run.Source("a.htm", "A");
  std::string lines = "[Copy]\r\na.htm\r\n";
  for (int i = 0; i < 23; ++i) lines += "missing" + std::to_string(i) + ".htm\r\n";
  lines += "*.none\r\n";
  run.RunWithFolders(lines);
  const std::string text = RunWarningText(run.outcome.report);
  EXPECT_EQ(text.substr(0, text.find('\n')), "The run reached its end, but 23 files or folders could not be made:");
  EXPECT_NE(text.find("\nline 6: missing0.htm: not found\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nline 25: missing19.htm: not found\nand 3 more\n" + std::string(kCheckHint)), std::string::npos)
      << text;
  EXPECT_EQ(text.find("*.none"), std::string::npos) << "warnings are not listed beside failures";
  EXPECT_TRUE(text.size() < 1024) << text.size();
}

TEST(RunnerReport, WarningBoxTextForARunThatDidNothingOrAllItWasAsked) {
  ScriptRun run;
  run.Source("a.htm", "A");
  run.Run("[Setup]\nSource=" + run.src + "\n[Copy]\na.htm\n");  // LF line ends: one ignored line
  EXPECT_EQ(RunWarningText(run.outcome.report),
            "The run reached its end, but nothing was copied or written:\n"
            "line 1: the script did nothing: no line copied or wrote a file (lines end in CR or CR LF, and headers "
            "such as [Copy] stand alone on their line, spelt exactly)\n"
            "lumarixc --check SCRIPT explains the script line by line, with a fix for each trap.");
  // A warning of line 5 and the whole script's of line 1, listed by their lines, with the hint given.
  run.RunWithFolders("[Copy]\r\n*.none\r\n");
  EXPECT_EQ(RunWarningText(run.outcome.report, 20, CheckHint("\"C:\\Lumarix\\lumarixc.exe\" --check \"s.lumarix\"")),
            "The run reached its end, but nothing was copied or written:\n"
            "line 1: the script did nothing: no line copied or wrote a file (lines end in CR or CR LF, and headers "
            "such as [Copy] stand alone on their line, spelt exactly)\n"
            "line 5: no file matches " + run.src + "*.none\n"
            "\"C:\\Lumarix\\lumarixc.exe\" --check \"s.lumarix\" explains the script line by line, with a fix for "
            "each trap.");
  run.RunWithFolders("[Copy]\r\na.htm\r\n*.none\r\n");
  EXPECT_EQ(run.outcome.report.Warnings(), 1u);
  EXPECT_EQ(RunWarningText(run.outcome.report), "") << "warnings alone beside work done need no box";
}

}  // namespace
