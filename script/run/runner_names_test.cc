// Names of any script and paths of any length on real folders: found by patterns, copied, made and written
// with the wide calls; shown and reported in UTF-8. Scripts in UTF-8 name them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "../../lib/ansi.h"
#include "../../lib/wide.h"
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

// Every file under folder (ending in a backslash), listed with the wide calls, as "relative\path=content"
// in UTF-8, sorted and joined by "|".
std::string TreeW(const std::string& folder, const std::string& prefix = "") {
  std::vector<std::string> rows;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(LongForm(folder + prefix + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = WideToUtf8(found.cFileName);
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) rows.push_back(TreeW(folder, prefix + name + "\\"));
      else rows.push_back(prefix + name + "=" + ReadW(folder + prefix + name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  return Join(rows, true);
}

// Names in many scripts, written by the test with the wide calls, are all found by "*.htm" and copied
// under their own names; the status line shows each and the report holds each in UTF-8.
TEST(RunnerNames, PatternsFindAndCopyNamesOfEveryScript) {
  struct Case { const char* language; std::string name; } cases[] = {
      {"Polish", "\xC5\x82\xC3\xB3" "d\xC5\xBA.htm"},                   // łódź
      {"Czech", "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.htm"},         // žluťoučký
      {"Greek", "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1.htm"},               // αλφα
      {"Cyrillic", "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.htm"},  // москва
      {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC.htm"},                     // 日本
      {"emoji", "\xF0\x9F\x98\x80.htm"},                                  // 😀
      {"Windows-1252", "caf\xC3\xA9.htm"},                                 // café
  };
  ScriptRun run;
  for (const Case& c : cases) ASSERT_TRUE(WriteW(run.src + c.name, c.language)) << c.language;
  run.RunWithFolders("[Copy]\r\n*.htm\r\n");
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.Problems(), "");
  std::vector<std::string> targets;
  for (const FileRecord& file : run.outcome.report.Files()) targets.push_back(file.target);
  std::vector<std::string> shown = {"Start", ""};
  for (const Case& c : cases) shown.push_back(c.name);
  EXPECT_EQ(Join(run.host.statuses, true), Join(shown, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(ReadW(run.dst + c.name), c.language);
    EXPECT_NE(std::find(targets.begin(), targets.end(), run.dst + c.name), targets.end());
  }
  EXPECT_EQ(run.outcome.report.FilesCopied(), std::size(cases));
  EXPECT_EQ(run.outcome.encoding, ScriptEncoding::kCodePage);  // an ASCII script
}

// A script's own names (Windows-1252 bytes) name the files of those characters, as they always have; the
// report, the status line, the folders and the stop message tell of them in UTF-8.
TEST(RunnerNames, ScriptNamesInTheCodePage) {
  ScriptRun run;
  ASSERT_TRUE(WriteW(run.src + "caf\xC3\xA9.htm", "C"));
  run.RunWithFolders("[Copy]\r\ncaf\xE9.htm \xE9t\xE9/caf\xE9.htm\r\nm\xE9.htm\r\n[Setup]\r\nDestination=" + run.dst +
                     "\xE9t\xE9\\\r\n[TextBegin]R\xE9sum\xE9.txt\r\nline\r\n[TextEnd]\r\n");
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(ReadW(run.dst + "\xC3\xA9t\xC3\xA9\\caf\xC3\xA9.htm"), "C");
  EXPECT_EQ(ReadW(run.dst + "\xC3\xA9t\xC3\xA9\\resume.txt"), "line\r\n");
  EXPECT_EQ(Join(run.host.statuses), "Start|\xC3\xA9t\xC3\xA9\\caf\xC3\xA9.htm|resume.txt|");
  EXPECT_EQ(run.outcome.encoding, ScriptEncoding::kCodePage);
  EXPECT_EQ(run.host.readings, std::vector<ScriptEncoding>{ScriptEncoding::kCodePage});
  EXPECT_EQ(run.Problems(), "6: error: cannot copy <dir>src\\m\xC3\xA9.htm to <dir>dst\\m\xC3\xA9.htm: not found");
  ASSERT_EQ(run.outcome.report.Files().size(), 3u);
  EXPECT_EQ(run.outcome.report.Files()[0].target, run.dst + "\xC3\xA9t\xC3\xA9\\caf\xC3\xA9.htm");
  EXPECT_EQ(run.outcome.report.Files()[2].target, run.dst + "\xC3\xA9t\xC3\xA9\\resume.txt");
  EXPECT_EQ(run.outcome.dest_folder, run.dst + "\xC3\xA9t\xC3\xA9\\");

  // A text file that cannot be made stops the run with its path in UTF-8.
  SetFileAttributesW(LongForm(run.dst + "\xC3\xA9t\xC3\xA9\\resume.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  run.RunWithFolders("[Setup]\r\nDestination=" + run.dst + "\xE9t\xE9\\\r\n[TextBegin]resume.txt\r\nx\r\n[TextEnd]\r\n");
  EXPECT_EQ(run.error, "Cannot create file " + run.dst + "\xC3\xA9t\xC3\xA9\\resume.txt: " +
                           run.files.ErrorText(fs_error::kAccessDenied) + ": the file is read-only");
}

// A script in UTF-8, with the byte-order mark and without: names of six scripts as single files (to a
// target of their own name), as pattern matches and as text-block names, under a Destination of its own
// outside the code page. What the run made is listed with the wide calls.
TEST(RunnerNames, Utf8ScriptsNameEveryCharacter) {
  struct Case { const char* language; std::string name, block, written; } cases[] = {
      {"Polish", "\xC5\x82\xC3\xB3" "d\xC5\xBA",                                         // łódź
       "\xC5\x81\xC3\x93" "D\xC5\xB9 \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87.TXT",              // ŁÓDŹ Żółć.TXT
       "\xC5\x82od\xC5\xBA_\xC5\xBCo\xC5\x82\xC4\x87.txt"},                               // łodź_żołć.txt
      {"Czech", "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD",                                  // žluťoučký
       "K\xC5\xAE\xC5\x87.TXT", "k\xC5\xAF\xC5\x88.txt"},                                 // KŮŇ.TXT, kůň.txt
      {"Greek", "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1",                                       // αλφα
       "\xCE\x91\xCE\x9B\xCE\xA6\xCE\x91.TXT", "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1.txt"},   // ΑΛΦΑ.TXT
      {"Cyrillic", "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",                    // москва
       "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90.TXT",                            // МОСКВА.TXT
       "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.txt"},
      {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC",                                            // 日本
       "\xE6\x97\xA5\xE6\x9C\xAC \xE8\xAA\x9E.TXT", "\xE6\x97\xA5\xE6\x9C\xAC_\xE8\xAA\x9E.txt"},
      {"emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80 Smile.TXT", "\xF0\x9F\x98\x80_smile.txt"},  // 😀
  };
  const std::string out = "\xC5\x82\xC3\xB3" "d\xC5\xBA-out\\";  // łódź-out
  for (bool mark : {true, false}) {
    SCOPED_TRACE(mark ? "with the byte-order mark" : "without the mark");
    ScriptRun run;
    std::string script = std::string(mark ? "\xEF\xBB\xBF" : "") + "[Setup]\r\nSource=" + run.src +
                         "\r\nDestination=" + run.dst + out + "\r\n[Copy]\r\n";
    std::string blocks;
    std::vector<std::string> want, shown = {"Start", ""};
    for (const Case& c : cases) {
      ASSERT_TRUE(WriteW(run.src + c.name + ".htm", c.language)) << c.language;
      MakeFolderW(run.src + "p");
      ASSERT_TRUE(WriteW(run.src + "p\\" + c.name + ".htm", c.language)) << c.language;
      script += c.name + ".htm single/" + c.name + ".htm\r\n";
      blocks += "[TextBegin] " + c.block + "\r\n" + c.name + "\r\n[TextEnd]\r\n";
      want.push_back(out + "single\\" + c.name + ".htm=" + c.language);
      want.push_back(out + "pics\\" + c.name + ".htm=" + c.language);
      want.push_back(out + c.written + "=" + c.name + "\r\n");
      shown.insert(shown.end(), {"single\\" + c.name + ".htm", c.name + ".htm", c.written});
    }
    run.Run(script + "p/*.htm pics/\r\n" + blocks);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.Problems(), "");
    EXPECT_EQ(TreeW(run.dst), Join(want, true));
    EXPECT_EQ(Join(run.host.statuses, true), Join(shown, true));
    EXPECT_EQ(run.host.readings, std::vector<ScriptEncoding>{ScriptEncoding::kUtf8});
    EXPECT_EQ(run.outcome.encoding, ScriptEncoding::kUtf8);
    EXPECT_EQ(run.outcome.dest_folder, run.dst + out);
  }
}

// With the mark, the rest of a script may still hold bytes that are not UTF-8: a Copy line or a text-block
// name of such bytes fails its line, and names nothing (not the file its bytes would name in the code
// page); a folder of such bytes fails every line that uses it; text-block lines are written as their bytes.
TEST(RunnerNames, NamesThatAreNotUtf8FailTheirLine) {
  ScriptRun run;
  ASSERT_TRUE(WriteW(run.src + "caf\xC3\xA9.htm", "C"));
  run.Source("ok.htm", "K");
  run.Run("\xEF\xBB\xBF[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst +
          "\r\n[Copy]\r\ncaf\xE9.htm\r\nok.htm caf\xE9.htm\r\nok.htm\r\nc*\xE9.htm\r\n"
          "[TextBegin]r\xE9sum\xE9.txt\r\nx\r\n[TextEnd]\r\n"
          "[TextBegin]t.txt\r\ncaf\xE9\r\n[TextEnd]\r\n"
          "[Setup]\r\nDestination=" + run.dst + "\xE9\r\n[Copy]\r\nok.htm\r\n");
  EXPECT_EQ(run.error, "");
  const std::string reason = ": the name is not UTF-8 text, though the script's byte-order mark says the script is UTF-8";
  EXPECT_EQ(run.Problems(),
            "5: error: cannot copy <dir>src\\caf\xEF\xBF\xBD.htm to <dir>dst\\caf\xEF\xBF\xBD.htm" + reason +
                "|6: error: cannot copy <dir>src\\ok.htm to <dir>dst\\caf\xEF\xBF\xBD.htm" + reason +
                "|8: error: cannot copy <dir>src\\c*\xEF\xBF\xBD.htm to <dir>dst\\c*\xEF\xBF\xBD.htm" + reason +
                "|9: error: cannot write <dir>dst\\r\xEF\xBF\xBDsum\xEF\xBF\xBD.txt" + reason +
                "|18: error: cannot copy <dir>src\\ok.htm to <dir>dst\\\xEF\xBF\xBD\\ok.htm" + reason);
  EXPECT_EQ(TreeW(run.dst), "ok.htm=K|t.txt=caf\xE9\r\n");
  EXPECT_EQ(run.outcome.encoding, ScriptEncoding::kUtf8);
}

// A named pipe that gives bytes to the one reader that opens it, once: a script that cannot be read twice.
class ScriptPipe {
 public:
  explicit ScriptPipe(std::string bytes) : bytes_(std::move(bytes)) {
    static int count = 0;
    path_ = "\\\\.\\pipe\\lumarix-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    pipe_ = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64 * 1024, 64 * 1024,
                             0, nullptr);
    writer_ = std::thread([this] {
      if (!ConnectNamedPipe(pipe_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
        CloseHandle(pipe_);
        return;
      }
      for (size_t at = 0; at < bytes_.size();) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes_.size() - at, 4096));
        if (!WriteFile(pipe_, bytes_.data() + at, piece, &written, nullptr)) break;
        at += written;
      }
      // Closed when every byte is read: the reader meets the end of its input.
      FlushFileBuffers(pipe_);
      CloseHandle(pipe_);
    });
  }
  ~ScriptPipe() { writer_.join(); }
  const std::string& path() const { return path_; }

 private:
  std::string bytes_;
  std::string path_;
  HANDLE pipe_;
  std::thread writer_;
};

// The reading of a script longer than the look-ahead is that of all its bytes: UTF-8 names after 100 KiB
// of comments are UTF-8, unless a byte further on is not UTF-8. Either way the reading and "Start" come
// before the first file. A script from a pipe, which cannot be read twice, gets the same reading from the
// bytes it gives.
TEST(RunnerNames, TheWholeOfALongScriptDecidesItsReading) {
  const std::string comments = [] {
    std::string lines;
    while (lines.size() < 100 * 1024) lines += "# a comment line of the kind a generated script may hold\r\n";
    return lines;
  }();
  struct Case { const char* what; std::string tail; ScriptEncoding want; std::string problems; } cases[] = {
      {"UTF-8 to the end", "# \xC3\xA9\r\n", ScriptEncoding::kUtf8, ""},
      {"a Windows-1252 byte at the end", "# \xE9\r\n", ScriptEncoding::kCodePage,
       "error: cannot copy <dir>src\\\xC3\x85\xE2\x80\x9A\xC3\x83\xC2\xB3" "d\xC3\x85\xC2\xBA.htm to "
       "<dir>dst\\\xC3\x85\xE2\x80\x9A\xC3\x83\xC2\xB3" "d\xC3\x85\xC2\xBA.htm: not found"},
  };
  for (const bool from_pipe : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (from_pipe ? ", from a pipe" : ", from a file"));
    ScriptRun run;
    ASSERT_TRUE(WriteW(run.src + "\xC5\x82\xC3\xB3" "d\xC5\xBA.htm", "L"));
    const std::string body = "[Copy]\r\n" + comments + "\xC5\x82\xC3\xB3" "d\xC5\xBA.htm\r\n" + comments + c.tail;
    if (from_pipe) {
      ScriptPipe pipe("[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst + "\r\n" + body);
      run.outcome = run.runner.RunScript({pipe.path(), "", true});
      run.error = run.outcome.stop.value_or("");
    } else {
      run.RunWithFolders(body);
    }
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.host.readings, std::vector<ScriptEncoding>{c.want});
    const size_t line = 5 + std::count(comments.begin(), comments.end(), '\n');
    EXPECT_EQ(run.Problems(), c.problems.empty() ? "" : std::to_string(line) + ": " + c.problems);
    EXPECT_EQ(run.host.statuses.front(), "Start");
    EXPECT_EQ(TreeW(run.dst), c.want == ScriptEncoding::kUtf8 ? "\xC5\x82\xC3\xB3" "d\xC5\xBA.htm=L" : "");
  }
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

// A name longer than any path names nothing, and no status, message or report text holds it whole: each
// shows its start and end with "..." between (a message about a path too long as before, 120 bytes a part;
// a name on its own in 240 bytes). Nothing is made for it, and the lines around it run as ever.
TEST(RunnerNames, NamesLongerThanAnyPathAreShownShortened) {
  const size_t kLong = 200000;
  // What a message shows of a name of n letters c, cut to max bytes.
  auto cut = [](char c, size_t max) { return std::string((max - 3) - (max - 3) / 2, c) + "..." + std::string((max - 3) / 2, c); };
  const std::string too_long = Win32FileSystem().ErrorText(fs_error::kNameTooLong);
  const std::string folder_f = std::string(59, 'f') + "..." + std::string(57, 'f') + "\\";  // f...f\ cut to 120
  struct Case {
    const char* what;
    std::string body;      // after the Setup lines that point the folders at src and dst
    std::string problems;  // as ScriptRun::Problems gives them, "<dir>" for the work folder
    std::string statuses;
    std::string error;
    std::string tree;      // what dst holds afterwards
  } cases[] = {
      {"a Copy line's source", "[Copy]\r\n" + std::string(kLong, 'x') + "\r\na.htm\r\n",
       "5: error: cannot copy <dir>src\\" + cut('x', 120) + " to <dir>dst\\" + cut('x', 120) + ": " + too_long,
       "Start|a.htm|", "", "a.htm=A"},
      {"a Copy line's target", "[Copy]\r\na.htm " + std::string(kLong, 'y') + "\r\n",
       "5: error: cannot copy <dir>src\\a.htm to <dir>dst\\" + cut('y', 120) + ": " + too_long, "Start|", "", ""},
      {"a pattern's target folder", "[Copy]\r\n*.htm " + std::string(kLong, 'f') + "\\\r\n",
       "5: error: cannot make folder <dir>dst\\" + folder_f + ": " + too_long +
           "|5: error: cannot copy <dir>src\\a.htm to <dir>dst\\" + folder_f + "a.htm: " + too_long,
       "Start|a.htm|", "", ""},
      {"a text block's name", "[TextBegin]" + std::string(kLong, 'n') + "\r\nline\r\n[TextEnd]\r\n", "",
       "Start|" + cut('n', 240), "Cannot create file <dir>dst\\" + cut('n', 120) + ": " + too_long, ""},
      {"a Setup name, which sets nothing", std::string(kLong, 's') + "=x\r\n[Copy]\r\na.htm\r\n", "",
       "Start|a.htm|", "", "a.htm=A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.RunWithFolders(c.body);
    EXPECT_EQ(run.Problems(), c.problems);
    EXPECT_EQ(Join(run.host.statuses), c.statuses);
    std::string error = run.error;
    for (size_t at; (at = error.find(run.dir.path())) != std::string::npos;) error.replace(at, run.dir.path().size(), "<dir>");
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Tree(run.dst), c.tree);
    for (const Problem& p : run.outcome.report.Problems()) EXPECT_LE(p.name.size(), 240u);
    for (const LineRecord& line : run.outcome.report.Lines()) EXPECT_LE(line.text.size(), kLineTextMax);
  }
  // A Source of 200,000 characters: the report's folder and every message show it shortened.
  ScriptRun run;
  run.Run("[Setup]\r\nSource=" + std::string(kLong, 'S') + "\r\nDestination=" + run.dst + "\r\n[Copy]\r\na.htm\r\n");
  const std::string folder = std::string(59, 'S') + "..." + std::string(57, 'S') + "\\";
  EXPECT_EQ(run.Problems(), "5: error: cannot copy " + folder + "a.htm to <dir>dst\\a.htm: " + too_long);
  EXPECT_EQ(run.outcome.source_folder, folder);
}

}  // namespace
