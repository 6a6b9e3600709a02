// The dry run against the run, on many small scripts: each script, made from a fixed seed, is run by the
// real lumarixc.exe first with -n and then for real, each time over the same starting destination on the
// real disk (under Wine). What the plan says must be what then happens: its "make folder" lines are the
// folders that appear, its copies and text files are the files that appear or change (and nothing else
// changes), a file it leaves up to date is not touched; the failures, by line, and the exit code are the
// same; and the dry run itself changes nothing.
//
// The scripts mix what a run meets: Setup values (folders absolute and relative, in other letter cases,
// update=yes), single-file and pattern copies, targets in new and existing folders, names that differ in
// letter case or by a letter outside ASCII, names of devices and other names the system refuses, a copy onto
// itself, text blocks, and both readings of a script (Windows-1252, UTF-8 with and without the mark).
//
// Where Wine differs from Windows (a known exception, which this test under Wine cannot see): Windows gives
// "?" and a final "." in a search pattern their old DOS meanings (a "?" before a full stop may stand for
// nothing, "*." matches only names without a full stop); Wine's search does not, and takes "*." as "*". The
// plan matches the names it made itself as Wine's search does; on Windows its plan for such a pattern may
// differ for those names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "console_run.h"
#include "wide.h"

namespace {

constexpr uint64_t kSeed = 20240611;
constexpr int kScripts = 300;
// The test stops starting scripts after this long, so that a busy machine ends it in time too.
constexpr ULONGLONG kBudgetMilliseconds = 90'000;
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
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  uint64_t state_;
};

// Names in UTF-8. Ċ (C4 8A) and Ě (C4 9A) are one name to the Windows-1252 rule applied to UTF-8 bytes, and
// two to the file system; σ and Σ, ж and Ж, Ä and ä are one.
const std::vector<std::string> kSingleSources = {
    "a.htm",     "A.HTM",          "B.gif",         "caf\xC3\xA9.htm", "CAF\xC3\x89.HTM", "img/c.gif",    "IMG/D.htm",
    "sub/e.htm", "sub/deep/f.htm", "\xC4\x8Ax.htm", "\xCF\x83.htm",    "\xCE\xA3.HTM",    "\xD0\xB6.gif", "missing.htm",
    "img",       "hid.htm",        "sub/../a.htm",  "./B.gif"};
const std::vector<std::string> kPatterns = {
    "*.htm",     "*.gif",  "img/*.gif",      "img/*.*",   "?.htm",     "*.HTM", "sub/*",  "c*.htm",
    "\xC3\x89*", "*.none", "sub/deep/*.htm", "\xCF\x83*", "\xD0\x96*", "*",     "a?.htm", "*.",
    "*.h?m",     "?",      "*.htm*",         "*.*",       "x*.htm."};
const std::vector<std::string> kTargetFolders = {
    "",      "",          "new/",      "Img/",      "img/",        "IMG/",
    "new./", "Img./",     "\xC3\x84/", "\xC3\xA4/", "new/Deeper/", "NEW/deeper/",
    "file/", "\xC4\x8A/", "\xC4\x9A/", "\xCE\xA3/", "\xCF\x83/",   "sub/"};
const std::vector<std::string> kTargetNames = {"a.htm",        "A.HTM",        "x.htm",        "X.HTM",  "\xC3\xA9.htm",
                                               "\xC3\x89.htm", "\xCF\x83.htm", "\xCE\xA3.htm", "ro.htm", "old.htm",
                                               "file",         "x.htm.",       "A.htm."};
const std::vector<std::string> kRefusedNames = {
    "nul", "aux.txt", "con:", "nul:x", "CONOUT$", "lpt1:", "Com1.htm", "a:b.htm", "a<b.htm", "a|b.htm", "sub/Con:"};
const std::vector<std::string> kTextNames = {
    "t.txt",        "Notes/Read Me.TXT", "new/t.txt", "NUL",        "con.txt",   "x:nul",          "\xC3\xA9.txt",
    "\xC4\x8A.txt", "\xC4\x9A.TXT",      "ro.htm",    "file/t.txt", "Img/T.TXT", "\xC3\x84/t.txt", "a<b.txt"};
const std::vector<std::string> kTextLines = {"line", "  indented", "caf\xC3\xA9", "\xD0\x96"};

// One generated script, in UTF-8; Bytes gives it in the reading chosen.
struct Script {
  enum class Reading { kCodePage, kUtf8Mark, kUtf8 };
  Reading reading = Reading::kUtf8;
  std::string text;
};

// The script's bytes: Windows-1252 when chosen and possible (else UTF-8 with the mark), or UTF-8.
std::string Bytes(Script& script) {
  if (script.reading == Script::Reading::kCodePage) {
    const std::wstring wide = WideOf(script.text);
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lost);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                        nullptr, &lost);
    if (!lost) return bytes;
    script.reading = Script::Reading::kUtf8Mark;
  }
  return (script.reading == Script::Reading::kUtf8Mark ? "\xEF\xBB\xBF" : "") + script.text;
}

// Makes the scripts: Setup lines, then chunks of Copy lines, text blocks and new Setup values.
// Two draws never stand in one expression: C++ leaves the order of the operands of + to the compiler, and
// the scripts must be the same whichever compiler built the test.
class Generator {
 public:
  Generator(uint64_t seed, std::string src, std::string dst) : random_(seed), src_(src), dst_(dst) {}

  Script Next() {
    Script script;
    script.reading = static_cast<Script::Reading>(random_.Below(3));
    std::string& s = script.text;
    const std::string destination = DestinationFolder();
    s = "[Setup]\r\nSource=" + SourceFolder() + "\r\nDestination=" + destination + "\r\n";
    if (random_.Chance(35)) s += "update=yes\r\n";
    bool in_copy = false;
    from_destination_ = false;
    const size_t chunks = 1 + random_.Below(9);
    for (size_t i = 0; i < chunks; ++i) {
      const size_t kind = random_.Below(20);
      if (kind < 14) {
        if (!in_copy) s += "[Copy]\r\n";
        in_copy = true;
        s += CopyLine() + "\r\n";
      } else if (kind < 17) {
        s += "[TextBegin] " + random_.Pick(kTextNames) + "\r\n";
        for (size_t n = 1 + random_.Below(3); n > 0; --n) s += random_.Pick(kTextLines) + "\r\n";
        s += "[TextEnd]\r\n";
        in_copy = false;
      } else {
        s += "[Setup]\r\n";
        const size_t what = random_.Below(5);
        // Copies from what the script made: patterns over the plan's own files, copies onto themselves.
        if (what == 0 || what == 4)
          s += "Source=" + random_.Pick(std::vector<std::string>{dst_, "dst", "./DST/new"}) + "\r\n";
        from_destination_ = from_destination_ || what == 0 || what == 4;
        if (what == 1) s += "Destination=" + DestinationFolder() + "\r\n";
        if (what == 2) s += random_.Chance(50) ? "update=yes\r\n" : "update=\r\n";
        if (what == 3) s += "Source=" + SourceFolder() + "\r\n";
        in_copy = false;
      }
    }
    return script;
  }

 private:
  std::string SourceFolder() {
    switch (random_.Below(5)) {
      case 0: return src_;
      case 1: return ReplaceAll(src_, "\\", "/");
      case 2: return "src";
      case 3: return "./SRC/";
      default: return src_.substr(0, src_.size() - 4) + "SRC";
    }
  }
  std::string DestinationFolder() {
    switch (random_.Below(10)) {
      case 0: return dst_;
      case 1: return dst_ + "new";
      case 2: return dst_ + "img";         // Img exists
      case 3: return dst_ + "\xC3\xA4";    // Ä exists
      case 4: return dst_ + "\xC4\x8A\\";  // Ċ
      case 5: return "dst";
      case 6: return "./dst/new/";
      case 7: return dst_ + "file\\x";  // a file in the way
      case 8: return dst_ + "new. ";    // the system drops the dot and the blank
      default: return dst_.substr(0, dst_.size() - 4) + "DST";
    }
  }
  std::string Target() {
    if (random_.Chance(15)) return random_.Pick(kRefusedNames);
    const std::string name = random_.Pick(kTargetNames);
    return random_.Pick(kTargetFolders) + name;
  }
  std::string CopyLine() {
    if (random_.Chance(from_destination_ ? 60 : 30)) {
      std::string line = random_.Pick(kPatterns);
      if (random_.Chance(60)) {
        const bool with_name = random_.Chance(20);
        line += ' ';
        line += random_.Pick(kTargetFolders);
        if (with_name) line += "x.htm";
      }
      return ReplaceAll(line, " ", random_.Chance(95) ? " " : "  ");
    }
    std::string line = random_.Pick(kSingleSources);
    if (random_.Chance(70)) line += " " + Target();
    return line;
  }
  static std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  Random random_;
  std::string src_, dst_;
  bool from_destination_ = false;  // a Setup line has pointed Source at the destination
};

// --- The disk -----------------------------------------------------------------------------------------

std::wstring Long(const std::string& path) { return L"\\\\?\\" + WideOf(path); }

void WriteFile(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(WriteFileBytesUtf8(path, bytes)) << path;
}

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

// The source tree, made once: files of several scripts and cases, a hidden one, two levels of folders.
void MakeSource(const std::string& src) {
  for (const char* folder : {"", "img", "sub", "sub\\deep"}) CreateDirectoryW(WideOf(src + folder).c_str(), nullptr);
  const std::pair<const char*, const char*> files[] = {
      {"a.htm", "A"},        {"B.gif", "BB"},       {"caf\xC3\xA9.htm", "C"}, {"\xC4\x8Ax.htm", "CX"},
      {"\xCF\x83.htm", "S"}, {"\xD0\x96.gif", "Z"}, {"hid.htm", "H"},         {"img\\c.gif", "CCC"},
      {"img\\D.HTM", "D"},   {"sub\\e.htm", "E"},   {"sub\\deep\\f.htm", "F"}};
  for (const auto& [name, content] : files) WriteFile(src + name, content);
  SetFileAttributesW(WideOf(src + "hid.htm").c_str(), FILE_ATTRIBUTE_HIDDEN);
}

// The destination every script starts from: files up to date with their sources and one that is not, a
// read-only file, a file where a folder may be wanted, folders named in other letters.
void MakeDestination(const std::string& src, const std::string& dst) {
  RemoveTree(Long(dst));
  for (const char* folder : {"", "Img", "\xC3\x84"}) CreateDirectoryW(WideOf(dst + folder).c_str(), nullptr);
  CopyFileW(WideOf(src + "a.htm").c_str(), WideOf(dst + "a.htm").c_str(), FALSE);
  CopyFileW(WideOf(src + "img\\c.gif").c_str(), WideOf(dst + "Img\\c.gif").c_str(), FALSE);
  WriteFile(dst + "B.gif", "older");
  WriteFile(dst + "old.htm", "old");
  WriteFile(dst + "ro.htm", "ro");
  SetFileAttributesW(WideOf(dst + "ro.htm").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFile(dst + "file", "F");
}

struct Entry {
  bool folder = false;
  std::string content;
  uint64_t written = 0;
  bool operator==(const Entry&) const = default;
};

// The key by which the system tells two paths apart: made whole from the work folder, in its upper case.
std::string Key(const std::string& work, const std::string& path) {
  const bool full = (path.size() > 1 && path[1] == ':') || path.rfind("\\\\", 0) == 0;
  const std::wstring wide = WideOf(full ? path : work + path);
  std::wstring whole(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  whole.resize(GetFullPathNameW(wide.c_str(), static_cast<DWORD>(whole.size()), whole.data(), nullptr));
  CharUpperBuffW(whole.data(), static_cast<DWORD>(whole.size()));
  while (whole.size() > 3 && whole.back() == L'\\') whole.pop_back();
  return WideToUtf8(whole);
}

// Every entry under folder (UTF-8, ending in a backslash) by its key, with its true name in `names`.
void AddTree(const std::string& work, const std::string& folder, std::map<std::string, Entry>& tree,
             std::map<std::string, std::string>& names) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((Long(folder) + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = WideToUtf8(found.cFileName);
    if (name == "." || name == "..") continue;
    const std::string path = folder + name;
    Entry entry;
    entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.written =
        (static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    if (!entry.folder) entry.content = ReadFileBytesUtf8(path);
    const std::string key = Key(work, path);
    tree[key] = entry;
    names[key] = path;
    if (entry.folder) AddTree(work, path + "\\", tree, names);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// --- What the programs said -----------------------------------------------------------------------------

// The JSON string that starts at json[at] (after its opening quote), unescaped (the report escapes only
// \" \\ and control characters); at is moved past it.
std::string JsonString(const std::string& json, size_t& at) {
  std::string value;
  for (; at < json.size() && json[at] != '"'; ++at) {
    if (json[at] != '\\') {
      value += json[at];
      continue;
    }
    const char escaped = json[++at];
    if (escaped == 'u') {
      value += static_cast<char>(std::stoi(json.substr(at + 1, 4), nullptr, 16));
      at += 4;
    } else {
      value += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
    }
  }
  return value;
}

// Each file of a JSON report as {line, target, result}, in the report's order.
struct FileResult {
  std::string line, target, result;
};
std::vector<FileResult> ReportFiles(const std::string& json) {
  std::vector<FileResult> files;
  std::string line;
  for (size_t at = 0; at < json.size(); ++at) {
    if (json.compare(at, 8, "\"line\": ") == 0) {
      at += 8;
      line = json.substr(at, json.find_first_not_of("0123456789", at) - at);
    } else if (json.compare(at, 11, "\"target\": \"") == 0) {
      at += 11;
      files.push_back({line, JsonString(json, at), ""});
    } else if (json.compare(at, 11, "\"result\": \"") == 0 && !files.empty()) {
      at += 11;
      files.back().result = JsonString(json, at);
    }
  }
  return files;
}

// The plan as sets of keys: the folders it makes, the files it copies or writes, the files it leaves up to
// date. Folders from its "make folder" lines (in the script's reading; a folder's name comes from the script,
// so the code page holds it), files from its JSON report (UTF-8, whatever names the disk holds).
struct Plan {
  std::set<std::string> folders, files, up_to_date;
};

Plan ReadPlan(const std::string& work, const ChildResult& dry_run, const std::string& report, bool code_page) {
  Plan plan;
  for (std::string line : Lines(dry_run.out)) {
    const size_t at = line.find("): make folder ");
    if (at == std::string::npos) continue;
    std::string folder = line.substr(at + 15);
    if (code_page) {
      std::wstring wide(folder.size(), L'\0');
      wide.resize(MultiByteToWideChar(1252, 0, folder.data(), static_cast<int>(folder.size()), wide.data(),
                                      static_cast<int>(wide.size())));
      folder = WideToUtf8(wide);
    }
    plan.folders.insert(Key(work, folder));
  }
  for (const FileResult& file : ReportFiles(report)) {
    if (file.result == "copied" || file.result == "written") plan.files.insert(Key(work, file.target));
    if (file.result == "up to date") plan.up_to_date.insert(Key(work, file.target));
  }
  return plan;
}

// What each line did to each file, by the report: "LINE RESULT KEY", sorted (a pattern meets its files in the
// order the disk lists them, and a plan lists the names it made after those).
std::string Results(const std::string& work, const std::string& report) {
  std::vector<std::string> rows;
  for (const FileResult& file : ReportFiles(report))
    rows.push_back(file.line + " " + file.result + " " + Key(work, file.target));
  std::sort(rows.begin(), rows.end());
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

std::string Sorted(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines) sorted += line + "\n";
  return sorted;
}

// A script's text for a message: one line of the message for each of its lines, indented.
std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n')
      shown += "\n    ";
    else
      shown += c;
  }
  return shown;
}

TEST(DryRunDifferential, ThePlanIsWhatTheRunDoes) {
  ScopedTempDir dir;
  const std::string work = dir.path();
  const std::string src = work + "src\\", dst = work + "dst\\";
  MakeSource(src);
  const std::string script_path = work + "s.lumarix", report_path = work + "plan.json", run_report = work + "run.json";
  Generator generator(kSeed, src, dst);
  int differences = 0;
  const ULONGLONG start = GetTickCount64();
  int scripts = 0;
  std::map<std::string, int> exits;  // how the runs ended, to show that the scripts reach every outcome
  // The same scripts every time, as many as the time allows: all of them on a machine with time to spare.
  for (int i = 0; i < kScripts && GetTickCount64() - start < kBudgetMilliseconds; ++i, ++scripts) {
    Script script = generator.Next();
    const std::string bytes = Bytes(script);
    WriteFileBytes(script_path, bytes);
    MakeDestination(src, dst);
    std::map<std::string, Entry> before, after;
    std::map<std::string, std::string> names;
    AddTree(work, dst, before, names);

    const ChildResult dry_run = RunConsole({"-n", "--report", report_path, script_path}, work);
    std::map<std::string, Entry> planned_over;
    AddTree(work, dst, planned_over, names);
    const ChildResult run = RunConsole({"--report", run_report, script_path}, work);
    AddTree(work, dst, after, names);
    ++exits[std::to_string(run.exit_code)];

    std::vector<std::string> found;
    for (const ChildResult* child : {&dry_run, &run})
      if (!child->started) found.push_back((child == &dry_run ? "the dry run: " : "the run: ") + child->err);
    if (planned_over != before) found.push_back("the dry run changed the destination");
    if (dry_run.exit_code != run.exit_code)
      found.push_back("exit code: dry run " + std::to_string(dry_run.exit_code) + ", run " +
                      std::to_string(run.exit_code));
    if (Sorted(dry_run.err) != Sorted(run.err))
      found.push_back("problems: dry run\n" + Sorted(dry_run.err) + "run\n" + Sorted(run.err));
    const std::string planned_report = ReadFileBytes(report_path);
    const Plan plan = ReadPlan(work, dry_run, planned_report, script.reading == Script::Reading::kCodePage);
    const std::string planned_results = Results(work, planned_report),
                      results = Results(work, ReadFileBytes(run_report));
    if (planned_results != results) found.push_back("files: dry run\n" + planned_results + "run\n" + results);
    for (const auto& [key, entry] : after) {
      const auto was = before.find(key);
      const bool is_new = was == before.end();
      if (entry.folder && is_new && !plan.folders.count(key))
        found.push_back("made, not planned: folder " + names[key]);
      if (!entry.folder && (is_new || !(was->second == entry)) && !plan.files.count(key))
        found.push_back("written, not planned: " + names[key]);
      if (!entry.folder && !is_new && !(was->second == entry) && plan.up_to_date.count(key) && !plan.files.count(key))
        found.push_back("planned up to date, but changed: " + names[key]);
    }
    for (const std::string& key : plan.folders)
      if (!after.count(key) || !after[key].folder || before.count(key))
        found.push_back("planned, not made: folder " + key);
    for (const std::string& key : plan.files)
      if (!after.count(key) || after[key].folder) found.push_back("planned, not written: " + key);
    if (run.exit_code != 0 && run.exit_code != 1 && run.exit_code != 3) found.push_back("the run crashed");

    if (found.empty()) continue;
    if (++differences > kShownDifferences) continue;
    std::string text;
    for (const std::string& f : found) text += "  " + f + "\n";
    ADD_FAILURE() << "script " << i << " (seed " << kSeed << "):\n    " << Shown(script.text) << "\n" << text;
  }
  std::printf("%d scripts in %.0f s: %d done, %d stopped, %d done with failures\n", scripts,
              (GetTickCount64() - start) / 1000.0, exits["0"], exits["1"], exits["3"]);
  EXPECT_EQ(differences, 0) << "scripts whose dry run differs from their run";
  // The scripts reach every outcome: done, stopped, done with failures.
  EXPECT_GT(exits["0"], scripts / 20);
  EXPECT_GT(exits["1"], scripts / 20);
  EXPECT_GT(exits["3"], scripts / 20);
  RemoveTree(Long(dst));
}

}  // namespace
