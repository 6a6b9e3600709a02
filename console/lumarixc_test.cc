// Runs the real lumarixc.exe (next to this test) on real folders and checks its fixed contract: status
// lines on standard output, the error line on standard error, exit codes 0, 1 and 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "child_process.h"

namespace {

using Result = ChildResult;

// Runs lumarixc.exe, which lies beside this test, with the arguments in folder cwd.
Result RunConsole(const std::vector<std::string>& args, const std::string& cwd) {
  Result result = RunChild(TestBinFolder() + "lumarixc.exe", args, cwd);
  EXPECT_NE(result.exit_code, 0xFFFFFFFFu) << result.err;
  return result;
}

// A work folder with a small source tree and a place for scripts.
struct Work {
  ScopedTempDir dir;
  std::string src = dir / "src\\";
  std::string dst = dir / "dst\\";
  Work() {
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA((src + "img").c_str(), nullptr);
    WriteFileBytes(src + "a.htm", "A");
    WriteFileBytes(src + "caf\xE9.htm", "C");
    WriteFileBytes(src + "img\\logo.gif", "G");
  }
  std::string Script(const std::string& body) {
    WriteFileBytes(dir / "s.lumarix", "[Setup]\r\nSource=" + src + "\r\nexplorer=yes\r\n" + body);
    return dir / "s.lumarix";
  }
};

TEST(Lumarixc, PrintsEachStatusAndEndsWithZero) {
  Work work;
  std::string script = work.Script("Destination=" + work.dst +
                                   "\r\n[Copy]\r\na.htm\r\ncaf\xE9.htm\r\nimg/*.gif pics/\r\n"
                                   "[TextBegin]Notes/R\xE9sum\xE9.txt\r\nline\r\n[TextEnd]\r\n");
  Result r = RunConsole({script}, work.dir.path());
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.out, "Start\r\na.htm\r\ncaf\xE9.htm\r\nlogo.gif\r\nnotes\\resume.txt\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(FileExists(work.dst + "caf\xE9.htm"));
  EXPECT_EQ(ReadFileBytes(work.dst + "notes\\resume.txt"), "line\r\n");
}

TEST(Lumarixc, FolderArgumentIsTheFallbackDestination) {
  struct Case { const char* name; std::string folder; std::string where; } cases[] = {
      {"absolute, with a trailing backslash", "<dir>fallback\\", "<dir>fallback\\"},
      {"relative to the current folder, folders missing", "out/site", "<dir>out\\site\\"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Work work;
    for (std::string* text : {&c.folder, &c.where})
      if (text->rfind("<dir>", 0) == 0) text->replace(0, 5, work.dir.path());
    Result r = RunConsole({work.Script("[Copy]\r\na.htm\r\n"), c.folder}, work.dir.path());
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(r.out, "Start\r\na.htm\r\n");
    EXPECT_EQ(ReadFileBytes(c.where + "a.htm"), "A");
  }
}

TEST(Lumarixc, ErrorGoesToStandardErrorWithExitOne) {
  struct Case { const char* name; std::string body; std::string out; std::string err; } cases[] = {
      {"full stop added", "[TextBegin]\r\nx\r\n[TextEnd]\r\n", "Start\r\na.htm\r\n",
       "Cannot create file <dst>.\r\n"},
      {"no full stop after a hyphen", "[TextBegin]sub-\r\nx\r\n[TextEnd]\r\n", "Start\r\na.htm\r\nsub-\r\n",
       "Cannot create file <dst>sub-\r\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Work work;
    CreateDirectoryA(work.dst.c_str(), nullptr);
    CreateDirectoryA((work.dst + "sub-").c_str(), nullptr);
    std::string script = work.Script("Destination=" + work.dst + "\r\n[Copy]\r\na.htm\r\n" + c.body +
                                     "[Copy]\r\nimg/logo.gif\r\n");
    Result r = RunConsole({script}, work.dir.path());
    c.err.replace(c.err.find("<dst>"), 5, work.dst);
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(ReadFileBytes(work.dst + "a.htm"), "A");  // made before the error: stays
    EXPECT_FALSE(FileExists(work.dst + "img\\logo.gif"));
  }
}

// Failures and warnings go to standard error by script line when the run ends, after every status line;
// a failure makes the exit code 3, a warning alone does not; on a stop, the stop's message comes last.
TEST(Lumarixc, FailuresAndWarningsByLineWithExitThree) {
  struct Case { const char* name; std::string body; DWORD exit_code; std::string out, err; } cases[] = {
      {"a missing file and a pattern that matches nothing", "[Copy]\r\nmissing.htm\r\na.htm\r\n*.none\r\n", 3,
       "Start\r\na.htm\r\n",
       "<s>(6): error: cannot copy <src>missing.htm to <dst>missing.htm: not found\r\n"
       "<s>(8): warning: no file matches <src>*.none\r\n"},
      {"a warning alone", "[Copy]\r\na.htm\r\nimg/*.png\r\n", 0, "Start\r\na.htm\r\n",
       "<s>(7): warning: no file matches <src>img\\*.png\r\n"},
      {"a folder as a source, then a stop", "[Copy]\r\nimg\r\n[TextBegin]nul.txt\r\nx\r\n[TextEnd]\r\n", 1,
       "Start\r\nnul.txt\r\n",
       "<s>(6): error: cannot copy <src>img to <dst>img: is a folder; a Copy line copies files\r\n"
       "Cannot create file <dst>nul.txt.\r\n"},
      {"nothing to do", "[copy]\r\na.htm\r\n", 0, "Start\r\n",
       "<s>(1): warning: the script did nothing: no line copied or wrote a file (lines end in CR or CR LF, and "
       "headers such as [Copy] stand alone on their line, spelt exactly)\r\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Work work;
    std::string script = work.Script("Destination=" + work.dst + "\r\n" + c.body);
    Result r = RunConsole({script}, work.dir.path());
    for (auto [mark, text] : {std::pair<std::string, std::string>{"<s>", script}, {"<src>", work.src}, {"<dst>", work.dst}})
      for (size_t at; (at = c.err.find(mark)) != std::string::npos;) c.err.replace(at, mark.size(), text);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// Found names the code page lacks are copied all the same, and show as "?" in the status lines and in the
// error lines, as the code page's system conversion gives them; the code page's own characters byte for byte.
TEST(Lumarixc, NamesShowInTheCodePage) {
  Work work;
  const std::wstring src(work.src.begin(), work.src.end()), dst(work.dst.begin(), work.dst.end());
  CreateDirectoryW((src + L"jp").c_str(), nullptr);
  for (const wchar_t* name : {L"jp\\\x65E5\x672C.htm", L"jp\\\x0142\x00F3" L"d\x017A.htm"}) {  // 日本, łódź
    HANDLE h = CreateFileW((src + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  // A folder in the way of łódź.htm makes its copy fail.
  CreateDirectoryW(dst.c_str(), nullptr);
  CreateDirectoryW((dst + L"jp").c_str(), nullptr);
  CreateDirectoryW((dst + L"jp\\\x0142\x00F3" L"d\x017A.htm").c_str(), nullptr);
  std::string script = work.Script("Destination=" + work.dst + "\r\n[Copy]\r\njp/*.htm\r\n");
  Result r = RunConsole({script}, work.dir.path());
  EXPECT_EQ(r.exit_code, 3u);
  std::vector<std::string> out;
  for (size_t at = 0, end; (end = r.out.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(r.out.substr(at, end - at));
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<std::string>{"??.htm", "?\xF3" "d?.htm", "Start"}));
  EXPECT_EQ(r.err, script + "(6): error: cannot copy " + work.src + "jp\\?\xF3" "d?.htm to " + work.dst +
                       "jp\\?\xF3" "d?.htm: Access denied\r\n");
  EXPECT_NE(GetFileAttributesW((dst + L"jp\\\x65E5\x672C.htm").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Lumarixc, ScriptPathTakenAsGiven) {
  Work work;
  work.Script("[Copy]\r\na.htm\r\n");
  struct Case { std::string script; const char* err; } cases[] = {
      {work.dir / "missing.lumarix", "File not found.\r\n"},
      {"", "File not found.\r\n"},
      {"no folder\\s.lumarix", "Invalid filename.\r\n"},
      {"*.lumarix", "I/O error 123.\r\n"},     // no wildcard expansion: s.lumarix is not run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Result r = RunConsole({c.script, work.dst}, work.dir.path());
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.out, "Start\r\n");
    EXPECT_EQ(r.err, c.err);
  }
  Result r = RunConsole({"s.lumarix", work.dst}, work.dir.path());  // relative to the current folder
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.out, "Start\r\na.htm\r\n");
}

TEST(Lumarixc, WrongNumberOfArgumentsGivesUsage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"a", "b", "c"}}) {
    SCOPED_TRACE(args.size());
    ScopedTempDir dir;
    Result r = RunConsole(args, dir.path());
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "usage: lumarixc SCRIPT [FOLDER]\r\n");
  }
}

// Copies a folder's files and subfolders (both paths ending in a backslash).
void CopyTree(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((from + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyTree(from + name + "\\", to + name + "\\");
    else CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The example the README runs, on a copy of the examples folder, with its draft page hidden as the
// example's run script does.
TEST(Lumarixc, BundledExample) {
  ScopedTempDir dir;
  CopyTree(LUMARIX_EXAMPLES_DIR "\\", dir / "examples\\");
  ASSERT_TRUE(SetFileAttributesA((dir / "examples\\site\\draft.htm").c_str(), FILE_ATTRIBUTE_HIDDEN));
  Result r = RunConsole({"site.lumarix"}, dir / "examples");
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.substr(0, 7), "Start\r\n");
  EXPECT_EQ(SortedLines(r.out),
            (std::vector<std::string>{"Start", "about.htm", "banner.gif", "banner.gif", "contact.htm", "css\\style.css",
                                      "index.htm", "index.htm", "info\\about.htm", "logo.gif", "logo.gif", "read_me.txt",
                                      "robots.txt"}));
  std::string out = dir / "build\\example-site\\";
  for (const char* file : {"about.htm", "contact.htm", "css\\style.css", "img\\banner.gif", "img\\logo.gif",
                           "index.htm", "info\\about.htm", "pics\\banner.gif", "pics\\logo.gif", "read_me.txt",
                           "robots.txt"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(FileExists(out + file));
  }
  EXPECT_FALSE(FileExists(out + "draft.htm"));  // hidden: the pattern passed it over
  EXPECT_EQ(ReadFileBytes(dir / "build\\example-site\\read_me.txt"),
            "This site was assembled by Lumarix from examples/site.\r\n"
            "  Text lines are written as they stand, leading blanks included.\r\n");
}

}  // namespace
