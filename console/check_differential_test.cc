// The check against the run, on many small scripts: each script, made from a fixed seed, is checked by the
// real lumarixc.exe with --check and then run for real, each time over the same starting destination on the
// real disk (under Wine). Every line the run fails must be an error of the check, and no line that did its
// work (copied, wrote or left a file up to date, and failed nothing) may be one; a run that stops must have
// been checked with an error; and the check itself changes nothing.
//
// The scripts mix what makes a run fail: names a run refuses (devices, characters no name may hold, a colon,
// a folder name ending in dots or a blank), a read-only target, a target under a file or where a folder
// stands, missing sources and folders as sources, Destinations that are files or end in blanks or dots, trees
// into such names, exclude values (a full path among them), text blocks into folders that cannot be made,
// prunes (with a limit that is no number, or past their limit) and update=yes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "console_run.h"
#include "wide.h"

namespace {

constexpr uint64_t kSeed = 20261218;
constexpr int kScripts = 300;
// The test stops starting scripts after this long, so that a busy machine ends it in time too.
constexpr ULONGLONG kBudgetMilliseconds = 110'000;
constexpr int kShownDifferences = 8;

// splitmix64: the same numbers on every machine and compiler.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }
  const std::string& Pick(const std::vector<std::string>& items) { return items[Below(items.size())]; }

 private:
  uint64_t state_;
};

const std::vector<std::string> kSingleSources = {"a.htm", "B.gif", "img/c.gif", "sub/e.htm", "page.html",
                                                 "missing.htm", "img", "hid.htm", "sub/deep/f.htm", "x.txt"};
// Targets, folders and names that work, and then those that fail; each is drawn from either half as often.
const std::vector<std::string> kGoodTargets = {"x.htm", "new/deeper/x.htm", "x.htm.", "old.htm", "stale/s.htm",
                                               "a.htm", "Img/x.gif"};
const std::vector<std::string> kBadTargets = {"ro.htm", "file", "file/x.htm", "Img", "nul", "aux.txt", "a:b.htm",
                                              "a<b.htm", "dots../x.htm", "new /x.htm"};
const std::vector<std::string> kPatterns = {"*.htm", "*.gif", "img/*", "sub/*", "*.none", "*.html", "?.htm", "*"};
const std::vector<std::string> kTrees = {"**",     "**/*.htm", "img/**",       "sub/**/*.htm", "**/*.none",
                                         "a*/**",  "**/**",    "sub/**/deep/**"};
const std::vector<std::string> kGoodFolders = {"", "new/", "Img/", "new./", "stale/"};
const std::vector<std::string> kBadFolders = {"file/", "ro.htm/", "nul/", "a<b/", "dots../", "new /"};
const std::vector<std::string> kExcludes = {"*.gif",    "sub/",      "*.none;img/", "deep/", "c:\\x;*.gif",
                                            "*.htm;;",  "hid.htm",   "e.htm"};
const std::vector<std::string> kGoodTextNames = {"t.txt", "sub/t.txt", "new/t.txt", "old.htm", "Notes/Read Me.TXT"};
const std::vector<std::string> kBadTextNames = {"con.txt", "file/t.txt", "ro.htm", "a<b.txt", "Img", "x:nul",
                                                "dots../t.txt"};

// Makes the scripts: Setup lines, then chunks of Copy lines, text blocks and new Setup values.
// Two draws never stand in one expression: C++ leaves the order of the operands of + to the compiler, and
// the scripts must be the same whichever compiler built the test.
class Generator {
 public:
  Generator(uint64_t seed, std::string src, std::string dst) : random_(seed), src_(src), dst_(dst) {}

  std::string Next() {
    std::string s = "[Setup]\r\nSource=" + src_ + "\r\n";
    const std::string destination = Destination();
    s += "Destination=" + destination + "\r\n";
    if (random_.Chance(30)) s += "update=yes\r\n";
    if (random_.Chance(30)) {
      s += "prune=yes\r\n";
      const size_t limit = random_.Below(4);
      if (limit == 0) s += "prune-limit=all\r\n";
      if (limit == 1) s += "prune-limit=half\r\n";
    }
    bool in_copy = false;
    const size_t chunks = 1 + random_.Below(8);
    for (size_t i = 0; i < chunks; ++i) {
      const size_t kind = random_.Below(20);
      if (kind < 14) {
        if (!in_copy) s += "[Copy]\r\n";
        in_copy = true;
        s += CopyLine() + "\r\n";
      } else if (kind < 17) {
        s += "[TextBegin] " + Either(kGoodTextNames, kBadTextNames, 75) + "\r\n";
        s += "line\r\n[TextEnd]\r\n";
        in_copy = false;
      } else {
        s += "[Setup]\r\n";
        if (random_.Chance(50)) {
          s += "exclude=" + random_.Pick(kExcludes) + "\r\n";
        } else {
          const std::string again = Destination();
          s += "Destination=" + again + "\r\n";
        }
        in_copy = false;
      }
    }
    return s;
  }

 private:
  // An item of good, or, one time in (100 - percent), of bad.
  const std::string& Either(const std::vector<std::string>& good, const std::vector<std::string>& bad, int percent) {
    const bool fine = random_.Chance(percent);
    return random_.Pick(fine ? good : bad);
  }
  std::string Destination() {
    if (random_.Chance(50)) return dst_;
    switch (random_.Below(10)) {
      case 0: return dst_;
      case 1: return dst_ + "new";
      case 2: return dst_ + "file";     // a file
      case 3: return dst_ + "out ";     // the system drops the blank
      case 4: return dst_ + "out.";     // and the dot
      case 5: return dst_ + "out..";
      case 6: return dst_ + "ro.htm";   // a read-only file
      case 7: return dst_ + "new. \\x";
      case 8: return dst_ + "Img";
      default: return dst_;
    }
  }
  std::string CopyLine() {
    const size_t kind = random_.Below(10);
    if (kind < 4) {
      std::string line = random_.Pick(kSingleSources);
      if (random_.Chance(60)) line += " " + Either(kGoodTargets, kBadTargets, 70);
      return line;
    }
    std::string line = random_.Pick(kind < 7 ? kPatterns : kTrees);
    if (random_.Chance(40)) line += " " + Either(kGoodFolders, kBadFolders, 70);
    if (line.back() == ' ') line.pop_back();
    return line;
  }

  Random random_;
  std::string src_, dst_;
};

// --- The disk -----------------------------------------------------------------------------------------

std::wstring Long(const std::string& path) { return L"\\\\?\\" + WideOf(path); }

void WriteFile(const std::string& path, const std::string& bytes) { ASSERT_TRUE(WriteFileBytes(path, bytes)) << path; }

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      SetFileAttributesW((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(folder + name + L"\\");
      else
        DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

// The source tree, made once: a hidden file, a file whose short name ends in .htm, two levels of folders.
void MakeSource(const std::string& src) {
  for (const char* folder : {"", "img", "sub", "sub\\deep"}) CreateDirectoryW(WideOf(src + folder).c_str(), nullptr);
  for (const char* name : {"a.htm", "B.gif", "page.html", "x.txt", "hid.htm", "img\\c.gif", "img\\D.HTM",
                           "sub\\e.htm", "sub\\deep\\f.htm"})
    WriteFile(src + name, name);
  SetFileAttributesW(WideOf(src + "hid.htm").c_str(), FILE_ATTRIBUTE_HIDDEN);
}

// The destination every script starts from: a file up to date, stale files, a read-only file, a file where a
// folder may be wanted, a folder where a file may be wanted.
void MakeDestination(const std::string& src, const std::string& dst) {
  RemoveTree(Long(dst));
  for (const char* folder : {"", "Img", "stale"}) CreateDirectoryW(WideOf(dst + folder).c_str(), nullptr);
  CopyFileW(WideOf(src + "a.htm").c_str(), WideOf(dst + "a.htm").c_str(), FALSE);
  WriteFile(dst + "old.htm", "old");
  WriteFile(dst + "stale\\s.htm", "stale");
  WriteFile(dst + "ro.htm", "ro");
  SetFileAttributesW(WideOf(dst + "ro.htm").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFile(dst + "file", "F");
}

// Every entry under folder (ending in a backslash) as "path=content" or "path\".
std::string Listing(const std::string& folder) {
  std::vector<std::string> rows;
  AddWideListing(Long(folder), L"", rows);
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// Empties the Recycle Bin the test's prunes filled: Wine's, under $XDG_DATA_HOME/Trash (a Unix path, which is
// drive Z:), when the test is given one of its own.
void EmptyOwnRecycleBin() {
  wchar_t data[MAX_PATH];
  const DWORD size = GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH);
  if (size == 0 || size >= MAX_PATH || data[0] != L'/') return;
  std::wstring trash = L"Z:" + std::wstring(data, size) + L"/Trash/";
  for (wchar_t& c : trash)
    if (c == L'/') c = L'\\';
  for (const wchar_t* part : {L"files\\", L"info\\"}) RemoveTree(trash + part);
}

// --- What the programs said -----------------------------------------------------------------------------

// The line numbers of the "SCRIPT(LINE): error: " lines of a program's output.
std::set<size_t> ErrorLines(const std::string& output, const std::string& script) {
  std::set<size_t> lines;
  for (const std::string& line : Lines(output)) {
    if (line.compare(0, script.size() + 1, script + "(") != 0) continue;
    const size_t close = line.find("): ", script.size());
    if (close == std::string::npos || line.compare(close + 3, 7, "error: ") != 0) continue;
    lines.insert(std::stoul(line.substr(script.size() + 1, close - script.size() - 1)));
  }
  return lines;
}

// The lines that copied, wrote or left a file up to date, by the JSON report: each "line" member followed by
// a "result" of one of those before the next "line".
std::set<size_t> WorkLines(const std::string& json) {
  std::set<size_t> lines;
  size_t line = 0;
  for (size_t at = 0; at < json.size(); ++at) {
    if (json.compare(at, 8, "\"line\": ") == 0) {
      line = std::stoul(json.substr(at + 8, 12));
    } else if (json.compare(at, 11, "\"result\": \"") == 0) {
      const std::string result = json.substr(at + 11, json.find('"', at + 11) - at - 11);
      if (result == "copied" || result == "written" || result == "up to date") lines.insert(line);
    }
  }
  return lines;
}

std::string Joined(const std::set<size_t>& lines) {
  std::string text;
  for (size_t line : lines) text += (text.empty() ? "" : ", ") + std::to_string(line);
  return text;
}

// A script's text for a message: one line of the message for each of its lines, indented.
std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\r') continue;
    shown += c == '\n' ? std::string("\n    ") : std::string(1, c);
  }
  return shown;
}

TEST(CheckDifferential, EveryLineTheRunFailsIsAnErrorAndNoLineThatWorked) {
  ScopedTempDir dir;
  const std::string work = dir.path();
  const std::string src = work + "src\\", dst = work + "dst\\";
  MakeSource(src);
  const std::string script_path = work + "s.lumarix", report_path = work + "run.json";
  Generator generator(kSeed, src, dst);
  int differences = 0, scripts = 0;
  size_t lines = 0, failed_lines = 0, error_lines = 0, work_lines = 0;
  std::map<int, int> exits;
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < kScripts && GetTickCount64() - start < kBudgetMilliseconds; ++i, ++scripts) {
    const std::string script = generator.Next();
    WriteFileBytes(script_path, script);
    lines += Lines(script).size();
    MakeDestination(src, dst);
    const std::string before = Listing(dst);
    const ChildResult check = RunConsole({"--check", script_path}, work);
    const std::string after_check = Listing(dst);
    const ChildResult run = RunConsole({"--report", report_path, script_path}, work);
    ++exits[run.exit_code];

    const std::set<size_t> failed = ErrorLines(run.err, script_path), errors = ErrorLines(check.out, script_path),
                           worked = WorkLines(ReadFileBytes(report_path));
    failed_lines += failed.size();
    error_lines += errors.size();
    work_lines += worked.size();
    std::vector<std::string> found;
    if (after_check != before) found.push_back("the check changed the destination");
    if (check.exit_code != 0 && check.exit_code != 4) found.push_back("check exit code " + std::to_string(check.exit_code));
    std::set<size_t> missed, wrong;
    for (size_t line : failed)
      if (!errors.count(line)) missed.insert(line);
    for (size_t line : errors)
      if (worked.count(line) && !failed.count(line)) wrong.insert(line);
    if (!missed.empty()) found.push_back("lines the run fails, not errors of the check: " + Joined(missed));
    if (!wrong.empty()) found.push_back("errors of the check on lines that did their work: " + Joined(wrong));
    if (run.exit_code == 1 && errors.empty()) found.push_back("the run stops, and the check finds no error");
    if (run.exit_code != 0 && run.exit_code != 1 && run.exit_code != 3) found.push_back("the run crashed");

    if (found.empty()) continue;
    if (++differences > kShownDifferences) continue;
    std::string text;
    for (const std::string& f : found) text += "  " + f + "\n";
    ADD_FAILURE() << "script " << i << " (seed " << kSeed << "):\n    " << Shown(script) << "\n" << text
                  << "the check said:\n" << check.out << "the run said:\n" << run.err;
  }
  std::printf("%d scripts (%zu lines) in %.0f s: the runs failed %zu lines, the checks found errors on %zu, "
              "%zu lines did their work; runs done %d, stopped %d, done with failures %d\n",
              scripts, lines, (GetTickCount64() - start) / 1000.0, failed_lines, error_lines, work_lines, exits[0],
              exits[1], exits[3]);
  EXPECT_EQ(differences, 0) << "scripts whose check misses what the run fails, or errs on what it does (seed "
                            << kSeed << ")";
  // The scripts reach every outcome.
  EXPECT_GT(exits[0], scripts / 20);
  EXPECT_GT(exits[1], scripts / 20);
  EXPECT_GT(exits[3], scripts / 20);
  RemoveTree(Long(dst));
  EmptyOwnRecycleBin();
}

}  // namespace
