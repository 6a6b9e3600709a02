// Pressing Start: a run that ends normally ends the program; a failed run shows its error and leaves the
// window ready for another go; the file manager is started on the destination when the script asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "lumarix_app.h"
#include "process_watch.h"
#include "sample_site.h"
#include "system_text.h"
#include "wide.h"

namespace {

/// The running file-manager windows' processes: explorer.exe, except the one that serves as Wine's desktop.
std::set<DWORD> FileManagers() {
  std::set<DWORD> managers;
  for (DWORD pid : ProcessIdsNamed("explorer.exe")) {
    const StartFacts facts = StartFactsOf(pid);
    if (facts.read && facts.command_line.find("/desktop") == std::string::npos) managers.insert(pid);
  }
  return managers;
}

TEST(Run, SuccessfulRunBuildsStoresAndEnds) {
  LumarixApp app;
  SampleSite site(app.dir());
  const std::set<DWORD> managers_before = FileManagers();
  app.RecordStatus();
  ASSERT_TRUE(app.Launch(Quoted(site.script)));
  ASSERT_TRUE(app.SetText(kEfld, app.dir() / "fallback\\"));
  ASSERT_TRUE(app.Enabled(kBBgo));
  const RECT placed = app.WindowRect();

  app.Click(kBBgo);
  ASSERT_TRUE(app.Exits(0));
  EXPECT_TRUE(site.Built());
  // Progress on a white line while busy, then the line cleared to its normal colour and painted before the
  // end. The line paints at most once a frame: a text that came within a frame of the last paint may be
  // replaced unpainted ("?") by the next one; the first and the cleared line are always painted.
  const std::string white = " on FFFFFF while busy",
                    face = " on " + ColourName(GetSysColor(COLOR_BTNFACE)) + " while busy";
  std::vector<std::string> changes = app.StatusChanges();
  const std::string unpainted = " on ? while busy";
  for (size_t i = 1; i + 1 < changes.size(); ++i)
    if (changes[i].ends_with(unpainted)) changes[i].replace(changes[i].size() - unpainted.size(), unpainted.size(), white);
  EXPECT_EQ(changes, (std::vector<std::string>{"Start" + white, "index.htm" + white, "logo.gif" + white,
                                               "notes.txt" + white, face}));
  EXPECT_EQ(app.settings().Get("WinTop")->Number(), placed.top);
  EXPECT_EQ(app.settings().Get("WinLeft")->Number(), placed.left);
  EXPECT_EQ(app.settings().Get("Folder")->Text(), app.dir() / "fallback\\");
  EXPECT_EQ(app.settings().Get("Config")->Text(), site.script);
  EXPECT_EQ(FileManagers(), managers_before);  // the script does not ask for one
}

// The names under folder (UTF-8, ending in a backslash), read wide, each folder's followed by its own
// names: "name\", "name\inner=content", sorted.
std::vector<std::string> WideTree(const std::string& folder, const std::string& prefix = "") {
  std::vector<std::string> rows;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(WideOf(folder + prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return rows;
  do {
    const std::string name = WideToUtf8(found.cFileName);
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      rows.push_back(prefix + name + "\\");
      for (const std::string& inner : WideTree(folder, prefix + name + "\\")) rows.push_back(inner);
    } else {
      rows.push_back(prefix + name + "=" + ReadFileBytesUtf8(folder + prefix + name));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The Destination folder box is UTF-8 whatever the script's reading: a script that names no Destination
// puts its files into the folder in the box, a name of the code page or one outside it.
TEST(Run, TheFolderBoxOutsideAsciiIsTheFolderNamedInEveryReading) {
  const std::string folders[] = {"Jos\xC3\xA9", "\xC5\x81\xC3\xB3" "d\xC5\xBA"};  // José, Łódź
  struct Reading { const char* name; std::string mark, cafe; } readings[] = {
      {"a script read in the code page", "", "caf\xE9"},
      {"a UTF-8 script with the byte-order mark", "\xEF\xBB\xBF", "caf\xC3\xA9"},
      {"a UTF-8 script without it", "", "caf\xC3\xA9"},
  };
  for (const std::string& name : folders) {
    for (const Reading& r : readings) {
      SCOPED_TRACE(name + ", " + r.name);
      LumarixApp app;
      const std::string src = app.dir() / "src\\", script = app.dir() / "site.lumarix";
      ASSERT_TRUE(CreateDirectoryA(src.c_str(), nullptr));
      ASSERT_TRUE(WriteFileBytes(src + "index.htm", SampleSite::kIndex));
      ASSERT_TRUE(WriteFileBytesUtf8(src + "caf\xC3\xA9.htm", "C"));
      ASSERT_TRUE(WriteFileBytes(script, r.mark + "[Setup]\r\nSource=" + src + "\r\n[Copy]\r\nindex.htm\r\n" + r.cafe +
                                             ".htm\r\n"));
      const std::string folder = app.dir() / (name + "\\site\\");
      ASSERT_TRUE(app.Launch(Quoted(script)));
      ASSERT_TRUE(app.SetText(kEfld, folder));
      ASSERT_TRUE(app.Enabled(kBBgo));
      app.Click(kBBgo);
      ASSERT_TRUE(app.Exits(0));
      std::vector<std::string> made;
      for (const std::string& row : WideTree(app.dir().path()))
        if (row.rfind("src\\", 0) != 0 && row.find(".exe=") == std::string::npos && row.rfind("site.lumarix=", 0) != 0)
          made.push_back(row);
      EXPECT_EQ(made, (std::vector<std::string>{name + "\\", name + "\\site\\", name + "\\site\\caf\xC3\xA9.htm=C",
                                                name + "\\site\\index.htm=" + SampleSite::kIndex}));
    }
  }
}

TEST(Run, FailedRunShowsTheErrorAndStaysOpen) {
  struct Case {
    const char* name;
    bool remove_script;
    std::vector<std::string> script;
    std::string message, status;
  };
  Case cases[] = {
      // The message stored tools match, then the file and the system's reason, where it says more.
      {"script removed after it was named", true, {}, "File not found: $script", "Start"},
      {"text block without a file name",
       false,
       {"[Setup]", "Destination=$out", "explorer=yes", "[TextBegin]", "a line", "[TextEnd]"},
       "Cannot create file $out\\: the text block names no file.",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumarixApp app;
    SampleSite site(app.dir());
    const std::string script = app.dir() / "failing.lumarix";
    auto in_out = [&](std::string text) {
      if (size_t at = text.find("$out"); at != std::string::npos) text.replace(at, 4, app.dir() / "out");
      if (size_t at = text.find("$script"); at != std::string::npos) {
        const std::string reason = SystemText(ERROR_FILE_NOT_FOUND);
        text.replace(at, 7, _stricmp(reason.c_str(), "File not found") == 0 ? script + "." : script + " (" + reason + ")");
      }
      return text;
    };
    std::vector<std::string> lines;
    for (const std::string& line : c.script) lines.push_back(in_out(line));
    WriteLines(script, c.remove_script ? std::vector<std::string>{"[Setup]"} : lines);
    const std::set<DWORD> managers_before = FileManagers();
    ASSERT_TRUE(app.Launch(Quoted(script)));
    ASSERT_TRUE(app.Enabled(kBBgo));
    if (c.remove_script) {
      ASSERT_TRUE(DeleteFileA(script.c_str()));
    }

    app.Click(kBBgo);
    EXPECT_TRUE(app.ErrorBoxSays(in_out(c.message)));
    EXPECT_TRUE(app.running());
    EXPECT_TRUE(IsWindowEnabled(app.window()));
    EXPECT_TRUE(app.Enabled(kBBgo));  // whatever the script test would say now
    EXPECT_EQ(app.Text(kPstatus), c.status);
    EXPECT_TRUE(app.StatusBackgroundIs(RGB(255, 255, 255)));
    EXPECT_EQ(FileManagers(), managers_before);

    // Start runs the script again: a good script under the same name now ends the program.
    ASSERT_TRUE(CopyFileA(site.script.c_str(), script.c_str(), FALSE));
    app.Click(kBBgo);
    ASSERT_TRUE(app.Exits(0));
    EXPECT_TRUE(site.Built());
  }
}

TEST(Run, OverLongErrorIsShortenedInTheBoxAndTheWindowGoesOn) {
  LumarixApp app;
  SampleSite site(app.dir());
  const std::string script = app.dir() / "long.lumarix";
  // A name that could still be part of a path: the message holds it whole (a longer one, which names
  // nothing, the message shows shortened itself).
  const std::string name(30000, 'x');
  WriteLines(script, {"[Setup]", "Destination=" + app.dir() / "out", "[TextBegin] " + name, "a line", "[TextEnd]"});
  ASSERT_TRUE(app.Launch(Quoted(script)));
  app.Click(kBBgo);
  // A box text of 32,767 characters or more makes the system's box fail once OK is pressed; the box keeps
  // the two ends of the message, 1,024 characters in all: the start, and the end with the system's reason.
  // Its long word is broken into lines only on the screen.
  const std::string start = "Cannot create file " + app.dir() / "out\\" + std::string(100, 'x');
  std::string shown;
  RECT box{};
  ASSERT_TRUE(app.TakeErrorBox(shown, 30000, &box));
  std::erase(shown, '\n');
  EXPECT_EQ(shown.size(), 1024u);
  EXPECT_EQ(shown.rfind(start, 0), 0u) << shown;
  EXPECT_NE(shown.find("x...x"), std::string::npos) << shown;
  const size_t reason = shown.rfind("x: ");
  ASSERT_NE(reason, std::string::npos) << shown;
  EXPECT_NE(shown[reason + 3], 'x') << "the reason follows the name: " << shown;
  EXPECT_EQ(shown.back(), '.');
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_TRUE(box.left >= screen.left && box.top >= screen.top && box.right <= screen.right &&
              box.bottom <= screen.bottom)
      << "error box at " << box.left << "," << box.top << " to " << box.right << "," << box.bottom;
  // OK closed the box and the window goes on: another Start with a good script ends the program normally.
  ASSERT_TRUE(app.Sync());
  EXPECT_TRUE(app.running());
  EXPECT_TRUE(IsWindowEnabled(app.window()));
  ASSERT_TRUE(CopyFileA(site.script.c_str(), script.c_str(), FALSE));
  app.Click(kBBgo);
  ASSERT_TRUE(app.Exits(0));
  EXPECT_TRUE(site.Built());
}

/// Sets LUMARIX_TEST_FAULT, the programs' test hook (lib/test_fault.h), for the copies started meanwhile.
class TestFault {
 public:
  explicit TestFault(const char* kind) { SetEnvironmentVariableA("LUMARIX_TEST_FAULT", kind); }
  ~TestFault() { SetEnvironmentVariableA("LUMARIX_TEST_FAULT", nullptr); }
};

// Failures that no real run can be made to produce, raised by the test hook once a run has ended.
TEST(Run, InternalErrorIsShownInABoxThenTheProgramEnds) {
  struct Case {
    const char* fault;
    std::string box;  // the text's beginning, up to the code address
  } cases[] = {
      {"access-violation", "Internal error: access violation writing address "},
      {"stack-overflow", "Internal error: stack overflow at "},
      {"exception", "Internal error: test fault."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    LumarixApp app;
    SampleSite site(app.dir());
    {
      TestFault fault(c.fault);
      ASSERT_TRUE(app.Launch(Quoted(site.script)));
    }
    app.Click(kBBgo);
    std::string shown;
    ASSERT_TRUE(app.TakeErrorBox(shown));
    EXPECT_EQ(shown.substr(0, c.box.size()), c.box);
    EXPECT_TRUE(app.Exits(70));
    EXPECT_TRUE(site.Built());
  }
}

TEST(Run, OutOfMemoryIsAnErrorLikeAnyOther) {
  LumarixApp app;
  SampleSite site(app.dir());
  {
    TestFault fault("out-of-memory");
    ASSERT_TRUE(app.Launch(Quoted(site.script)));
  }
  app.Click(kBBgo);
  EXPECT_TRUE(app.ErrorBoxSays("Out of memory."));
  ASSERT_TRUE(app.Sync());
  EXPECT_TRUE(app.running());
  EXPECT_TRUE(IsWindowEnabled(app.window()));
  EXPECT_TRUE(app.Enabled(kBBgo));
  app.Close();
  EXPECT_TRUE(app.Exits(0));
  EXPECT_EQ(app.settings().Get("Config")->Text(), site.script);
}

/// The visible window titles of a process, for messages.
std::string TitlesOf(DWORD pid) {
  std::string titles;
  for (HWND w : TopLevelWindows(pid, nullptr)) titles.append("\"").append(TextOf(w)).append("\" ");
  return titles;
}

TEST(Run, FileManagerOpensOnTheDestinationWhenAsked) {
  struct Case {
    const char* name;
    std::vector<std::string> setup;
    bool opens;
    std::string title;  // of the file manager's window: the root folder's name
  } cases[] = {
      {"explorer=yes", {"explorer=yes"}, true, "out"},
      {"explorer=0", {"explorer=0"}, true, "out"},
      // A relative Destination (from the program's current folder, the test's folder) is handed over whole.
      {"relative Destination", {"Destination=out", "explorer=yes"}, true, "out"},
      {"explorer set, then emptied", {"explorer=yes", "Explorer="}, false, ""},
      {"no explorer line", {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumarixApp app;
    SampleSite site(app.dir(), c.setup);
    const std::set<DWORD> before = FileManagers();
    ASSERT_TRUE(app.Launch(Quoted(site.script)));
    app.Click(kBBgo);
    ASSERT_TRUE(app.Exits(0));
    EXPECT_TRUE(site.Built());

    std::set<DWORD> started;
    for (DWORD pid : FileManagers())
      if (!before.count(pid)) started.insert(pid);
    EXPECT_EQ(started.size(), c.opens ? 1u : 0u);
    if (c.opens && started.size() == 1) {
      // Wine's file manager runs as "Explorer.exe /e,/root,<folder>" in that folder and shows a window
      // titled with the folder's name.
      const DWORD manager = *started.begin();
      const StartFacts facts = StartFactsOf(manager);
      ASSERT_TRUE(facts.read);
      EXPECT_NE(facts.command_line.find(" /e,/root," + site.out), std::string::npos) << facts.command_line;
      EXPECT_EQ(facts.current_folder, site.out);
      EXPECT_TRUE(WaitUntil(
          [&] {
            for (HWND w : TopLevelWindows(manager, nullptr))
              if (TextOf(w) == c.title) return true;
            return false;
          },
          15000))
          << "windows: " << TitlesOf(manager);
    }
    for (DWORD pid : started) EndProcess(pid);
  }
}

// Files that could not be made are listed in a warning box by their lines, which offers them as a list;
// after No the run ends as any other: the file manager when asked, the program ends.
TEST(Run, FailuresAreListedInAWarningBoxAndThenTheRunEnds) {
  LumarixApp app;
  SampleSite site(app.dir(), {"explorer=yes"});
  WriteLines(site.script, {"[Setup]", "Source=" + site.src, "Destination=" + site.out, "explorer=yes", "[Copy]",
                           "index.htm", "missing.htm", "img", "img/*.gif pics/"});
  const std::set<DWORD> before = FileManagers();
  ASSERT_TRUE(app.Launch(Quoted(site.script)));
  app.Click(kBBgo);
  std::string text;
  ASSERT_TRUE(app.AnswerBox(text, IDNO));
  EXPECT_EQ(text, "The run reached its end, but 2 files or folders could not be made:\n"
                  "line 7: missing.htm: not found\n"
                  "line 8: img: is a folder; a Copy line copies files\n"
                  "Show them as a list? (Yes keeps the window open; No ends as usual.)");
  ASSERT_TRUE(app.Exits(0));
  EXPECT_EQ(app.settings().Get("Config")->Text(), site.script) << "the settings are stored as after any run";
  EXPECT_EQ(ReadFileBytes(site.out + "pics\\logo.gif"), SampleSite::kLogo);
  std::set<DWORD> started;
  for (DWORD pid : FileManagers())
    if (!before.count(pid)) started.insert(pid);
  EXPECT_EQ(started.size(), 1u);
  for (DWORD pid : started) EndProcess(pid);
}

TEST(Run, FileManagerWithoutAResolvedDestination) {
  // A script that copies nothing and writes nothing never resolves a destination: the file manager gets an
  // empty root.
  LumarixApp app;
  const std::string script = app.dir() / "bare.lumarix";
  WriteLines(script, {"[Setup]", "explorer=yes"});
  const std::set<DWORD> before = FileManagers();
  ASSERT_TRUE(app.Launch(Quoted(script)));
  app.Click(kBBgo);
  // Such a run did nothing, and says so before the run ends as asked.
  std::string text;
  ASSERT_TRUE(app.AnswerBox(text, IDNO));
  EXPECT_EQ(text,
            "The run reached its end, but nothing was copied or written:\nline 1: the script did nothing: no line "
            "copied or wrote a file (lines end in CR or CR LF, and headers such as [Copy] stand alone on their line, "
            "spelt exactly)\nShow them as a list? (Yes keeps the window open; No ends as usual.)");
  ASSERT_TRUE(app.Exits(0));
  std::set<DWORD> started;
  for (DWORD pid : FileManagers())
    if (!before.count(pid)) started.insert(pid);
  ASSERT_EQ(started.size(), 1u);
  const StartFacts facts = StartFactsOf(*started.begin());
  const std::string tail = " /e,/root,";
  EXPECT_TRUE(facts.command_line.size() > tail.size() &&
              facts.command_line.compare(facts.command_line.size() - tail.size(), tail.size(), tail) == 0)
      << facts.command_line;
  for (DWORD pid : started) EndProcess(pid);
}

// Yes in that box shows the run's failures as a list, by line, with their reasons, and the window stays
// open; the file manager opens as asked all the same. A run with warnings alone asks too.
TEST(Run, FailuresAndWarningsAsAList) {
  struct Case {
    const char* name;
    std::vector<std::string> copy;
    std::string first_line;
    std::vector<std::string> rows;  // line | action | target | reason
    std::string counts;
  } cases[] = {
      {"failures", {"index.htm", "missing.htm", "img"},
       "The run reached its end, but 2 files or folders could not be made:",
       {"6 | failed | missing.htm | cannot copy <src>missing.htm to <out>missing.htm: not found",
        "7 | failed | img | cannot copy <src>img to <out>img: is a folder; a Copy line copies files"},
       "The run: 1 file copied, 0 text files, 18 bytes, 2 failures, 0 warnings, 0 passed over"},
      {"warnings alone", {"index.htm", "*.none"},
       "The run reached its end with 1 warning:",
       {"6 | warning | *.none | no file matches <src>*.none"},
       "The run: 1 file copied, 0 text files, 18 bytes, 0 failures, 1 warning, 0 passed over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumarixApp app;
    SampleSite site(app.dir());
    std::vector<std::string> lines = {"[Setup]", "Source=" + site.src, "Destination=" + site.out, "[Copy]"};
    lines.insert(lines.end(), c.copy.begin(), c.copy.end());
    WriteLines(site.script, lines);
    ASSERT_TRUE(app.Launch(Quoted(site.script)));
    ASSERT_TRUE(PressWithPointer(app.control(kBBgo)));
    std::string text;
    ASSERT_TRUE(app.AnswerBox(text, IDYES));
    EXPECT_EQ(text.substr(0, text.find('\n')), c.first_line);
    HWND list = app.control(kLVlist);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(list); }, 10000)) << "no list";
    std::vector<std::string> rows;
    for (const std::string& row : ListRows(list, 6)) {
      // Line, action, the target's name and the reason, the folders written as "<src>" and "<out>".
      std::vector<std::string> cells;
      for (size_t at = 0, bar; at != std::string::npos; at = bar == std::string::npos ? bar : bar + 3)
        cells.push_back(row.substr(at, (bar = row.find(" | ", at)) - at));
      std::string reason = cells[5];
      if (const size_t at = reason.find(site.src); at != std::string::npos) reason.replace(at, site.src.size(), "<src>");
      if (const size_t at = reason.find(site.out); at != std::string::npos) reason.replace(at, site.out.size(), "<out>");
      rows.push_back(cells[0] + " | " + cells[1] + " | " + cells[3].substr(cells[3].find_last_of('\\') + 1) + " | " +
                     reason);
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(app.Text(kLlist), c.counts);
    ASSERT_TRUE(app.Sync());
    EXPECT_TRUE(app.running()) << "the window closed";
    EXPECT_EQ(ReadFileBytes(site.out + "index.htm"), SampleSite::kIndex);
  }
}

}  // namespace
