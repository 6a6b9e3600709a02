// The dry run and --check say what the real run does with targets it cannot make as named: the real
// lumarixc.exe run three times (run, -n, --check) over the same starting disk for each row.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console_run.h"
#include "system_text.h"
#include "wide.h"

namespace {

using Result = ChildResult;

// Every entry under folder, read wide and sorted (AddWideListing).
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> rows;
  AddWideListing(WideOf(folder), L"", rows);
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string Filled(std::string text, const std::string& mark, const std::string& value) {
  for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
  return text;
}

// The system's text for a path too long, as a run reports it.
std::string TooLongText() { return SystemText(ERROR_FILENAME_EXCED_RANGE); }

// A work folder with src\a.htm and src\b.htm, an empty dst\, and a script whose Source is src.
struct Work {
  ScopedTempDir dir;
  std::string src = dir / "src\\";
  std::string dst = dir / "dst\\";
  std::string script = dir / "s.lumarix";
  Work() {
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA(dst.c_str(), nullptr);
    WriteFileBytes(src + "a.htm", "A");
    WriteFileBytes(src + "b.htm", "B");
    WriteFileBytes(src + "longfilename.html", "L");
  }
  // The short (8.3) name the system gives a file of src.
  std::string ShortName(const std::string& name) const {
    char shortened[MAX_PATH];
    const DWORD size = GetShortPathNameA((src + name).c_str(), shortened, MAX_PATH);
    const std::string path(shortened, size);
    return path.substr(path.find_last_of('\\') + 1);
  }
};

struct Row {
  const char* what;
  std::string destination;  // <src> or <dst>, or a folder below one
  std::string lines;        // from line 5, after [Setup], Source, Destination and [Copy]
  size_t line;              // the line refused
  std::string reason;       // what the run and the dry run give as the reason, and the check says too
  std::string check_reason = {};  // what the check says instead, when it words it otherwise
  bool stops = false;       // a text file: the run stops with "Cannot create file"
  std::string written = "dst\\c.htm=B";  // what the last line, b.htm c.htm, writes ("" for nothing)
};

// For each row: the dry run and the check first, then the run. The run reports the refused line with the
// reason and writes nothing for it, and the line after it still runs (or, for a text file, it stops); the
// dry run changes nothing, plans nothing on that line, and gives the run's problems and exit code; the check
// finds an error on that line for the same reason.
void ExpectAllThreeRefuse(const Row& row) {
  SCOPED_TRACE(row.what);
  Work work;
  const std::string destination = Filled(Filled(row.destination, "<src>", work.src), "<dst>", work.dst);
  const std::string lines = Filled(row.lines, "<short>", work.ShortName("longfilename.html"));
  WriteFileBytes(work.script, "[Setup]\r\nSource=" + work.src + "\r\nDestination=" + destination + "\r\n[Copy]\r\n" +
                                  lines + "b.htm c.htm\r\n");
  const std::vector<std::string> before = Listing(work.dir / "");
  const std::string at = work.script + "(" + std::to_string(row.line) + "): ";

  const Result plan = RunConsole({"-n", work.script}, work.dir.path(), ArgumentText::kUtf8);
  EXPECT_EQ(Listing(work.dir / ""), before) << "the dry run changes nothing";
  for (const std::string& planned : Lines(plan.out)) EXPECT_NE(planned.rfind(at, 0), 0u) << planned;

  const Result check = RunConsole({"--check", work.script}, work.dir.path(), ArgumentText::kUtf8);
  EXPECT_EQ(check.exit_code, 4u);
  const std::string check_reason = row.check_reason.empty() ? row.reason : row.check_reason;
  const std::vector<std::string> findings = Lines(check.out);
  EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const std::string& finding) {
    return finding.rfind(at + "error: ", 0) == 0 && finding.find(check_reason) != std::string::npos;
  })) << check.out;

  const Result run = RunConsole({work.script}, work.dir.path(), ArgumentText::kUtf8);
  EXPECT_EQ(run.exit_code, row.stops ? 1u : 3u);
  EXPECT_EQ(plan.exit_code, run.exit_code);
  EXPECT_EQ(plan.err, run.err) << "the dry run meets the run's problems";
  const std::vector<std::string> problems = Lines(run.err);
  if (row.stops) {
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.back().rfind("Cannot create file ", 0), 0u) << run.err;
  } else {
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& problem) {
      return problem.rfind(at + "error: cannot copy ", 0) == 0 && problem.find(": " + row.reason) != std::string::npos;
    })) << run.err;
  }
  // Nothing is written for the refused line: only what the last line writes, unless the run stopped before.
  std::vector<std::string> want = before;
  if (!row.written.empty()) want.push_back(row.written);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Listing(work.dir / ""), want);
}

// Names the system refuses, or takes for a device or for a stream of another file: each is a failure of its
// line (a text file stops the run, as any that cannot be made), with one reason in all three.
TEST(LumarixcTargets, NamesTheSystemRefusesOrTakesForSomethingElse) {
  const std::string device = "names a device, not a file; nothing is written";
  const std::string character = "holds a character that no file name may hold";
  const std::string colon = "holds a colon elsewhere than after a drive letter";
  const std::string stops = "Cannot create file";
  const std::string long_name = std::string(100, 'x') + "\\";
  std::string too_long;  // a target of about 33,000 characters
  while (too_long.size() < 33000) too_long += long_name;
  const Row rows[] = {
      {"a device with a stream after a colon", "<dst>", "a.htm nul:x\r\n", 5, device},
      {"a device with an extension after a colon", "<dst>", "a.htm aux:.htm\r\n", 5, device},
      {"a device and a colon", "<dst>", "a.htm con:\r\n", 5, device},
      {"a numbered device and a colon", "<dst>", "a.htm lpt1:\r\n", 5, device},
      {"a device and a colon in a folder", "<dst>", "a.htm x/nul:\r\n", 5, device},
      {"a device and a colon", "<dst>", "a.htm nul:\r\n", 5, device},
      {"a device in other letters", "<dst>", "a.htm sub/Con:\r\n", 5, device},
      {"the console's input", "<dst>", "a.htm CONIN$\r\n", 5, device},
      {"the console's output", "<dst>", "a.htm CONOUT$\r\n", 5, device},
      {"a device as a folder", "<dst>", "a.htm nul/a.htm\r\n", 5, device},
      {"a device as a pattern's target folder", "<dst>", "*.htm aux/\r\n", 5, device},
      {"<", "<dst>", "a.htm a<b.htm\r\n", 5, character},
      {">", "<dst>", "a.htm a>b.htm\r\n", 5, character},
      {"|", "<dst>", "a.htm a|b.htm\r\n", 5, character},
      {"a quotation mark", "<dst>", "a.htm a\"b.htm\r\n", 5, character},
      {"*", "<dst>", "a.htm a*b.htm\r\n", 5, character},
      {"?", "<dst>", "a.htm a?b.htm\r\n", 5, character},
      {"a tab", "<dst>", "a.htm a\tb.htm\r\n", 5, character},
      {"* in a pattern's target folder", "<dst>", "*.htm out*/\r\n", 5, character},
      {"* in the Destination", "<dst>out*", "a.htm\r\n", 5, character, {}, false, ""},
      {"a colon inside a name", "<dst>", "a.htm a:b.htm\r\n", 5, colon},
      {"a colon inside a folder's name", "<dst>", "a.htm sub/a:b/c.htm\r\n", 5, colon},
      {"a path past 32,767 characters", "<dst>", "a.htm " + too_long + "a.htm\r\n", 5, TooLongText(),
       "longer than the system's 32,767 characters"},
      {"a text file named like a device", "<dst>", "[TextBegin] nul.txt\r\nx\r\n[TextEnd]\r\n[Copy]\r\n", 5, stops,
       {}, true, ""},
      {"a text file named with a colon", "<dst>", "[TextBegin] x:nul\r\nx\r\n[TextEnd]\r\n[Copy]\r\n", 5, stops,
       {}, true, ""},
      {"a text file in a Destination holding |", "<dst>out|", "[TextBegin] t.txt\r\nx\r\n[TextEnd]\r\n[Copy]\r\n", 5,
       stops, {}, true, ""},
  };
  for (const Row& row : rows) ExpectAllThreeRefuse(row);
}

// A copy of a file onto itself, by the same spelling or another: a failure of its line, without touching
// the file.
TEST(LumarixcTargets, ACopyOntoItselfFailsItsLine) {
  const std::string same = "source and target are the same file";
  const Row rows[] = {
      {"the same name", "<src>", "a.htm a.htm\r\n", 5, same, {}, false, "src\\c.htm=B"},
      {"the name in other letters", "<src>", "a.htm A.HTM\r\n", 5, same, {}, false, "src\\c.htm=B"},
      {"through .", "<src>", "a.htm ./a.htm\r\n", 5, same, {}, false, "src\\c.htm=B"},
      {"through ..", "<src>", "a.htm sub/../a.htm\r\n", 5, same, {}, false, "src\\c.htm=B"},
      {"a pattern with Destination the Source", "<src>", "*.htm\r\n", 5, same, {}, false, "src\\c.htm=B"},
      {"a pattern into a spelling of the Source folder", "<dst>..\\SRC\\.", "a*.htm\r\n", 5, same, {}, false,
       "src\\c.htm=B"},
      {"the file's short name", "<src>", "longfilename.html <short>\r\n", 5, same, {}, false, "src\\c.htm=B"},
  };
  for (const Row& row : rows) ExpectAllThreeRefuse(row);
}

// The dry run tells folders and files apart as the file system does: names that differ by a letter outside
// ASCII are two ("Ċ" and "Ě"), names that differ only in letter case are one, in Latin, Greek and Cyrillic;
// a name's final dots are dropped ("x.htm." is "x.htm"); a relative and a full spelling of a folder are one
// folder; and a pattern over the files it planned matches as the system's search does ("?" is one
// character, letter case ignored, final dots dropped). Its plan is what then appears on the disk.
TEST(LumarixcTargets, TheDryRunTellsNamesApartAsTheSystemDoes) {
  Work work;
  const std::string script = "[Setup]\r\nSource=" + work.src + "\r\nDestination=" + work.dst +
                             "\r\n[Copy]\r\n"
                             "a.htm \xC4\x8A/a.htm\r\n"                     // Ċ
                             "b.htm \xC4\x9A/b.htm\r\n"                     // Ě
                             "a.htm \xC3\x84/a.htm\r\nb.htm \xC3\xA4/b.htm\r\n"  // Ä, ä
                             "a.htm \xCE\xA3/a.htm\r\nb.htm \xCF\x83/b.htm\r\n"  // Σ, σ
                             "a.htm \xD0\x96/a.htm\r\nb.htm \xD0\xB6/b.htm\r\n"  // Ж, ж
                             "a.htm \xC5\x81/a.htm\r\nb.htm \xC5\x82/b.htm\r\n"  // Ł, ł
                             "a.htm \xC3\xA9.htm\r\n"                           // é.htm
                             "b.htm x.htm.\r\n"
                             "[Setup]\r\nSource=" + work.dst + "\r\n[Copy]\r\n"
                             "?.htm q/\r\n\xC3\x89*.htm r/\r\nX*.htm. s/\r\n"       // É*.htm
                             "[Setup]\r\nSource=dst\r\n[Copy]\r\nx.htm y.htm\r\n";
  WriteFileBytes(work.script, script);
  const Result plan = RunConsole({"-n", work.script}, work.dir.path(), ArgumentText::kUtf8);
  EXPECT_EQ(plan.exit_code, 0u) << plan.err;
  EXPECT_EQ(plan.err, "");
  std::vector<std::string> planned;  // what the plan makes, relative to dst, folders ending in "\"
  for (const std::string& line : Lines(plan.out)) {
    const size_t folder = line.find("): make folder ");
    if (folder != std::string::npos) planned.push_back(line.substr(folder + 15 + work.dst.size()) + "\\");
    const size_t arrow = line.find(" -> ");
    if (arrow != std::string::npos) planned.push_back(line.substr(arrow + 4 + work.dst.size()));
  }
  const Result run = RunConsole({work.script}, work.dir.path(), ArgumentText::kUtf8);
  EXPECT_EQ(run.exit_code, 0u) << run.err;
  std::vector<std::string> made;  // what the disk holds then, without the contents
  for (const std::string& entry : Listing(work.dst)) made.push_back(entry.substr(0, entry.find('=')));
  // A file planned under another spelling of its name is the file on the disk: compared as the system makes
  // a path whole (final dots dropped), in its upper case.
  auto upper = [&](std::vector<std::string> names) {
    for (std::string& name : names) {
      const bool folder = name.back() == '\\';
      wchar_t whole[MAX_PATH];
      const DWORD size = GetFullPathNameW(WideOf(work.dst + name).c_str(), MAX_PATH, whole, nullptr);
      std::wstring wide(whole, size);
      CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
      name = WideToUtf8(wide).substr(work.dst.size()) + (folder && wide.back() != L'\\' ? "\\" : "");
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(upper(planned), upper(made));
  EXPECT_EQ(made, (std::vector<std::string>{"q\\", "q\\x.htm", "q\\\xC3\xA9.htm", "r\\", "r\\\xC3\xA9.htm", "s\\",
                                            "s\\x.htm", "x.htm", "y.htm", "\xC3\x84\\",
                                            "\xC3\x84\\a.htm", "\xC3\x84\\b.htm", "\xC3\xA9.htm", "\xC4\x8A\\",
                                            "\xC4\x8A\\a.htm", "\xC4\x9A\\", "\xC4\x9A\\b.htm", "\xC5\x81\\",
                                            "\xC5\x81\\a.htm", "\xC5\x81\\b.htm", "\xCE\xA3\\", "\xCE\xA3\\a.htm",
                                            "\xCE\xA3\\b.htm", "\xD0\x96\\", "\xD0\x96\\a.htm", "\xD0\x96\\b.htm"}));
}

}  // namespace
