// Runs the real lumarixc.exe (next to this test) on real folders and checks its fixed contract: status
// lines on standard output, the error line on standard error, exit codes 0, 1, 2 and 3; and its options:
// the dry run, the summary, help, version and wrong options. The JSON report is checked by
// report_json_test.sh, with a JSON parser of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console_run.h"
#include "error.h"
#include "lumarix_version.h"
#include "system_text.h"
#include "wide.h"

namespace {

// The stop line of a script that cannot be read: the message a stored tool matches first, then the script as
// named and the system's reason, where it says more than the message.
std::string ScriptStop(const std::string& message, const std::string& script, DWORD code) {
  const std::string reason = SystemText(code);
  std::string text = message + ": " + script;
  if (_stricmp(reason.c_str(), message.c_str()) != 0) text += ": " + reason;
  return ErrorBoxText(text) + "\r\n";
}

using Result = ChildResult;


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
      // The message, the file and the reason (the system's, and the cause where it would mislead alone); a full
      // stop ends the line.
      {"a text block with no name", "[TextBegin]\r\nx\r\n[TextEnd]\r\n", "Start\r\na.htm\r\n",
       "Cannot create file <dst>: the text block names no file.\r\n"},
      {"a text block named as a folder", "[TextBegin]sub-\r\nx\r\n[TextEnd]\r\n", "Start\r\na.htm\r\nsub-\r\n",
       "Cannot create file <dst>sub-: " + SystemText(ERROR_ACCESS_DENIED) + ": a folder of that name is in the way.\r\n"},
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
       "Cannot create file <dst>nul.txt: names a device, not a file; nothing is written.\r\n"},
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

// Failures that no real run can be made to produce, raised by the programs' test hook (lib/test_fault.h)
// once the run has ended, while its status lines still wait in the output buffer.
TEST(Lumarixc, InternalErrorComesAfterTheStatusLinesWithExitSeventy) {
  struct Case { const char* fault; DWORD exit_code; std::string err; bool whole; } cases[] = {
      {"access-violation", 70, "lumarixc: internal error: access violation writing address ", false},
      {"stack-overflow", 70, "lumarixc: internal error: stack overflow at ", false},
      {"exception", 70, "lumarixc: internal error: test fault\r\n", true},
      {"out-of-memory", 1, "Out of memory.\r\n", true},  // an ordinary stop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Work work;
    std::string script = work.Script("Destination=" + work.dst + "\r\n[Copy]\r\na.htm\r\n");
    SetEnvironmentVariableA("LUMARIX_TEST_FAULT", c.fault);
    Result r = RunConsole({script}, work.dir.path());
    SetEnvironmentVariableA("LUMARIX_TEST_FAULT", nullptr);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, "Start\r\na.htm\r\n");
    if (c.whole) {
      EXPECT_EQ(r.err, c.err);
    } else {
      EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
      EXPECT_EQ(r.err.find("\r\n"), r.err.size() - 2) << r.err;  // one line, the code address ending it
    }
    EXPECT_EQ(ReadFileBytes(work.dst + "a.htm"), "A");
  }
}

// Found names the code page lacks are copied all the same, and show as "?" in the status lines and in the
// error lines, as the code page's system conversion gives them; the code page's own characters byte for byte.
// The JSON report keeps them whole.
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
  const std::string report = work.dir / "report.json";
  Result r = RunConsole({"--report", report, script}, work.dir.path());
  EXPECT_EQ(r.exit_code, 3u);
  // The JSON report holds the names as they are, in UTF-8, converted once.
  const std::string json = ReadFileBytes(report);
  EXPECT_NE(json.find("\"name\": \"\xC5\x82\xC3\xB3" "d\xC5\xBA.htm\""), std::string::npos) << json;
  EXPECT_NE(json.find("jp\\\\\xE6\x97\xA5\xE6\x9C\xAC.htm\""), std::string::npos) << json;
  std::vector<std::string> out;
  for (size_t at = 0, end; (end = r.out.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(r.out.substr(at, end - at));
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<std::string>{"??.htm", "?\xF3" "d?.htm", "Start"}));
  EXPECT_EQ(r.err, script + "(6): error: cannot copy " + work.src + "jp\\?\xF3" "d?.htm to " + work.dst +
                       "jp\\?\xF3" "d?.htm: Access denied: a folder of that name is in the way\r\n");
  EXPECT_NE(GetFileAttributesW((dst + L"jp\\\x65E5\x672C.htm").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A folder whose name Windows-1252 lacks ("Łódź Москва"), made with the wide calls, holding a script that
// copies one file and misses another. Paths are UTF-8.
struct WideFolder {
  Work work;
  std::string folder = work.dir / "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\\";
  std::string script = folder + "s.lumarix";
  std::string utf8_script = folder + "u.lumarix";  // the same, saved as UTF-8, and one more name
  // The script's path in the code page, as the lines of a script read in the code page name it.
  std::string shown = work.dir / "?\xF3" "d? ??????\\s.lumarix";
  WideFolder() {
    CreateDirectoryW(WideOf(folder).c_str(), nullptr);
    WriteFileBytesUtf8(script, "[Setup]\r\nSource=" + work.src + "\r\nDestination=" + work.dst +
                                   "\r\n[Copy]\r\na.htm\r\nmissing.htm\r\ncaf\xE9.htm\r\n");
    WriteFileBytesUtf8(work.src + "\xC5\x82\xC3\xB3" "d\xC5\xBA.htm", "L");  // łódź.htm
    WriteFileBytesUtf8(utf8_script, "[Setup]\r\nSource=" + work.src + "\r\nDestination=" + work.dst +
                                        "\r\n[Copy]\r\na.htm\r\nmissing.htm\r\ncaf\xC3\xA9.htm\r\n"
                                        "\xC5\x82\xC3\xB3" "d\xC5\xBA.htm\r\n");
  }
};

// The arguments are read wide: a script in a folder that the code page cannot name is run, checked and
// reported on. Its lines on a pipe are in the script's reading, the code page: the path shows its "?".
TEST(Lumarixc, AScriptPathOutsideTheCodePage) {
  WideFolder w;
  const std::string missing = "error: cannot copy " + w.work.src + "missing.htm to " + w.work.dst +
                              "missing.htm: not found\r\n";
  struct Case { const char* name; std::vector<std::string> args; DWORD exit_code; std::string out, err; } cases[] = {
      {"run", {w.script}, 3, "Start\r\na.htm\r\ncaf\xE9.htm\r\n", w.shown + "(6): " + missing},
      {"with a report in the same folder", {"--report", w.folder + "r.json", w.script}, 3,
       "Start\r\na.htm\r\ncaf\xE9.htm\r\n", w.shown + "(6): " + missing},
      {"checked", {"--check", w.script}, 4,
       w.shown + "(1): note: the script is read as Windows-1252: its bytes outside ASCII (first on line 7) are not "
                 "UTF-8 text - nothing to do if it was saved as ANSI; to write names Windows-1252 lacks, save it as "
                 "UTF-8\r\n" +
           w.shown + "(6): error: missing.htm does not exist in " + w.work.src +
           " - correct the name or the Source folder, or add the file\r\n" + w.shown +
           ": 1 error, 0 warnings, 1 note\r\n",
       ""},
      // A script read as UTF-8 speaks UTF-8 on a pipe: its names and its own path whole.
      {"a UTF-8 script", {w.utf8_script}, 3, "Start\r\na.htm\r\ncaf\xC3\xA9.htm\r\n\xC5\x82\xC3\xB3" "d\xC5\xBA.htm\r\n",
       w.utf8_script + "(6): " + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = RunConsole(c.args, w.work.dir.path(), ArgumentText::kUtf8);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(ReadFileBytes(w.work.dst + "caf\xE9.htm"), "C");
  EXPECT_EQ(ReadFileBytesUtf8(w.work.dst + "\xC5\x82\xC3\xB3" "d\xC5\xBA.htm"), "L");
  EXPECT_NE(GetFileAttributesW(WideOf(w.folder + "r.json").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Standard output and error on a console window: every character shows as written, the script's path too,
// whatever the console's code page (WriteConsoleW).
TEST(Lumarixc, AConsoleWindowShowsEveryCharacter) {
  WideFolder w;
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  FileHandle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(console);
  CONSOLE_SCREEN_BUFFER_INFO before{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(console.get(), &before));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = console.get();
  std::wstring command = WideOf(CommandLineOf(TestBinFolder() + "lumarixc.exe", {w.script}));
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             WideOf(w.work.dir.path()).c_str(), &startup, &process));
  KernelHandle child(process.hProcess), thread(process.hThread);
  WaitForSingleObject(child.get(), INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(child.get(), &exit_code);
  EXPECT_EQ(exit_code, 3u);
  // The rows written, one after another: a line longer than a row goes on in the next.
  CONSOLE_SCREEN_BUFFER_INFO after{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(console.get(), &after));
  const SHORT width = after.dwSize.X;
  std::wstring shown;
  for (SHORT row = before.dwCursorPosition.Y; row <= after.dwCursorPosition.Y; ++row) {
    std::wstring cells(static_cast<size_t>(width), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console.get(), cells.data(), static_cast<DWORD>(width), {0, row}, &read);
    shown += cells.substr(0, read);
  }
  for (const std::string& line : {std::string("Start"), std::string("caf\xC3\xA9.htm"),
                                  w.script + "(6): error: cannot copy " + w.work.src + "missing.htm"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(shown.find(WideOf(line)), std::wstring::npos) << WideToUtf8(shown);
  }
  console.Reset();
  FreeConsole();
}

TEST(Lumarixc, ScriptPathTakenAsGiven) {
  Work work;
  work.Script("[Copy]\r\na.htm\r\n");
  auto stop = ScriptStop;
  struct Case { std::string script; std::string err; } cases[] = {
      {work.dir / "missing.lumarix", stop("File not found", work.dir / "missing.lumarix", ERROR_FILE_NOT_FOUND)},
      {"", "File not found.\r\n"},
      {"no folder\\s.lumarix", stop("Invalid filename", "no folder\\s.lumarix", ERROR_PATH_NOT_FOUND)},
      // no wildcard expansion: s.lumarix is not run
      {"*.lumarix", stop("I/O error 123", "*.lumarix", ERROR_INVALID_NAME)},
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

// Wrong arguments name what is wrong, give the usage line, and exit with 2 before anything runs.
TEST(Lumarixc, WrongArgumentsGiveUsage) {
  struct Case { std::vector<std::string> args; const char* why; } cases[] = {
      {{}, "no SCRIPT"},
      {{"a", "b", "c"}, "too many arguments"},
      {{"--bogus", "s.lumarix"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"s.lumarix", "-n"}, "option -n after SCRIPT; options go before it"},
      {{"--report"}, "option --report needs FILE"},
      {{"--report=", "s.lumarix"}, "option --report needs FILE"},
      {{"--summary=yes", "s.lumarix"}, "option --summary takes no value"},
      {{"--no-progress=no", "s.lumarix"}, "option --no-progress takes no value"},
      {{"s.lumarix", "--no-progress"}, "option --no-progress after SCRIPT; options go before it"},
      {{"--check", "--report", "r.json", "s.lumarix"}, "--check runs nothing; it takes no --report"},
      {{"--check", "-n", "s.lumarix"}, "--check runs nothing; it takes no --dry-run"},
      {{"--summary", "--check", "s.lumarix"}, "--check runs nothing; it takes no --summary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ScopedTempDir dir;
    WriteFileBytes(dir / "s.lumarix", "[Setup]\r\n");
    Result r = RunConsole(c.args, dir.path());
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("lumarixc: ") + c.why + "\r\nusage: lumarixc [OPTIONS] SCRIPT [FOLDER]\r\n");
  }
}

// The report never replaces the script or a file of the run. A report path that names the script (by any
// spelling) or a device is wrong arguments, refused before anything runs; one that names a source or target
// of the run is found during the run: the run's files stay as the run left them, the report is not written,
// and it says so. A report that cannot be written turns a clean run's 0 into 1 and keeps a 3.
TEST(Lumarixc, TheReportNeverReplacesTheScriptOrAFileOfTheRun) {
  Work work;
  const std::string body = "[Setup]\r\nDestination=" + work.dst + "\r\n[Copy]\r\na.htm\r\n";
  const std::string script = work.Script(body);
  const std::string script_bytes = ReadFileBytes(script);
  char short_path[MAX_PATH];
  const DWORD short_length = GetShortPathNameA(script.c_str(), short_path, MAX_PATH);
  const std::string dir_name = work.dir.path().substr(work.dir.path().find_last_of('\\', work.dir.path().size() - 2) + 1);
  const std::string usage = "\r\nusage: lumarixc [OPTIONS] SCRIPT [FOLDER]\r\n";
  struct Case {
    std::vector<std::string> args;
    DWORD exit_code;
    std::string err;  // "" for the run's own lines
  } cases[] = {
      {{"--report", "s.lumarix", "s.lumarix"}, 2,
       "lumarixc: --report s.lumarix names the script itself; name another file" + usage},
      {{"-n", "--report", ".\\S.LUMARIX", "s.lumarix"}, 2,
       "lumarixc: --report .\\S.LUMARIX names the script itself; name another file" + usage},
      {{"--report=..\\" + dir_name + "s.lumarix", "s.lumarix"}, 2,
       "lumarixc: --report ..\\" + dir_name + "s.lumarix names the script itself; name another file" + usage},
      {{"--report", std::string(short_path, short_length), script}, 2,
       "lumarixc: --report " + std::string(short_path, short_length) + " names the script itself; name another file" +
           usage},
      {{"--report", "aux.json", "s.lumarix"}, 2,
       "lumarixc: --report aux.json names a device, which keeps no file; name a file" + usage},
      {{"--report", "NUL", "s.lumarix"}, 2, "lumarixc: --report NUL names a device, which keeps no file; name a file" + usage},
      {{"--report", "CONOUT$", "s.lumarix"}, 2,
       "lumarixc: --report CONOUT$ names a device, which keeps no file; name a file" + usage},
      {{"--report", "dst\\A.HTM", "s.lumarix"}, 1,
       "lumarixc: the report: not written: dst\\A.HTM is the target of line 7 (" + work.dst + "a.htm)\r\n"},
      {{"--report", "src\\a.htm", "s.lumarix"}, 1,
       "lumarixc: the report: not written: src\\a.htm is a source of line 7 (" + work.src + "a.htm)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    ScopedTempDir::RemoveTree(work.dst);
    Result r = RunConsole(c.args, work.dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(ReadFileBytes(script), script_bytes) << "the script is unchanged";
    EXPECT_EQ(ReadFileBytes(work.src + "a.htm"), "A") << "the source is unchanged";
    if (c.exit_code == 2) {
      EXPECT_EQ(r.out, "") << "nothing ran";
      EXPECT_FALSE(FileExists(work.dst + "a.htm"));
    } else {
      EXPECT_EQ(ReadFileBytes(work.dst + "a.htm"), "A") << "the run's file stays as the run made it";
    }
  }
  ASSERT_GT(short_length, 0u);

  // A run done with a failure keeps its 3 when the report cannot be written either.
  work.Script(body + "missing.htm\r\n");
  Result r = RunConsole({"--report", "no folder\\r.json", "s.lumarix"}, work.dir.path());
  EXPECT_EQ(r.exit_code, 3u);
  EXPECT_NE(r.err.find("lumarixc: the report: Cannot create file no folder\\r.json: " + SystemText(ERROR_PATH_NOT_FOUND) +
                       ".\r\n"),
            std::string::npos)
      << r.err;
}

TEST(Lumarixc, HelpAndVersion) {
  ScopedTempDir dir;
  Result help = RunConsole({"--help"}, dir.path());
  EXPECT_EQ(help.exit_code, 0u);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("usage: lumarixc [OPTIONS] SCRIPT [FOLDER]\r\n", 0), 0u) << help.out;
  for (const char* part : {"-n, --dry-run", "--report FILE", "--summary", "\r\n  --no-progress       no live line",
                           "--help", "--version", "Exit codes:",
                           "  0   done", "  1   stopped", "  2   wrong arguments", "  3   done, but", "  70  internal"}) {
    SCOPED_TRACE(part);
    EXPECT_NE(help.out.find(part), std::string::npos) << help.out;
  }
  // Any order, and without a script; from a copy in a folder whose name the code page lacks too
  // (...\Программы\Lumarix\), whose file the version is read from.
  const std::string elsewhere = dir / "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B\\";
  ASSERT_TRUE(CreateDirectoryW(WideOf(elsewhere).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(WideOf(elsewhere + "Lumarix").c_str(), nullptr));
  const std::string copy = elsewhere + "Lumarix\\lumarixc.exe";
  ASSERT_TRUE(CopyFileW(WideOf(TestBinFolder() + "lumarixc.exe").c_str(), WideOf(copy).c_str(), FALSE));
  for (const std::string& program : {TestBinFolder() + "lumarixc.exe", copy}) {
    SCOPED_TRACE(program);
    Result version = RunChild(program, {"--summary", "--version"}, dir.path(), {}, ArgumentText::kUtf8);
    EXPECT_EQ(version.exit_code, 0u) << version.err;
    EXPECT_EQ(version.out, "lumarixc (Lumarix) " LUMARIX_VERSION_TEXT "\r\n");
  }
}

// Adds every file under folder (ending in a backslash) as "path=content", and every folder as "path\".
void AddListing(const std::string& folder, const std::string& prefix, std::vector<std::string>& rows) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      rows.push_back(prefix + name + "\\");
      AddListing(folder, prefix + name + "\\", rows);
    } else {
      rows.push_back(prefix + name + "=" + ReadFileBytes(folder + prefix + name));
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// The listing of a folder's tree, sorted, one entry a line.
std::string Listing(const std::string& folder) {
  std::vector<std::string> rows;
  AddListing(folder, "", rows);
  std::sort(rows.begin(), rows.end());
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// The tree under folder (UTF-8, ending in a backslash), read wide, sorted; the files and folders of
// `leave_out` (names at the top) are not listed.
std::vector<std::string> WideListing(const std::string& folder, const std::vector<std::string>& leave_out = {}) {
  std::vector<std::string> rows, kept;
  AddWideListing(WideOf(folder), L"", rows);
  for (const std::string& row : rows) {
    const std::string top = row.substr(0, row.find_first_of("\\="));
    if (std::find(leave_out.begin(), leave_out.end(), top) == leave_out.end()) kept.push_back(row);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

// FOLDER is UTF-8 whatever the script's reading: a script that names no Destination puts its files into
// the folder named, a name of the code page or one outside it, and its dry run names the folders as the
// run makes them.
TEST(Lumarixc, FolderOutsideAsciiIsTheFolderNamedInEveryReading) {
  struct Folder { const char* name; std::string utf8, code_page; } folders[] = {
      {"inside the code page", "Jos\xC3\xA9", "Jos\xE9"},                         // José
      {"outside the code page", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "?\xF3" "d?"},  // Łódź
  };
  struct Reading { const char* name; std::string mark, cafe; bool utf8; } readings[] = {
      {"a script read in the code page", "", "caf\xE9", false},
      {"a UTF-8 script with the byte-order mark", "\xEF\xBB\xBF", "caf\xC3\xA9", true},
      {"a UTF-8 script without it", "", "caf\xC3\xA9", true},
  };
  for (const Folder& f : folders) {
    for (const Reading& r : readings) {
      SCOPED_TRACE(std::string(f.name) + ", " + r.name);
      Work work;
      const std::string script = work.dir / "s.lumarix";
      ASSERT_TRUE(WriteFileBytes(script, r.mark + "[Setup]\r\nSource=" + work.src + "\r\n[Copy]\r\na.htm\r\n" +
                                             r.cafe + ".htm\r\n"));
      const std::string top = work.dir / f.utf8, folder = top + "\\site\\";
      // UTF-8 text as a pipe shows it after a script of this reading.
      auto shown = [&](std::string text) {
        if (r.utf8) return text;
        for (auto [from, to] : {std::pair<std::string, std::string>{f.utf8, f.code_page}, {"caf\xC3\xA9", "caf\xE9"}})
          for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
        return text;
      };
      const std::string s = script + "(";
      Result plan = RunConsole({"-n", script, folder}, work.dir.path(), ArgumentText::kUtf8);
      EXPECT_EQ(plan.exit_code, 0u) << plan.err;
      EXPECT_EQ(plan.out, shown(s + "4): make folder " + top + "\r\n" + s + "4): make folder " + top + "\\site\r\n" +
                                s + "4): copy " + work.src + "a.htm -> " + folder + "a.htm\r\n" + s + "5): copy " +
                                work.src + "caf\xC3\xA9.htm -> " + folder + "caf\xC3\xA9.htm\r\n"));
      EXPECT_EQ(WideListing(work.dir.path(), {"src", "s.lumarix"}), std::vector<std::string>{}) << "the dry run made nothing";

      Result run = RunConsole({script, folder}, work.dir.path(), ArgumentText::kUtf8);
      EXPECT_EQ(run.exit_code, 0u) << run.err;
      EXPECT_EQ(run.out, shown("Start\r\na.htm\r\ncaf\xC3\xA9.htm\r\n"));
      EXPECT_EQ(WideListing(work.dir.path(), {"src", "s.lumarix"}),
                (std::vector<std::string>{f.utf8 + "\\", f.utf8 + "\\site\\", f.utf8 + "\\site\\a.htm=A",
                                          f.utf8 + "\\site\\caf\xC3\xA9.htm=C"}));
    }
  }
}

// A Destination relative to the current folder is made there, however short the name of its first folder;
// the dry run lists the folders that the run then makes.
TEST(Lumarixc, ShortRelativeDestinationsAreMade) {
  struct Case { const char* destination; std::vector<std::string> made; std::string target; } cases[] = {
      {"ex", {"ex", "ex\\sub"}, "ex\\sub\\a.htm"},
      {"ab", {"ab", "ab\\sub"}, "ab\\sub\\a.htm"},
      {"q/r", {"q", "q\\r", "q\\r\\sub"}, "q\\r\\sub\\a.htm"},
      {"x", {"x", "x\\sub"}, "x\\sub\\a.htm"},
      {"abc", {"abc", "abc\\sub"}, "abc\\sub\\a.htm"},
      {".\\e", {".\\e", ".\\e\\sub"}, ".\\e\\sub\\a.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    Work work;
    const std::string script = work.Script(std::string("Destination=") + c.destination + "\r\n[Copy]\r\na.htm sub/a.htm\r\n");
    std::string planned, listed;
    for (const std::string& folder : c.made) {
      planned += script + "(6): make folder " + folder + "\r\n";
      listed += (folder.rfind(".\\", 0) == 0 ? folder.substr(2) : folder) + "\\\n";
    }
    Result plan = RunConsole({"-n", script}, work.dir.path());
    EXPECT_EQ(plan.exit_code, 0u) << plan.err;
    EXPECT_EQ(plan.out, planned + script + "(6): copy " + work.src + "a.htm -> " + c.target + "\r\n");
    Result run = RunConsole({script}, work.dir.path());
    EXPECT_EQ(run.exit_code, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    std::string made;
    for (const std::string& row : WideListing(work.dir.path(), {"src", "s.lumarix"})) made += row + "\n";
    const std::string target = c.target.rfind(".\\", 0) == 0 ? c.target.substr(2) : c.target;
    EXPECT_EQ(made, listed + target + "=A\n");
  }
}

// The dry run changes nothing, lists each folder, copy and text file by line (a folder or file it planned
// counts for the lines after it), reports what would fail as the run does, and the real run then makes
// exactly the files it listed.
TEST(Lumarixc, DryRunChangesNothingAndListsWhatTheRunThenDoes) {
  Work work;
  const std::string body = "Destination=" + work.dst +
                           "\r\n[Copy]\r\na.htm\r\ncaf\xE9.htm\r\nimg/*.gif pics/\r\nmissing.htm\r\n"
                           "[TextBegin]Notes/R\xE9sum\xE9.txt\r\nline\r\n[TextEnd]\r\n"
                           "[Setup]\r\nSource=" + work.dst + "\r\n[Copy]\r\na.htm again/a.htm\r\n";
  const std::string script = work.Script(body);
  const std::string before = Listing(work.dir / "");
  Result plan = RunConsole({"--dry-run", script}, work.dir.path());
  EXPECT_EQ(Listing(work.dir / ""), before);
  const std::string s = script, src = work.src, dst = work.dst;
  EXPECT_EQ(plan.out, s + "(6): make folder " + dst.substr(0, dst.size() - 1) + "\r\n" +
                          s + "(6): copy " + src + "a.htm -> " + dst + "a.htm\r\n" +
                          s + "(7): copy " + src + "caf\xE9.htm -> " + dst + "caf\xE9.htm\r\n" +
                          s + "(8): make folder " + dst + "pics\r\n" +
                          s + "(8): copy " + src + "img\\logo.gif -> " + dst + "pics\\logo.gif\r\n" +
                          s + "(10): make folder " + dst + "notes\r\n" +
                          s + "(10): write " + dst + "notes\\resume.txt (1 line, 6 bytes)\r\n" +
                          s + "(16): make folder " + dst + "again\r\n" +
                          s + "(16): copy " + dst + "a.htm -> " + dst + "again\\a.htm\r\n");
  EXPECT_EQ(plan.err, s + "(9): error: cannot copy " + src + "missing.htm to " + dst + "missing.htm: not found\r\n");
  EXPECT_EQ(plan.exit_code, 3u);

  Result run = RunConsole({script}, work.dir.path());
  EXPECT_EQ(run.exit_code, 3u);
  EXPECT_EQ(run.err, plan.err);
  EXPECT_EQ(Listing(work.dst), "a.htm=A\nagain\\\nagain\\a.htm=A\ncaf\xE9.htm=C\nnotes\\\nnotes\\resume.txt=line\r\n\n"
                               "pics\\\npics\\logo.gif=G\n");
}

// With the Setup value "update", a second run leaves the files that have not changed: its dry run lists them
// as up to date beside the copy of the one that changed, and --summary counts them.
TEST(Lumarixc, DryRunAndSummaryShowFilesLeftUpToDate) {
  Work work;
  const std::string script =
      work.Script("Destination=" + work.dst + "\r\nupdate=yes\r\n[Copy]\r\na.htm\r\nimg/*.gif pics/\r\ncaf\xE9.htm\r\n");
  ASSERT_EQ(RunConsole({script}, work.dir.path()).exit_code, 0u);
  ASSERT_TRUE(WriteFileBytes(work.src + "caf\xE9.htm", "CC"));  // changed in size

  Result plan = RunConsole({"-n", "--summary", script}, work.dir.path());
  const std::string s = script, src = work.src, dst = work.dst;
  EXPECT_EQ(plan.out, s + "(7): up to date " + src + "a.htm -> " + dst + "a.htm\r\n" +
                          s + "(8): up to date " + src + "img\\logo.gif -> " + dst + "pics\\logo.gif\r\n" +
                          s + "(9): copy " + src + "caf\xE9.htm -> " + dst + "caf\xE9.htm\r\n");
  const std::string planned = "dry run: 1 file to copy, 0 text files to write, 2 up to date, 2 bytes, 0 failures, ";
  EXPECT_EQ(plan.err.substr(0, planned.size()), planned) << plan.err;
  EXPECT_EQ(ReadFileBytes(work.dst + "caf\xE9.htm"), "C");

  Result run = RunConsole({"--summary", script}, work.dir.path());
  EXPECT_EQ(run.exit_code, 0u);
  const std::string done = "1 file copied, 0 text files, 2 up to date, 2 bytes, 0 failures, ";
  EXPECT_EQ(run.err.substr(0, done.size()), done) << run.err;
  EXPECT_EQ(ReadFileBytes(work.dst + "caf\xE9.htm"), "CC");
}

// A tree line and the Setup value "exclude": the dry run lists each folder made, each copy and each entry
// left out (a folder with its trailing backslash, not entered); --summary counts what was left out; the run
// then makes exactly that, with no folder for what was left out.
TEST(Lumarixc, DryRunAndSummaryShowATreeAndWhatExcludeLeavesOut) {
  Work work;
  CreateDirectoryA((work.src + "img\\sub").c_str(), nullptr);
  CreateDirectoryA((work.src + "img\\drafts").c_str(), nullptr);
  WriteFileBytes(work.src + "img\\sub\\b.gif", "B");
  WriteFileBytes(work.src + "img\\x.psd", "X");
  WriteFileBytes(work.src + "img\\drafts\\d.gif", "D");
  const std::string script =
      work.Script("Destination=" + work.dst + "\r\nexclude=*.psd;drafts/\r\n[Copy]\r\nimg/** out/\r\n");
  Result plan = RunConsole({"-n", "--summary", script}, work.dir.path());
  EXPECT_EQ(plan.exit_code, 0u) << plan.err;
  const std::string s = script + "(7): ", src = work.src, dst = work.dst;
  // Sorted: the system decides the order of the entries of one folder.
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = plan.out.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(plan.out.substr(at, end - at));
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       s + "copy " + src + "img\\logo.gif -> " + dst + "out\\logo.gif",
                       s + "copy " + src + "img\\sub\\b.gif -> " + dst + "out\\sub\\b.gif",
                       s + "exclude " + src + "img\\drafts\\",
                       s + "exclude " + src + "img\\x.psd",
                       s + "make folder " + dst.substr(0, dst.size() - 1),
                       s + "make folder " + dst + "out",
                       s + "make folder " + dst + "out\\sub",
                   }));
  const std::string planned = "dry run: 2 files to copy, 0 text files to write, 2 excluded, 2 bytes, 0 failures, ";
  EXPECT_EQ(plan.err.substr(0, planned.size()), planned) << plan.err;

  Result run = RunConsole({"--summary", script}, work.dir.path());
  EXPECT_EQ(run.exit_code, 0u);
  const std::string done = "2 files copied, 0 text files, 2 excluded, 2 bytes, 0 failures, ";
  EXPECT_EQ(run.err.substr(0, done.size()), done) << run.err;
  EXPECT_EQ(Listing(work.dst), "out\\\nout\\logo.gif=G\nout\\sub\\\nout\\sub\\b.gif=B\n");
}

// A dry run stops where the run would: a text file that cannot be made.
TEST(Lumarixc, DryRunStopsWhereTheRunWould) {
  Work work;
  CreateDirectoryA(work.dst.c_str(), nullptr);
  CreateDirectoryA((work.dst + "taken").c_str(), nullptr);
  const std::string script =
      work.Script("Destination=" + work.dst + "\r\n[TextBegin]taken\r\nx\r\n[TextEnd]\r\n[Copy]\r\na.htm\r\n");
  Result plan = RunConsole({"-n", script}, work.dir.path());
  EXPECT_EQ(plan.exit_code, 1u);
  EXPECT_EQ(plan.out, "");
  EXPECT_EQ(plan.err, "Cannot create file " + work.dst + "taken: " + SystemText(ERROR_ACCESS_DENIED) +
                          ": a folder of that name is in the way.\r\n");
  EXPECT_FALSE(FileExists(work.dst + "a.htm"));
}

// --summary ends standard error with one line of totals, after the problems and a stop's message.
TEST(Lumarixc, SummaryIsTheLastLine) {
  struct Case { std::vector<std::string> options; std::string body; DWORD exit_code; std::string summary; } cases[] = {
      {{"--summary"}, "[Copy]\r\na.htm\r\ncaf\xE9.htm\r\n*.none\r\n[TextBegin]t.txt\r\nab\r\n[TextEnd]\r\n", 0,
       "2 files copied, 1 text file, 6 bytes, 0 failures, 1 warning, 0 passed over, "},
      {{"--summary", "-n"}, "[Copy]\r\na.htm\r\nmissing.htm\r\n", 3,
       "dry run: 1 file to copy, 0 text files to write, 1 byte, 1 failure, 0 warnings, 0 passed over, "},
      {{"--summary"}, "[TextBegin]\r\nx\r\n[TextEnd]\r\n", 1,
       "0 files copied, 0 text files, 0 bytes, 0 failures, 0 warnings, 0 passed over, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Work work;
    std::vector<std::string> args = c.options;
    args.push_back(work.Script("Destination=" + work.dst + "\r\n" + c.body));
    Result r = RunConsole(args, work.dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code);
    const size_t last = r.err.rfind("\r\n", r.err.size() - 3);
    const std::string line = r.err.substr(last == std::string::npos ? 0 : last + 2);
    EXPECT_EQ(line.substr(0, c.summary.size()), c.summary) << r.err;
    EXPECT_EQ(line.substr(line.size() - 4), " s\r\n") << r.err;
  }
}

// --check: the findings on standard output by line, then the count; exit 0 with notes at most, 4 with an
// error or warning; nothing is copied or written.
TEST(Lumarixc, CheckPrintsFindingsByLine) {
  struct Case { const char* name; std::string body; bool folder; DWORD exit_code; std::string out; } cases[] = {
      {"clean", "Destination=<dst>\r\n[Copy]\r\na.htm\r\nimg/*.gif pics/\r\n", false, 0,
       "<s>: 0 errors, 0 warnings, 0 notes\r\n"},
      {"a note only: the destination comes from FOLDER", "[Copy]\r\na.htm\r\n", true, 0,
       "<s>(1): note: the script names no Destination, so the folder <dst> is used (first on line 5) - add "
       "Destination=FOLDER under [Setup] if the script has a place of its own\r\n"
       "<s>: 0 errors, 0 warnings, 1 note\r\n"},
      {"a header that is not one, a missing file",
       "Destination=<dst>\r\n[copy]\r\n[Copy]\r\nmissing.htm\r\nexplorer=no\r\n", false, 4,
       "<s>(5): error: \"[copy]\" is not a header (a header stands at the start of its line, spelt exactly, with "
       "nothing after it), so it is a Setup line - write [Copy]\r\n"
       "<s>(7): error: missing.htm does not exist in <src> - correct the name or the Source folder, or add the "
       "file\r\n"
       "<s>(8): error: explorer=no does not exist in <src> - this looks like a Setup line: put it under [Setup]\r\n"
       "<s>: 3 errors, 0 warnings, 0 notes\r\n"},
      {"a control byte shows as ?", "Destination=<dst>\r\n[Copy]\r\na.htm\nimg/logo.gif\r\n", false, 4,
       "<s>(6): warning: this line holds an LF alone, which ends no line: the text after it belongs to this line - "
       "end every line with CR LF (Windows line ends)\r\n"
       "<s>(6): error: a.htm?img\\logo.gif does not exist in <src> - correct the name or the Source folder, or add "
       "the file\r\n"
       "<s>: 1 error, 1 warning, 0 notes\r\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Work work;
    std::string body = c.body;
    for (size_t at; (at = body.find("<dst>")) != std::string::npos;) body.replace(at, 5, work.dst);
    std::string script = work.Script(body);
    std::vector<std::string> args = {"--check", script};
    if (c.folder) args.push_back(work.dst);
    Result r = RunConsole(args, work.dir.path());
    for (auto [mark, text] : {std::pair<std::string, std::string>{"<s>", script}, {"<src>", work.src}, {"<dst>", work.dst}})
      for (size_t at; (at = c.out.find(mark)) != std::string::npos;) c.out.replace(at, mark.size(), text);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(FileExists(work.dst + "a.htm")) << "a check copies nothing";
  }
}

TEST(Lumarixc, CheckOfAScriptThatCannotBeReadOrWrongArguments) {
  ScopedTempDir dir;
  struct Case { std::vector<std::string> args; DWORD exit_code; std::string err; } cases[] = {
      {{"--check", dir / "missing.lumarix"}, 1, ScriptStop("File not found", dir / "missing.lumarix", ERROR_FILE_NOT_FOUND)},
      {{"--check"}, 2, "lumarixc: no SCRIPT\r\nusage: lumarixc [OPTIONS] SCRIPT [FOLDER]\r\n"},
      {{"--check", "a", "b", "c"}, 2, "lumarixc: too many arguments\r\nusage: lumarixc [OPTIONS] SCRIPT [FOLDER]\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    Result r = RunConsole(c.args, dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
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

// The bundled example checks clean: notes only, exit 0.
TEST(Lumarixc, BundledExampleChecksClean) {
  ScopedTempDir dir;
  CopyTree(LUMARIX_EXAMPLES_DIR "\\", dir / "examples\\");
  ASSERT_TRUE(SetFileAttributesA((dir / "examples\\site\\draft.htm").c_str(), FILE_ATTRIBUTE_HIDDEN));
  Result r = RunConsole({"--check", "site.lumarix"}, dir / "examples");
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "site.lumarix(7): note: \"site\" is a relative folder: it is taken from the current folder, so the run "
            "depends on where it is started - give a full path (such as d:\\work\\site) if the script may run from "
            "elsewhere\r\n"
            "site.lumarix(8): note: \"../build/example-site\" is a relative folder: it is taken from the current "
            "folder, so the run depends on where it is started - give a full path (such as d:\\work\\site) if the "
            "script may run from elsewhere\r\n"
            "site.lumarix(16): note: prune would take nothing away now - a run with no failure takes them into the "
            "Recycle Bin; lumarixc -n lists each one\r\n"
            "site.lumarix(29): note: \"**\" enters every visible folder below site\\assets\\, and each file goes to its "
            "own folder below ..\\build\\example-site\\assets\\ - a script written when \"**\" matched as \"*\" does "
            "copied only the files of assets\\ itself: write assets\\* for that\r\n"
            "site.lumarix(33): note: the file is written as read_me.txt (a safe lower-case name) - write [TextBegin] "
            "read_me.txt to name it as it is written\r\n"
            "site.lumarix: 0 errors, 0 warnings, 5 notes\r\n");
  EXPECT_FALSE(FileExists(dir / "build\\example-site\\index.htm")) << "a check copies nothing";
}

// The example the README runs, on a copy of the examples folder, with its draft page hidden as the
// example's run script does: the first run makes build\example-site (the hidden draft page and the excluded
// backup file left out), and a second run over it leaves every copy up to date and removes nothing.
TEST(Lumarixc, BundledExample) {
  ScopedTempDir dir;
  CopyTree(LUMARIX_EXAMPLES_DIR "\\", dir / "examples\\");
  ASSERT_TRUE(SetFileAttributesA((dir / "examples\\site\\draft.htm").c_str(), FILE_ATTRIBUTE_HIDDEN));
  Result r = RunConsole({"site.lumarix"}, dir / "examples");
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.substr(0, 7), "Start\r\n");
  const std::vector<std::string> status{"Start",         "about.htm",       "banner.gif",      "banner.gif",
                                        "contact.htm",   "css\\style.css",   "data\\links.json", "index.htm",
                                        "index.htm",     "info\\about.htm",  "js\\menu.js",      "logo.gif",
                                        "logo.gif",      "read_me.txt",     "robots.txt"};
  EXPECT_EQ(SortedLines(r.out), status);
  std::string out = dir / "build\\example-site\\";
  for (const char* file : {"about.htm", "assets\\data\\links.json", "assets\\js\\menu.js", "contact.htm",
                           "css\\style.css", "img\\banner.gif", "img\\logo.gif", "index.htm", "info\\about.htm",
                           "pics\\banner.gif", "pics\\logo.gif", "read_me.txt", "robots.txt"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(FileExists(out + file));
  }
  EXPECT_FALSE(FileExists(out + "draft.htm"));  // hidden: the pattern skipped it
  EXPECT_FALSE(FileExists(out + "assets\\js\\menu.js.bak"));  // exclude=*.bak
  EXPECT_EQ(ReadFileBytes(dir / "build\\example-site\\read_me.txt"),
            "This site was assembled by Lumarix from examples/site.\r\n"
            "  Text lines are written as they stand, leading blanks included.\r\n");

  // Again over its own output: the same status lines, the 13 copies up to date, nothing removed.
  Result again = RunConsole({"--summary", "site.lumarix"}, dir / "examples");
  EXPECT_EQ(again.exit_code, 0u) << again.err;
  EXPECT_EQ(SortedLines(again.out), status);
  EXPECT_EQ(again.err.rfind("0 files copied, 1 text file, 13 up to date, 1 excluded, 0 removed, ", 0), 0u) << again.err;
  for (const char* file : {"index.htm", "assets\\js\\menu.js", "read_me.txt"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(FileExists(out + file));
  }
}

}  // namespace
