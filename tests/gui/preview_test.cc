// The window shows before it acts: Preview lists the plan of a prune script with three stale files, Check
// lists the findings, Start asks before files go (No leaves all as it was, Yes runs), and the Source and
// Destination in force show under the folder box. Every button is pressed with the real pointer, and the
// list is read as a screen reader reads it.
#include <gtest/gtest.h>

#include "lumarix_app.h"
#include "own_bin.h"

namespace {

constexpr int kPlanColumns = 6;

// A Source with two pages and a Destination holding three stale files, and a script that copies the two
// pages and prunes the rest.
struct PruneSite {
  explicit PruneSite(const ScopedTempDir& dir)
      : src(dir / "src\\"), out(dir / "out\\"), script(dir / "prune.lumarix") {
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA(out.c_str(), nullptr);
    WriteFileBytes(src + "a.htm", "AAAA");
    WriteFileBytes(src + "b.htm", "BB");
    for (const char* stale : {"stale1.htm", "stale2.htm", "stale3.htm"}) WriteFileBytes(out + stale, "S");
    WriteLines(script, {"[Setup]", "Source=" + src, "Destination=" + out, "prune=yes", "prune-limit=all", "[Copy]",
                        "a.htm", "b.htm"});
  }
  /// The Destination's files, sorted, joined by "|".
  std::string Files() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((out + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
      while (FindNextFileA(search, &found));
      FindClose(search);
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "|") + name;
    return joined;
  }
  static constexpr char kStale[] = "stale1.htm|stale2.htm|stale3.htm";
  std::string src, out, script;
};

int ClientHeight(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client.bottom;
}

TEST(Preview, ListsEveryFileInOrderAndChangesNothing) {
  LumarixApp app;
  PruneSite site(app.dir());
  // Low on the screen, where the grown window would not fit.
  app.settings().PutNumber("WinTop", 500);
  app.settings().PutNumber("WinLeft", 40);
  ASSERT_TRUE(app.Launch(Quoted(site.script)));
  ASSERT_EQ(app.WindowRect().top, 500);
  ASSERT_TRUE(app.Enabled(kBBpreview));
  ASSERT_TRUE(app.Sync());
  // A press that comes before the window is on the screen is lost: pressed again until the list shows.
  HWND list = app.control(kLVlist);
  bool shown = false;
  for (int press = 0; press < 4 && !shown; ++press) {
    ASSERT_TRUE(PressWithPointer(app.control(kBBpreview))) << "xdotool cannot be started";
    shown = WaitUntil([&] { return IsWindowVisible(list) && ListRowCount(list) == 5; }, 10000);
  }
  ASSERT_TRUE(shown) << ListRowCount(list) << " rows";
  const std::vector<std::string> rows = ListRows(list, kPlanColumns);
  EXPECT_EQ(rows[0], "7 | copy | " + site.src + "a.htm | " + site.out + "a.htm | 4 | ");
  EXPECT_EQ(rows[1], "8 | copy | " + site.src + "b.htm | " + site.out + "b.htm | 2 | ");
  // The prune after the last line, each removal with the line that asked for it.
  std::vector<std::string> removals(rows.begin() + 2, rows.end());
  std::sort(removals.begin(), removals.end());
  EXPECT_EQ(removals, (std::vector<std::string>{"4 | remove |  | " + site.out + "stale1.htm |  | ",
                                                "4 | remove |  | " + site.out + "stale2.htm |  | ",
                                                "4 | remove |  | " + site.out + "stale3.htm |  | "}));
  EXPECT_EQ(app.Text(kLlist), "Start would: 2 to copy (6 bytes), 3 to the Recycle Bin, 0 would fail");
  EXPECT_TRUE(IsWindowVisible(app.control(kLlist)));
  // The removals stand out in red on the screen; nothing else in the list is red.
  EXPECT_GT(PixelsOfColour(list, RGB(255, 0, 0)), 100);
  // The window grew for the list, and moved up so that it stays within the screen.
  RECT placed = app.WindowRect();
  EXPECT_GT(ClientHeight(app.window()), 161 + 120);
  EXPECT_LE(placed.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_LT(placed.top, 500);
  EXPECT_EQ(site.Files(), PruneSite::kStale) << "a preview changed the Destination";

  // Esc closes the list, and the window is as small as at first sight.
  PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 1);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(list); }, 5000));
  ASSERT_TRUE(app.Sync());
  EXPECT_EQ(ClientHeight(app.window()), 161);
  EXPECT_EQ(app.WindowRect().top, 500) << "the window is not back where it stood";
  EXPECT_TRUE(app.running());
  app.Close();
  ASSERT_TRUE(app.Exits(0));
  EXPECT_EQ(app.settings().Get("WinTop")->Number(), 500);
}

// A list of 100,000 rows is there at once: the list holds no row, it asks for the ones it shows.
TEST(Preview, AHundredThousandRowsShowAtOnce) {
  LumarixApp app;
  const std::string src = app.dir() / "src\\", out = app.dir() / "out\\", script = app.dir() / "many.lumarix";
  CreateDirectoryA(src.c_str(), nullptr);
  CreateDirectoryA(out.c_str(), nullptr);
  std::vector<std::string> lines = {"[Setup]", "Source=" + src, "Destination=" + out, "[Copy]"};
  WriteFileBytes(src + "a.htm", "A");
  for (int i = 0; i < 100000; ++i) lines.push_back("a.htm a" + std::to_string(i) + ".htm");
  WriteLines(script, lines);
  ASSERT_TRUE(app.Launch(Quoted(script)));
  ASSERT_TRUE(PressWithPointer(app.control(kBBpreview)));
  HWND list = app.control(kLVlist);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(list) && ListRowCount(list) == 100000; }, 300000))
      << "the plan of 100,000 lines took longer than 5 minutes";
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(app.Sync());
  EXPECT_LT(GetTickCount64() - start, 1000u) << "the window was busy long after the list showed";
  EXPECT_EQ(ListRows(list, 2, 1), std::vector<std::string>{"5 | copy"});
  EXPECT_EQ(app.Text(kLlist), "Start would: 100000 to copy (100000 bytes), 0 would fail");
  EXPECT_EQ(GetFileAttributesA((out + "a0.htm").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Start on a script whose plan removes files asks first; No leaves every file as it was and the window
// open. Start from the preview asks again, by the disk as it is then (a fourth stale file came meanwhile),
// and Yes runs: the pages copied, the four stale files in the Recycle Bin.
TEST(Preview, StartAsksBeforeFilesGo) {
  LumarixApp app;
  PruneSite site(app.dir());
  OwnBin bin;
  ASSERT_TRUE(app.Launch(Quoted(site.script)));
  auto question_for = [&](int files) {
    return "This run takes " + std::to_string(files) + " files out of " + site.out + ": " + std::to_string(files) +
           " files into the Recycle Bin.\n\nRun the script now? No changes nothing; Preview lists each file first.";
  };
  ASSERT_TRUE(PressWithPointer(app.control(kBBgo)));
  std::string question;
  ASSERT_TRUE(app.AnswerBox(question, IDNO));
  EXPECT_EQ(question, question_for(3));
  ASSERT_TRUE(WaitUntil([&] { return app.Text(kBBgo) == "Start"; }, 5000));
  ASSERT_TRUE(app.Sync());
  EXPECT_TRUE(app.running());
  EXPECT_TRUE(app.Enabled(kBBgo));
  EXPECT_EQ(site.Files(), PruneSite::kStale) << "No changed the Destination";
  EXPECT_EQ(bin.Kept(), 0u);

  ASSERT_TRUE(PressWithPointer(app.control(kBBpreview)));
  HWND list = app.control(kLVlist);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(list) && ListRowCount(list) == 5; }, 20000));
  WriteFileBytes(site.out + "stale4.htm", "S");
  ASSERT_TRUE(PressWithPointer(app.control(kBBgo)));
  ASSERT_TRUE(app.AnswerBox(question, IDYES));
  EXPECT_EQ(question, question_for(4));
  ASSERT_TRUE(app.Exits(0));
  EXPECT_EQ(site.Files(), "a.htm|b.htm");
  EXPECT_EQ(ReadFileBytes(site.out + "a.htm"), "AAAA");
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) {
    EXPECT_EQ(bin.Kept(), 4u);
  }
}

// A script that removes nothing runs at Start without a question, as it always has.
TEST(Preview, NoQuestionWhenNothingGoes) {
  LumarixApp app;
  PruneSite site(app.dir());
  for (const char* stale : {"stale1.htm", "stale2.htm", "stale3.htm"}) DeleteFileA((site.out + stale).c_str());
  ASSERT_TRUE(app.Launch(Quoted(site.script)));
  ASSERT_TRUE(PressWithPointer(app.control(kBBgo)));
  ASSERT_TRUE(app.Exits(0));
  EXPECT_EQ(site.Files(), "a.htm|b.htm");
}

// Check lists the findings, one row each with the line, the level, the text and the fix.
TEST(Check, ListsTheFindingsByLine) {
  LumarixApp app;
  PruneSite site(app.dir());
  WriteLines(site.script, {"[Setup]", "Source=" + site.src, "Destination=" + site.out, "[Copy]", "a.htm", "missing.htm"});
  ASSERT_TRUE(app.Launch(Quoted(site.script)));
  ASSERT_TRUE(PressWithPointer(app.control(kBBcheck))) << "xdotool cannot be started";
  HWND list = app.control(kLVlist);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(list) && ListRowCount(list) > 0; }, 20000));
  const std::vector<std::string> rows = ListRows(list, 4);
  ASSERT_EQ(rows.size(), 1u) << rows[0];
  EXPECT_EQ(rows[0], "6 | error | missing.htm does not exist in " + site.src +
                         " | correct the name or the Source folder, or add the file");
  EXPECT_EQ(app.Text(kLlist), "Check: 1 error, 0 warnings, 0 notes; a double-click opens the script");
  EXPECT_EQ(site.Files(), PruneSite::kStale);

  // A double-click opens the script in the system's editor for it (Notepad under Wine).
  const RECT r = ClientRectOnScreen(list);
  const std::string command = "xdotool mousemove " + std::to_string(r.left + 60) + " " +
                              std::to_string(r.top + 30) + " click --repeat 2 --delay 80 1";
  std::wstring line(command.begin(), command.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(L"/usr/bin/xdotool", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  HWND editor = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (editor = FindWindowA("Notepad", nullptr)) != nullptr; }, 20000))
      << "no editor opened the script";
  if (editor) {
    EXPECT_NE(TextOf(editor).find("prune.lumarix"), std::string::npos) << TextOf(editor);
    PostMessageA(editor, WM_CLOSE, 0, 0);
  }
}

// The keys: Alt+P previews, Esc closes the list, Alt+C checks, as the access keys underlined on the
// buttons say.
TEST(Preview, AccessKeysAndEsc) {
  LumarixApp app;
  PruneSite site(app.dir());
  ASSERT_TRUE(app.Launch(Quoted(site.script)));
  HWND list = app.control(kLVlist);
  HWND focus = app.control(kEfld);  // where the focus starts
  PostMessageW(focus, WM_SYSCHAR, L'p', 1 << 29);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(list) && ListRowCount(list) == 5; }, 20000)) << "Alt+P";
  EXPECT_EQ(app.Text(kLlist).substr(0, 12), "Start would:");
  PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 1);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(list); }, 5000)) << "Esc";
  PostMessageW(focus, WM_SYSCHAR, L'c', 1 << 29);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(list); }, 20000)) << "Alt+C";
  ASSERT_TRUE(app.Sync());
  EXPECT_EQ(app.Text(kLlist).substr(0, 6), "Check:");
  EXPECT_EQ(site.Files(), PruneSite::kStale);
}

// The Source and the Destination the run will use show under the folder box, whole, with where each
// comes from: a Destination the script names shows there, not the box's.
TEST(FoldersInForce, ShownUnderTheFolderBox) {
  LumarixApp app;
  PruneSite site(app.dir());
  const std::string box = app.dir() / "box";
  CreateDirectoryA(box.c_str(), nullptr);
  const std::string own = app.dir() / "own.lumarix", none = app.dir() / "none.lumarix";
  WriteLines(own, {"[Setup]", "Source=" + site.src, "Destination=" + site.out, "[Copy]", "a.htm"});
  WriteLines(none, {"[Setup]", "Source=src", "[Copy]", "a.htm"});
  ASSERT_TRUE(app.Launch());
  ASSERT_TRUE(app.SetText(kEfld, box));
  struct Case {
    std::string script, source, dest;
  } cases[] = {
      {own, "Source: " + site.src + " (the script, line 2)", "Destination: " + site.out + " (the script, line 3)"},
      {none, "Source: " + site.src + " (the script, line 2, from the current folder)",
       "Destination: " + box + "\\ (the folder box: the script names none)"},
      {app.dir() / "gone.lumarix", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(app.SetText(kEcfg, c.script));
    EXPECT_EQ(app.Text(kLsrc), c.source);
    EXPECT_EQ(app.Text(kLdst), c.dest);
  }
}

}  // namespace
