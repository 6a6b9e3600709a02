// Names of any script and paths of any length on real folders: found by patterns, copied, made and written
// with the wide calls; shown in the code page, reported in UTF-8.
#include <gtest/gtest.h>

#include "../lib/ansi.h"
#include "../lib/wide.h"
#include "runner_test_support.h"

namespace {

// The long form of an absolute UTF-8 path, for the test's own file work at any length.
std::wstring LongForm(const std::string& path) { return L"\\\\?\\" + Utf8ToWide(path); }

void MakeFolderW(const std::string& path) {
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
    CreateDirectoryW(LongForm(path.substr(0, at)).c_str(), nullptr);
  CreateDirectoryW(LongForm(path).c_str(), nullptr);
}

bool WriteW(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

// The file's bytes, or "(missing)".
std::string ReadW(const std::string& path) {
  HANDLE h = CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "(missing)";
  std::string bytes(4096, '\0');
  DWORD got = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(h);
  bytes.resize(got);
  return bytes;
}

// Names in many scripts, written by the test with the wide calls, are all found by "*.htm" and copied
// under their own names; the status line shows each in the code page, the report holds the true name.
TEST(RunnerNames, PatternsFindAndCopyNamesOfEveryScript) {
  struct Case { const char* language; std::string name; std::string shown; } cases[] = {
      {"Polish", "\xC5\x82\xC3\xB3" "d\xC5\xBA.htm", "?\xF3" "d?.htm"},                                     // łódź
      {"Czech", "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.htm", "\x9Elu?ou?k\xFD.htm"},                      // žluťoučký
      {"Greek", "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1.htm", "????.htm"},                                      // αλφα
      {"Cyrillic", "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.htm", "??????.htm"},                 // москва
      {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC.htm", "??.htm"},                                             // 日本
      {"emoji", "\xF0\x9F\x98\x80.htm", Utf8ToAnsi("\xF0\x9F\x98\x80") + ".htm"},  // 😀: "?" on Windows, "??" on Wine
      {"Windows-1252", "caf\xC3\xA9.htm", "caf\xE9.htm"},                                                 // café
  };
  ScriptRun run;
  for (const Case& c : cases) ASSERT_TRUE(WriteW(run.src + c.name, c.language)) << c.language;
  run.RunWithFolders("[Copy]\r\n*.htm\r\n");
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.Problems(), "");
  std::vector<std::string> targets;
  for (const FileRecord& file : run.outcome.report.Files()) targets.push_back(file.target);
  std::vector<std::string> shown = {"Start", ""};
  for (const Case& c : cases) shown.push_back(c.shown);
  EXPECT_EQ(Join(run.host.statuses, true), Join(shown, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(ReadW(run.dst + c.name), c.language);
    EXPECT_NE(std::find(targets.begin(), targets.end(), run.dst + c.name), targets.end());
  }
  EXPECT_EQ(run.outcome.report.FilesCopied(), std::size(cases));
}

// A script's own names (Windows-1252 bytes) name the files of those characters; the report tells of them
// in UTF-8, the status line and the stop message in the script's code page.
TEST(RunnerNames, ScriptNamesInTheCodePage) {
  ScriptRun run;
  ASSERT_TRUE(WriteW(run.src + "caf\xC3\xA9.htm", "C"));
  run.RunWithFolders("[Copy]\r\ncaf\xE9.htm \xE9t\xE9/caf\xE9.htm\r\nm\xE9.htm\r\n[Setup]\r\nDestination=" + run.dst +
                     "\xE9t\xE9\\\r\n[TextBegin]R\xE9sum\xE9.txt\r\nline\r\n[TextEnd]\r\n");
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(ReadW(run.dst + "\xC3\xA9t\xC3\xA9\\caf\xC3\xA9.htm"), "C");
  EXPECT_EQ(ReadW(run.dst + "\xC3\xA9t\xC3\xA9\\resume.txt"), "line\r\n");
  EXPECT_EQ(Join(run.host.statuses), "Start|\xE9t\xE9\\caf\xE9.htm|resume.txt|");
  EXPECT_EQ(run.Problems(), "6: error: cannot copy <dir>src\\m\xC3\xA9.htm to <dir>dst\\m\xC3\xA9.htm: not found");
  ASSERT_EQ(run.outcome.report.Files().size(), 3u);
  EXPECT_EQ(run.outcome.report.Files()[0].target, run.dst + "\xC3\xA9t\xC3\xA9\\caf\xC3\xA9.htm");
  EXPECT_EQ(run.outcome.report.Files()[2].target, run.dst + "\xC3\xA9t\xC3\xA9\\resume.txt");
  EXPECT_EQ(run.outcome.dest_folder, run.dst + "\xE9t\xE9\\");  // the folders stay in the code page

  // A text file that cannot be made stops the run with its path in the code page.
  SetFileAttributesW(LongForm(run.dst + "\xC3\xA9t\xC3\xA9\\resume.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  run.RunWithFolders("[Setup]\r\nDestination=" + run.dst + "\xE9t\xE9\\\r\n[TextBegin]resume.txt\r\nx\r\n[TextEnd]\r\n");
  EXPECT_EQ(run.error, "Cannot create file " + run.dst + "\xE9t\xE9\\resume.txt");
}

// base (ending in a backslash) and folders of "x" below it, to a path of exactly length characters.
std::string FolderOfLength(const std::string& base, size_t length) {
  std::string path = base;
  while (path.size() < length) {
    if (path.back() != '\\') path += '\\';
    const size_t left = length - path.size();
    path += std::string(left <= 100 ? left : left < 102 ? 98 : 100, 'x');
  }
  return path;
}

// Copies, folders, pattern copies and text files at and past the system's limits of 248 characters (a
// folder) and 260 (a file). Wine would take these paths without the long form; that the system gets it is
// shown by the SystemPath tests.
TEST(RunnerNames, PathsOfAnyLength) {
  for (size_t length : {247u, 248u, 259u, 260u, 300u, 1000u}) {
    SCOPED_TRACE(length);
    ScriptRun run;
    run.Source("a.htm", "A");
    const std::string copy = FolderOfLength(run.dst, length - 6) + "\\f.htm";  // a file of length characters
    const std::string folder = FolderOfLength(run.dst + "m\\", length);        // a folder of length characters
    const std::string source = FolderOfLength(run.src, length - 6);           // holds b.htm, of length characters
    const std::string target = FolderOfLength(run.dst + "t\\", length - 6);   // receives b.htm and t.txt
    ASSERT_EQ(copy.size(), length);
    ASSERT_EQ(folder.size(), length);
    MakeFolderW(source);
    ASSERT_TRUE(WriteW(source + "\\b.htm", "B"));
    run.RunWithFolders("[Copy]\r\na.htm " + copy.substr(run.dst.size()) + "\r\na.htm " +
                       folder.substr(run.dst.size()) + "\\a.htm\r\n[Setup]\r\nSource=" + source +
                       "\r\nDestination=" + target + "\r\n[Copy]\r\n*.htm\r\n[TextBegin]t.txt\r\nline\r\n[TextEnd]\r\n");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.Problems(), "");
    EXPECT_EQ(ReadW(copy), "A");
    EXPECT_EQ(ReadW(folder + "\\a.htm"), "A");
    EXPECT_EQ(ReadW(target + "\\b.htm"), "B");
    EXPECT_EQ(ReadW(target + "\\t.txt"), "line\r\n");
    EXPECT_EQ(run.outcome.report.FilesCopied(), 3u);
    EXPECT_EQ(run.outcome.report.TextFilesWritten(), 1u);
  }
}

}  // namespace
