// Stopping a run in the window: Start turns into Stop for the length of a run; Stop, Esc or closing the
// window end a big copy under way at once, leaving the older target whole and no scratch file, and the
// lines after it do not run. Stop and Esc leave the window open, enabled and ready to start again, with
// "Stopped by the user." and the counts so far on the status line; a close ends the program. A press on Stop
// with the real pointer soon after Start does the same, and Esc during a prune ends it between two removals.
#include <gtest/gtest.h>

#include <cwchar>

#include "lumarix_app.h"
#include "own_bin.h"
#include "wide.h"

namespace {

// Big enough to be still under way when a press or key arrives on a loaded machine.
constexpr uint64_t kBig = 800ull << 20;
constexpr char kOlder[] = "the older big file";

// A file of `size` zero bytes made without writing them (sparse where the file system allows): the copy
// reads it at the speed of memory, and writes every byte.
bool MakeBigFile(const std::string& path, uint64_t size) {
  HANDLE file = CreateFileW(WideOf(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  const bool made = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return made;
}

uint64_t SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WideOf(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The names in folder that begin with "~lmx": the scratch folders and files of runs.
std::vector<std::string> ScratchIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(WideOf(folder + "~lmx*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(WideToUtf8(found.cFileName));
  while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// The bytes that the copy under way has written so far into its scratch folder, or 0.
uint64_t CopyUnderWay(const std::string& folder) {
  for (const std::string& name : ScratchIn(folder))
    if (uint64_t size = SizeOf(folder + name + "\\new.tmp")) return size;
  return 0;
}

// The colour of the status line's bottom row, just inside its bevel at its left end, on the screen: the
// progress bar's while it shows some of the run done.
COLORREF BarOnScreen(HWND status) {
  const RECT r = ClientRectOnScreen(status);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, r.left + 3, r.bottom - 2);
  ReleaseDC(nullptr, screen);
  return colour;
}

struct StopSite {
  explicit StopSite(const ScopedTempDir& dir) : src(dir / "src\\"), out(dir / "out\\"), script(dir / "big.lumarix") {
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA(out.c_str(), nullptr);
    WriteFileBytes(src + "a.htm", "A");
    WriteFileBytes(src + "b.htm", "B");
    MakeBigFile(src + "big.bin", kBig);
    WriteFileBytes(out + "big.bin", kOlder);
    WriteLines(script, {"[Setup]", "Source=" + src, "Destination=" + out, "[Copy]", "a.htm", "big.bin", "b.htm"});
  }
  std::string src, out, script;
};

enum class Way { kStop, kStopTwice, kEsc, kClose };

TEST(Stop, StopEscOrCloseEndTheBigCopyAndLeaveTheOlderTargetWhole) {
  struct Case {
    const char* name;
    Way way;
    bool progress = true;
  } cases[] = {
      {"Stop, then Start again", Way::kStop},
      {"Stop clicked twice", Way::kStopTwice},
      {"Esc", Way::kEsc},
      {"the window closed", Way::kClose},
      {"Esc, in a window started without progress (LUMARIX_NO_PROGRESS)", Way::kEsc, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumarixApp app;
    StopSite site(app.dir());
    ASSERT_EQ(SizeOf(site.src + "big.bin"), kBig);
    if (!c.progress) SetEnvironmentVariableA("LUMARIX_NO_PROGRESS", "1");
    const auto launched = app.Launch(Quoted(site.script));
    SetEnvironmentVariableA("LUMARIX_NO_PROGRESS", nullptr);
    ASSERT_TRUE(launched);
    ASSERT_TRUE(app.Enabled(kBBgo));
    EXPECT_EQ(app.Text(kBBgo), "Start");
    app.Click(kBBgo);
    ASSERT_TRUE(WaitUntil([&] { return CopyUnderWay(site.out) > 0; }, 20000)) << "the big copy was never seen";
    // During the run: Stop in Start's place, everything else disabled, the window itself not.
    EXPECT_EQ(app.Text(kBBgo), "Stop");
    EXPECT_TRUE(app.Enabled(kBBgo));
    EXPECT_FALSE(app.Enabled(kEcfg));
    EXPECT_FALSE(app.Enabled(kBBfld));
    EXPECT_TRUE(IsWindowEnabled(app.window()));
    // The bytes done show as a bar along the bottom of the status line, painted as the big copy goes; not
    // at all in a window started without progress.
    const auto bar_shows = [&] { return BarOnScreen(app.control(kPstatus)) == GetSysColor(COLOR_HIGHLIGHT); };
    if (c.progress) {
      EXPECT_TRUE(WaitUntil(bar_shows, 5000)) << ColourName(BarOnScreen(app.control(kPstatus)));
    } else {
      Sleep(100);
      EXPECT_FALSE(bar_shows());
    }
    switch (c.way) {
      case Way::kStop: app.Click(kBBgo); break;
      case Way::kStopTwice:
        app.Click(kBBgo);
        app.Click(kBBgo);  // a second click on Stop in the same moment: no second run, no harm
        break;
      case Way::kEsc: PostMessageA(app.control(kBBgo), WM_KEYDOWN, VK_ESCAPE, 1); break;
      case Way::kClose: app.Close(); break;
    }
    if (c.way == Way::kClose) {
      ASSERT_TRUE(app.Exits(0));
      EXPECT_EQ(app.settings().Get("Config")->Text(), site.script) << "the settings are stored as at any end";
    } else {
      ASSERT_TRUE(WaitUntil([&] { return app.Text(kBBgo) == "Start"; }, 20000)) << app.Text(kPstatus);
      ASSERT_TRUE(app.Sync());
      EXPECT_EQ(app.Text(kPstatus),
                "Stopped by the user. 1 file copied, 0 text files, 1 byte, 0 failures, 0 warnings, 0 passed over");
      EXPECT_TRUE(app.StatusBackgroundIs(RGB(255, 255, 255)));
      EXPECT_TRUE(app.running());
      EXPECT_TRUE(app.NoErrorBox());
      EXPECT_TRUE(IsWindowEnabled(app.window()));
      for (int id : {kEcfg, kBBcfg, kEfld, kBBfld, kBBgo}) EXPECT_EQ(app.Enabled(id), id != kBBcfg) << id;
    }
    // Whatever stopped it: the older target whole, no scratch left, the line after the big copy not run.
    EXPECT_EQ(ReadFileBytes(site.out + "big.bin"), kOlder);
    EXPECT_EQ(ScratchIn(site.out), std::vector<std::string>{});
    EXPECT_EQ(ReadFileBytes(site.out + "a.htm"), "A");
    EXPECT_EQ(GetFileAttributesA((site.out + "b.htm").c_str()), INVALID_FILE_ATTRIBUTES);
    if (c.way == Way::kStop) {
      // Start works again: this time the run goes to its end, and the program ends as after any run.
      app.Click(kBBgo);
      ASSERT_TRUE(app.Exits(0, 60000));
      EXPECT_EQ(SizeOf(site.out + "big.bin"), kBig);
      EXPECT_EQ(ReadFileBytes(site.out + "b.htm"), "B");
      EXPECT_EQ(ScratchIn(site.out), std::vector<std::string>{});
    }
  }
}

// A person's press on Stop with the real pointer, soon after the press on Start (Stop stands where Start
// was): it stops the big copy under way as Stop always does, though the system takes the second press for a
// double-click. The big copy comes first, so that Stop is pressed well within the double-click time.
TEST(Stop, APointerPressOnStopSoonAfterStartEndsTheBigCopy) {
  LumarixApp app;
  StopSite site(app.dir());
  ASSERT_TRUE(MakeBigFile(site.src + "big.bin", kBig));
  WriteLines(site.script, {"[Setup]", "Source=" + site.src, "Destination=" + site.out, "[Copy]", "big.bin", "b.htm"});
  ASSERT_TRUE(app.Launch(Quoted(site.script)));
  ASSERT_TRUE(PressWithPointer(app.control(kBBgo))) << "xdotool cannot be started";
  ASSERT_TRUE(WaitUntil([&] { return CopyUnderWay(site.out) > 0; }, 20000)) << "the big copy was never seen";
  ASSERT_TRUE(PressWithPointer(app.control(kBBgo)));
  ASSERT_TRUE(WaitUntil([&] { return app.Text(kBBgo) == "Start" || !app.running(); }, 30000));
  ASSERT_TRUE(app.running()) << "the window closed as after a run to the end";
  EXPECT_EQ(app.Text(kPstatus),
            "Stopped by the user. 0 files copied, 0 text files, 0 bytes, 0 failures, 0 warnings, 0 passed over");
  ASSERT_EQ(SizeOf(site.out + "big.bin"), sizeof kOlder - 1) << "the older big.bin was replaced";
  EXPECT_EQ(ReadFileBytes(site.out + "big.bin"), kOlder);
  EXPECT_EQ(ScratchIn(site.out), std::vector<std::string>{});
  EXPECT_EQ(GetFileAttributesA((site.out + "b.htm").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Esc during a prune of 1,000 stale files: the prune ends between two removals, what is left stays, and the
// window stays open with the count of what went.
TEST(Stop, EscDuringAPruneEndsItBetweenTwoRemovals) {
  constexpr size_t kStale = 1000;
  LumarixApp app;
  const std::string src = app.dir() / "src\\", out = app.dir() / "out\\", script = app.dir() / "prune.lumarix";
  CreateDirectoryA(src.c_str(), nullptr);
  CreateDirectoryA(out.c_str(), nullptr);
  WriteFileBytes(src + "a.htm", "A");
  for (size_t i = 0; i < kStale; ++i) ASSERT_TRUE(WriteFileBytes(out + "stale" + std::to_string(i) + ".htm", "S"));
  WriteLines(script, {"[Setup]", "Source=" + src, "Destination=" + out, "prune=yes", "prune-limit=all", "[Copy]", "a.htm"});
  OwnBin bin;
  ASSERT_TRUE(app.Launch(Quoted(script)));
  app.Click(kBBgo);
  std::string question;
  ASSERT_TRUE(app.AnswerBox(question, IDYES));  // the question before files go, answered yes
  ASSERT_TRUE(WaitUntil([&] { return EntriesIn(out) < kStale; }, 60000)) << "the prune was never seen under way";
  PostMessageA(app.control(kBBgo), WM_KEYDOWN, VK_ESCAPE, 1);
  ASSERT_TRUE(WaitUntil([&] { return app.Text(kBBgo) == "Start" || !app.running(); }, 30000));
  ASSERT_TRUE(app.running()) << "the window closed as after a run to the end";
  ASSERT_TRUE(app.Sync());
  // Every stale file not removed stays, beside a.htm.
  const size_t removed = kStale + 1 - EntriesIn(out);
  EXPECT_GT(removed, 0u);
  EXPECT_LT(removed, kStale);
  const std::string count = std::to_string(removed);
  EXPECT_EQ(app.Text(kPstatus), "Stopped by the user. " + count + " removed by the prune before the stop. " +
                                    "1 file copied, 0 text files, " + count +
                                    " removed, 1 byte, 0 failures, 1 warning, 0 passed over");
  EXPECT_TRUE(app.NoErrorBox());
}

}  // namespace
